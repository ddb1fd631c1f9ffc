#pragma once
// Tracks that place a ped in the world: at a stored position and heading,
// anchored to its vehicle, or with its grapple anchor where it stands.
#include <cstdint>

#include "engine/actiontree/registry/TrackOrCondition.h"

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
