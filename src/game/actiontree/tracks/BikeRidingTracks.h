#pragma once
// The tracks through which a ped's nodes ride a bike: steering, pedalling,
// coasting, speeding up, braking, hopping, sprint boosts, a fixed desired
// speed, a scripted blend to a position, freezing and picking a fallen bike
// up. Each finds the bike through its ped every time it acts, so a track
// that outlives the ride (or the bike) simply stops acting. The player's
// steering is read from the pad; other riders steer by their intention.
#include <cstdint>

#include "base/Vector.h"
#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/core/RefPtr.h"

class CBike;

// "Steer": the bars by the stick (player on a bike) or by the driver
// direction (AI riders, and any driver of a car).
class SteerTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool UpdatePlayer();

    float m_fUnused0 = 0.61086524f;        // 24
    float m_fUnused1 = 0.2f;               // 28
    float m_fUnused2 = 2.0f;               // 32
    ActionContext* m_pContext = nullptr;   // 36, run time

    static constexpr uint32_t kStoredSize = 40;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "Pedal": gas, brake and the desired speed from the push's direction
// against the bike's, or full throttle.
class PedalTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    float m_fUnused0 = 1.0f;                    // 24
    float m_fUnused1 = 1.0f;                    // 28
    float m_fForwardCone = 0.5235988f;          // 32, half-angle (radians)
    float m_fBackwardCone = 0.5235988f;         // 36
    float m_fBrakeStrength = 0.8f;              // 40: pushing harder against the motion brakes
    float m_fMaxSpeedScale = 1.0f;              // 44: below 0.001 the brake is held on
    int32_t m_bFullThrottle = 0;                // 48
    ActionContext* m_pContext = nullptr;        // 52, run time

    static constexpr uint32_t kStoredSize = 56;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "Coast": only ever lowers the desired speed, to a little above the speed.
class CoastTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    float m_fMargin = 0.02f;               // 24
    float m_fMaxSpeedScale = 1.0f;         // 28
    ActionContext* m_pContext = nullptr;   // 32, run time

    static constexpr uint32_t kStoredSize = 36;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "SpeedUp": a share of the top speed, boosted by each release of A.
class SpeedUpTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    float m_fUnused = 0.01f;               // 24
    float m_fMaxSpeedScale = 1.0f;         // 28, also the steady throttle share
    ActionContext* m_pContext = nullptr;   // 32, run time

    static constexpr uint32_t kStoredSize = 36;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "Brake": a bike's desired speed cut by the amount; a car brakes hard.
class BrakeTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    float m_fAmount = 1.0f;                // 24, 0..1
    ActionContext* m_pContext = nullptr;   // 28, run time

    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "Hop": hands the bike a hop as the node begins.
class HopTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return true; }

    float m_fHop = 0.1f;                   // 24
    ActionContext* m_pContext = nullptr;   // 28, run time

    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "Sprint": one boost as the node begins; ends on its first update.
class SprintTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;

    float m_fBoost = 0.0f;                 // 24
    ActionContext* m_pContext = nullptr;   // 28, run time

    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "SetDesiredSpeed": a fixed desired speed; its sign picks the pedal's.
class SetDesiredSpeedTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    float m_fSpeed = 0.2f;                 // 24
    ActionContext* m_pContext = nullptr;   // 28, run time

    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "BlendBikeToPos": moves the ped's bike to a point over a number of
// updates (at once for none), turning it by a total heading change.
class BlendBikeToPosTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    int32_t m_nUpdates = 0;                 // 24; 0 places it in Begin
    CVector m_vecTarget;                    // 28, 32, 36
    float m_fHeadingChange = 0.0f;          // 40, radians
    ActionContext* m_pContext = nullptr;    // 44, run time
    int32_t m_nCount = 0;                   // 48, run time
    CVector m_vecStart;                     // 52, run time
    RefPtr<CBike> m_pBike;                  // 68, run time

    static constexpr uint32_t kStoredSize = 72;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    // Still, the rider's intention cleared, out of the world and back at
    // the position and heading.
    void Place(CBike& bike, const CVector& at, float heading);
};

// "FreezeBike": holds the ped's bike still for the node's life.
class FreezeBikeTrack : public Track {
public:
    void Reset() {}
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    ActionContext* m_pContext = nullptr;   // 24, run time
    RefPtr<CBike> m_pBike;                 // 28, run time

    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "PickUpBike": stands the ped's objective bike up; ends once upright.
class PickUpBikeTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    int32_t m_nUnused = 0;                 // 24
    ActionContext* m_pContext = nullptr;   // 28, run time

    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Shared with the entry tracks: the ped's vehicle and objective vehicle,
// and the vehicle as a bike (null for any other).
class CPed;
class CVehicle;
namespace biketracks {
CVehicle* PedVehicle(const CPed* ped);
CVehicle* ObjectiveVehicle(const CPed* ped);
CBike* AsBike(CVehicle* vehicle);
// The ped's intention cleared: no direction, no strength.
void ClearIntention(CPed* ped);
}  // namespace biketracks
