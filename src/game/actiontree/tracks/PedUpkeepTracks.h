#pragma once
// Small tracks on the owner ped of the node: a radar blip put on or taken
// off, the school day changed, health set or changed, the action timer
// started, culling off screen and stepping aside held off, the last vehicle
// forgotten, and the prop it uses locked or let go. Without an owner (or
// the prop a track needs) they do nothing.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

#define MF_UPKEEP_TRACK_STATICS            \
    static ActionTreeName m_MembersClassName; \
    static const StoredLayout s_StoredLayout

class AddBlipTrack : public Track {
    AT_CLASS_ID(AddBlipTrack, Track)
public:
    void Reset() { m_bKeepNodeAlive = 1; }
    bool Begin(ActionContext* context) override;
    ActionContext* m_pContext = nullptr;  // 24, run time
    static constexpr uint32_t kStoredSize = 28;
    MF_UPKEEP_TRACK_STATICS;
};

class ClearBlipTrack : public Track {
    AT_CLASS_ID(ClearBlipTrack, Track)
public:
    void Reset() { m_bKeepNodeAlive = 1; }
    bool Begin(ActionContext* context) override;
    ActionContext* m_pContext = nullptr;  // 24, run time
    static constexpr uint32_t kStoredSize = 28;
    MF_UPKEEP_TRACK_STATICS;
};

class ChangeDayTrack : public Track {
    AT_CLASS_ID(ChangeDayTrack, Track)
public:
    void Reset() {
        m_bKeepNodeAlive = 1;
        m_nDay = 0;
    }
    bool Begin(ActionContext* context) override;
    int32_t m_nDay = 0;  // 24
    static constexpr uint32_t kStoredSize = 32;
    MF_UPKEEP_TRACK_STATICS;
};

class SetHealthTrack : public Track {
    AT_CLASS_ID(SetHealthTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    int32_t m_bSet = 0;                   // 24
    int32_t m_bIncrease = 0;              // 28
    int32_t m_bDecrease = 0;              // 32
    float m_fAmount = 0.0f;               // 36
    ActionContext* m_pContext = nullptr;  // 40, run time
    static constexpr uint32_t kStoredSize = 44;
    MF_UPKEEP_TRACK_STATICS;
};

class SetActionTimerTrack : public Track {
    AT_CLASS_ID(SetActionTimerTrack, Track)
public:
    void Reset() { m_fSeconds = 1.0f; }
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    float m_fSeconds = 1.0f;              // 24
    ActionContext* m_pContext = nullptr;  // 28, run time
    static constexpr uint32_t kStoredSize = 32;
    MF_UPKEEP_TRACK_STATICS;
};

class NeverOffscreenTrack : public Track {
    AT_CLASS_ID(NeverOffscreenTrack, Track)
public:
    void Reset() { m_bLowerAtEnd = 1; }
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return true; }
    bool End() override;
    int32_t m_bLowerAtEnd = 1;            // 24
    ActionContext* m_pContext = nullptr;  // 28, run time
    static constexpr uint32_t kStoredSize = 32;
    MF_UPKEEP_TRACK_STATICS;
};

class DisableMoveOutOfWayTrack : public Track {
    AT_CLASS_ID(DisableMoveOutOfWayTrack, Track)
public:
    void Reset() {}
    bool Begin(ActionContext* context) override;
    bool End() override;
    ActionContext* m_pContext = nullptr;  // 24, run time
    static constexpr uint32_t kStoredSize = 28;
    MF_UPKEEP_TRACK_STATICS;
};

class ClearLastVehicleUsedTrack : public Track {
    AT_CLASS_ID(ClearLastVehicleUsedTrack, Track)
public:
    void Reset() { m_bKeepNodeAlive = 1; }
    bool Begin(ActionContext* context) override;
    ActionContext* m_pContext = nullptr;  // 24, run time
    static constexpr uint32_t kStoredSize = 28;
    MF_UPKEEP_TRACK_STATICS;
};

class PropSetUsageStateTrack : public Track {
    AT_CLASS_ID(PropSetUsageStateTrack, Track)
public:
    void Reset() {
        m_bKeepNodeAlive = 1;
        m_nState = 0;
        m_bOption = 1;
    }
    bool Begin(ActionContext* context) override;
    int32_t m_nState = 0;                 // 24, PropUsageStateEnum
    int32_t m_bOption = 1;                // 28
    ActionContext* m_pContext = nullptr;  // 32, run time
    static constexpr uint32_t kStoredSize = 36;
    MF_UPKEEP_TRACK_STATICS;
};

class PropReleaseUsageStateTrack : public Track {
    AT_CLASS_ID(PropReleaseUsageStateTrack, Track)
public:
    void Reset() { m_bKeepNodeAlive = 1; }
    bool Begin(ActionContext* context) override;
    bool End() override;
    ActionContext* m_pContext = nullptr;  // 24, run time
    static constexpr uint32_t kStoredSize = 28;
    MF_UPKEEP_TRACK_STATICS;
};

#undef MF_UPKEEP_TRACK_STATICS
