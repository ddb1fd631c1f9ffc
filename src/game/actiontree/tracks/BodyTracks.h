#pragma once
// Tracks that place a ped in the world: at a stored position and heading,
// anchored to its vehicle, or with its grapple anchor where it stands.
#include <cstdint>

#include "base/Vector.h"

#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/world/References.h"

// "SetPosRot": the ped put at a position, facing a heading in degrees.
class SetPosRotTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    float m_Position[3] = {0.0f, 0.0f, 0.0f};  // 24
    float m_fHeadingDegrees = 0.0f;            // 36
    ActionContext* m_pContext = nullptr;       // 40, run time
    static constexpr uint32_t kStoredSize = 44;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "AttemptAnchorToVehicle": the ped tries to anchor itself to its vehicle.
class AttemptAnchorToVehicleTrack : public Track {
public:
    bool Begin(ActionContext* context) override;
    ActionContext* m_pContext = nullptr;  // 24, run time
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "WorldAnchorSet": a player ped's grapple anchor becomes where it stands.
class SetWorldAnchorTrack : public Track {
public:
    void Reset() { m_bKeepNodeAlive = 0; }
    bool Begin(ActionContext* context) override;
    ActionContext* m_pContext = nullptr;  // 24, run time
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "PedReset": the ped back in its neutral state: arms out of IK, grapple
// released, prompt hidden, combat tokens back, flags and gravity as a ped
// walks, drawn again and its target override dropped.
class PedResetTrack : public Track {
public:
    void Reset() {}
    bool Begin(ActionContext* context) override;
    ActionContext* m_pContext = nullptr;  // 24, run time
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "BeamOrientToSafeHeading": the player on a balance beam turned to the
// beam's safe heading, at once or blended over node time, and set to it at
// the end.
class BeamOrientToSafeHeadingTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;
    int32_t m_bSnap = 1;                  // 24
    float m_fBlendStart = 0.0f;           // 28, node seconds
    float m_fBlendDuration = 0.0f;        // 32, seconds
    ActionContext* m_pContext = nullptr;  // 36, run time
    float m_fStartHeading = 0.0f;         // 40, run time
    float m_fSafeHeading = 0.0f;          // 44, run time
    float m_fBlendElapsed = 0.0f;         // 48, run time
    float m_fCurrentHeading = 0.0f;       // 52, run time
    static constexpr uint32_t kStoredSize = 56;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    bool m_bCaptured = false;
};

// "BeamMoveToSafePos": the same with the beam's safe position.
class BeamMoveToSafePosTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;
    int32_t m_bSnap = 1;                  // 24
    float m_fBlendStart = 0.0f;           // 28, node seconds
    float m_fBlendDuration = 0.0f;        // 32, seconds
    ActionContext* m_pContext = nullptr;  // 36, run time
    CVector m_vecStart;                   // 40, run time
    CVector m_vecSafe;                    // 56, run time
    float m_fBlendElapsed = 0.0f;         // 72, run time
    CVector m_vecCurrent;                 // 76, run time
    static constexpr uint32_t kStoredSize = 92;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    bool m_bCaptured = false;
};

class Point;
class CPed;

// "RailDriver": the ped, lifted a little off the rail, rides it from the
// point where its rail state puts it at a steady speed, facing each
// segment in turn; the rail state is cleared when the ride ends.
class RailDriverTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;
    float m_fSpeed = 1.0f;                   // 24, units per second
    ActionContext* m_pContext = nullptr;     // 28, run time
    const Point* m_pCurrentPoint = nullptr;  // 32, run time
    RefPtr<CEntity> m_pRailProp;             // 36, run time (a rail prop)
    uint8_t m_bLiftApplied = 0;              // 40, run time
    int32_t m_bOnRail = 0;                   // 44, run time
    float m_fUnused = 0.0f;                  // 48, run time
    CVector m_vecStart;                      // 52, run time
    CVector m_vecMount;                      // 68, run time
    static constexpr uint32_t kStoredSize = 84;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static const CVector upOffset;

private:
    bool TravelAlongRail(CPed* ped, const Point* point, float distance);
};
