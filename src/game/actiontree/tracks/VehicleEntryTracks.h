#pragma once
// The moments around a ride: the seat, physics and camera state at the end
// of the get-on animation and around the get-off one, riding on the back of
// a vehicle in first person, readying a vehicle for an action, and an
// animation on the vehicle's own model at a rate that follows the bike. The
// get-on and get-off animations themselves are ordinary animation tracks of
// the same nodes.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/actiontree/tracks/AnimationTrack.h"
#include "game/core/RefPtr.h"

// "GetOnVehicle": readies the objective vehicle as the get-on begins and
// seats the ped on it as the get-on ends.
class GetOnVehicleTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return true; }
    bool End() override;

    int32_t m_nSeat = 0;                   // 24: a car's seat, 0 driver, 1 passenger
    int32_t m_nUnused = 0;                 // 28
    ActionContext* m_pContext = nullptr;   // 32, run time

    static constexpr uint32_t kStoredSize = 36;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// The base of the get-off: a track with nothing of its own.
class GetOnOffVehicleTrack : public Track {
    AT_CLASS_ID(GetOnOffVehicleTrack, Track)
};

// "GetOffVehicle": out of the seat as the get-off begins, clear of the
// vehicle (and on the ground) as it ends.
class GetOffVehicleTrack : public GetOnOffVehicleTrack {
    AT_CLASS_ID(GetOffVehicleTrack, GetOnOffVehicleTrack)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    int32_t m_nUnused0 = 0;                // 24
    int32_t m_bRollOn = 0;                 // 28: a bike rolls on at half speed, else it falls
    int32_t m_nUnused1 = 1;                // 32
    int32_t m_bMakeStatic = 0;             // 36: a vehicle other than a car
    int32_t m_bCollisionOff = 0;           // 40
    int32_t m_bSetFlag41 = 0;              // 44
    int32_t m_nExitContacts = 0;           // 48: > 0 the count, < 0 held at 3
    int32_t m_bToGround = 1;               // 52
    ActionContext* m_pContext = nullptr;   // 60, run time
    CVehiclePtr m_pVehicle;                // 64, run time
    int32_t m_nSeat = -1;                  // 68, run time

    static constexpr uint32_t kStoredSize = 72;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "FPPassengerGetOn": the player rides on the back of his objective vehicle
// in first person for as long as the node lives.
class FPPassengerGetOnTrack : public Track {
public:
    void Reset() { m_bKeepNodeAlive = 1; }
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    ActionContext* m_pContext = nullptr;   // 24, run time

    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "FPPassengerGetOff": back on his own feet with the follow camera.
class FPPassengerGetOffTrack : public Track {
public:
    void Reset() {}
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return false; }

    ActionContext* m_pContext = nullptr;   // 24, run time

    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "VehicleFlagForAction": readies a vehicle for entering, or the ped for
// leaving one.
class VehicleFlagForActionTrack : public Track {
public:
    enum Which : int32_t { kNone = 0, kMyVehicle = 1, kObjectiveVehicle = 2, kTargetVehicle = 3 };
    enum Action : int32_t { kNoAction = 0, kEnter = 1, kExit = 2, kEnterCarjack = 3 };

    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return true; }
    bool End() override { return true; }

    int32_t m_Which = kNone;               // 24
    int32_t m_Action = kNoAction;          // 28
    ActionContext* m_pContext = nullptr;   // 32, run time

    static constexpr uint32_t kStoredSize = 36;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "VehicleAnimation": an animation on the vehicle's model; on a bike at a
// rate that follows its speed.
class VehicleAnimationTrack : public AnimationTrack {
    AT_CLASS_ID(VehicleAnimationTrack, AnimationTrack)
public:
    enum RateMode : int32_t { kRateNone = 0, kRateSpeed = 1, kRateDesiredSpeed = 2, kRateSpeedTimesDesired = 3 };

    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    void initRenderObject() override;

    int32_t m_RateMode = kRateNone;        // 92
    int32_t m_bRateOnPed = 1;              // 96

    static constexpr uint32_t kStoredSize = 100;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

    // The rate factor of a mode from a bike's speeds (1 for an unknown mode
    // or a bike without a top speed).
    static float RateFactor(int mode, float forwardSpeed, float desiredSpeed, float maxSpeed);
};
