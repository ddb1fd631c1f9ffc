#pragma once
// Tracks through which social and ally nodes change a ped's relationships:
// its attitude to its target's kind, the player's girlfriends, recruiting
// and dismissing allies, ally morale and state, the tether to the target,
// and a conversation ped's stance.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class CPed;

// The shared part: the kept context and the owner ped it names.
class AllyContextTrack : public Track {
    AT_CLASS_ID(AllyContextTrack, Track)
protected:
    CPed* Owner() const;
    ActionContext* m_pContext = nullptr;  // run time
};

// Worsens the faction table's and the owner's own attitude to the kind of
// its target ped, one step each, on the first update.
class DeteriorateAttitudeToTargetTrack : public AllyContextTrack {
    AT_CLASS_ID(DeteriorateAttitudeToTargetTrack, AllyContextTrack)
public:
    void Reset() { m_bKeepNodeAlive = 1; }
    bool Begin(ActionContext* context) override;
    bool Update(float) override;
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Registers (or, with the flag, unregisters) the owner's model as one of the
// player's girlfriends.
class RegisterAsGirlfriendTrack : public AllyContextTrack {
    AT_CLASS_ID(RegisterAsGirlfriendTrack, AllyContextTrack)
public:
    static constexpr int kGirlfriendUpgradeSlot = 27;
    void Reset();
    bool Begin(ActionContext* context) override;
    int32_t m_bUnregister = 0;  // stored at 24
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// An ally follower's morale or state; a ped without a leader refuses.
class SetAllyMoraleTrack : public Track {
    AT_CLASS_ID(SetAllyMoraleTrack, Track)
public:
    void Reset() { m_nMorale = 0; }
    bool Begin(ActionContext* context) override;
    int32_t m_nMorale = 0;  // stored at 24
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class SetAllyStateTrack : public Track {
    AT_CLASS_ID(SetAllyStateTrack, Track)
public:
    void Reset() { m_nState = 1; }
    bool Begin(ActionContext* context) override;
    int32_t m_nState = 1;  // stored at 24, following
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// The owner recruits its target ped (or tries with none) on the first update.
class RecruitAllyTrack : public AllyContextTrack {
    AT_CLASS_ID(RecruitAllyTrack, AllyContextTrack)
public:
    bool Begin(ActionContext* context) override;
    bool Update(float) override;
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// The owner joins its target ped as its follower.
class RecruitAllySelfTrack : public AllyContextTrack {
    AT_CLASS_ID(RecruitAllySelfTrack, AllyContextTrack)
public:
    void Reset() { m_bOption = 1; }
    bool Begin(ActionContext* context) override;
    int32_t m_bOption = 1;  // stored at 24, passed to the recruit call
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class DismissAllyTrack : public AllyContextTrack {
    AT_CLASS_ID(DismissAllyTrack, AllyContextTrack)
public:
    bool Begin(ActionContext* context) override;
    bool Update(float) override;
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// The owner leaves its chain at the start and again on the first update.
class DismissAllySelfTrack : public AllyContextTrack {
    AT_CLASS_ID(DismissAllySelfTrack, AllyContextTrack)
public:
    void Reset() { m_bKeepNodeAlive = 1; }
    bool Begin(ActionContext* context) override;
    bool Update(float) override;
    bool End() override { return true; }
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class TetherClear : public Track {
    AT_CLASS_ID(TetherClear, Track)
public:
    bool Begin(ActionContext* context) override;
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class TetherToTarget : public Track {
    AT_CLASS_ID(TetherToTarget, Track)
public:
    void Reset() { m_fRadius = 15.0f; }
    bool Begin(ActionContext* context) override;
    float m_fRadius = 15.0f;  // stored at 24
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Sets the stance of a conversation's participant, which the conversation
// status and mood conditions read.
class PedSetConversationStanceTrack : public AllyContextTrack {
    AT_CLASS_ID(PedSetConversationStanceTrack, AllyContextTrack)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    int32_t m_nPedIndex = 0;  // stored at 24
    int32_t m_nStatus = 0;    // stored at 28
    int32_t m_nMood = 2;      // stored at 32
    static constexpr uint32_t kStoredSize = 40;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
