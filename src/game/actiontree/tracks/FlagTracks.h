#pragma once
// Tracks that write a ped's, its entity's or its vehicle's flags by number,
// clear the ped's target and turn its motion intention. All act once, as
// the node begins, and leave what they changed.
#include <cstdint>

#include "engine/actiontree/registry/TrackOrCondition.h"

class CPed;

// The base of the three flag writers: a value (any non-zero writes 1) and a
// flag number. A number outside the flag block writes nothing.
class FlagTrackBase : public Track {
public:
    void Reset() {
        m_bKeepNodeAlive = 0;
        m_bValue = 1;
        m_nFlag = 0;
    }
    int32_t m_bValue = 1;                 // 24
    int32_t m_nFlag = 0;                  // 28
    ActionContext* m_pContext = nullptr;  // 32, run time
    static constexpr uint32_t kStoredSize = 36;
};

// "SetPedFlags": one of the ped's 144 flag words.
class PedFlagsTrack : public FlagTrackBase {
public:
    bool Begin(ActionContext* context) override;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "SetEntityFlags": one of the ped's 59 entity flag words.
class EntityFlagsTrack : public FlagTrackBase {
public:
    bool Begin(ActionContext* context) override;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "SetVehicleEntityFlags": an entity flag of the vehicle the ped is in or
// on; on foot nothing changes.
class SetVehicleEntityFlagsTrack : public FlagTrackBase {
public:
    bool Begin(ActionContext* context) override;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "TargetClear": the ped forgets its target.
class TargetClearTrack : public Track {
public:
    void Reset() {}
    bool Begin(ActionContext* context) override;
    ActionContext* m_pContext = nullptr;  // 24, run time
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "SetMotionIntention": the ped means to move along its facing turned by an
// offset (radians).
class SetMotionIntentionTrack : public Track {
public:
    void Reset() {
        m_bKeepNodeAlive = 0;
        m_fHeadingOffset = 0.0f;
    }
    bool Begin(ActionContext* context) override;
    float m_fHeadingOffset = 0.0f;        // 24
    ActionContext* m_pContext = nullptr;  // 28, run time
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
