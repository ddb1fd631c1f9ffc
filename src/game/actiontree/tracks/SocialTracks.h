#pragma once
// Tracks through which social nodes drive the owner's social part: its wish
// to socialise, its emotion towards the player or its target, its wait
// time, the wait and the completion of an exchange, the player's own
// exchange, the kiss counter and the kiss health bonus.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/world/References.h"

class CPed;

// A social track that keeps its context and acts on the owner ped.
class SocialContextTrack : public Track {
    AT_CLASS_ID(SocialContextTrack, Track)
public:
    bool Begin(ActionContext* context) override;
    bool End() override { return true; }

protected:
    // The owner ped of the kept context; null without one.
    CPed* Owner() const;
    // Called by Begin with the owner present; the answer is Begin's.
    virtual bool Act(CPed& owner) {
        (void)owner;
        return true;
    }
    ActionContext* m_pContext = nullptr;  // 24 in every class of this file, run time
};

class StopSocializingTrack : public SocialContextTrack {
    AT_CLASS_ID(StopSocializingTrack, SocialContextTrack)
public:
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

protected:
    bool Act(CPed& owner) override;
};

class SetSocialWaitTimeTrack : public SocialContextTrack {
    AT_CLASS_ID(SetSocialWaitTimeTrack, SocialContextTrack)
public:
    void Reset() { m_nWaitMs = 2000; }
    int32_t m_nWaitMs = 2000;  // stored at 24
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

protected:
    bool Act(CPed& owner) override;
};

class SetWantsToSocializeWithTargetTrack : public SocialContextTrack {
    AT_CLASS_ID(SetWantsToSocializeWithTargetTrack, SocialContextTrack)
public:
    void Reset();
    int32_t m_bWants = 0;       // stored at 24: the call's sight switch
    int32_t m_nAction = 25;     // stored at 28, none
    int32_t m_bOption = 0;      // stored at 32: an aggressive reply forced
    static constexpr uint32_t kStoredSize = 40;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

protected:
    bool Act(CPed& owner) override;
};

class SetEmotionTowardsPlayerTrack : public SocialContextTrack {
    AT_CLASS_ID(SetEmotionTowardsPlayerTrack, SocialContextTrack)
public:
    void Reset() { m_nEmotion = 3; }
    int32_t m_nEmotion = 3;  // stored at 24, indifferent
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

protected:
    bool Act(CPed& owner) override;
};

class SetEmotionTowardsTargetTrack : public SocialContextTrack {
    AT_CLASS_ID(SetEmotionTowardsTargetTrack, SocialContextTrack)
public:
    void Reset() { m_nEmotion = 3; }
    int32_t m_nEmotion = 3;  // stored at 24
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

protected:
    bool Act(CPed& owner) override;
};

// The player starts an exchange: at once, or, in exchange mode, with the
// ped he grapples or targets when the node ends, raising a stimulus then.
class PlayerSocializingTrack : public SocialContextTrack {
    AT_CLASS_ID(PlayerSocializingTrack, SocialContextTrack)
public:
    static constexpr int32_t kNoStimulus = 86;
    void Reset();
    bool Update(float) override { return m_bExchangeMode != 0; }
    bool End() override;
    int32_t m_bExchangeMode = 0;          // stored at 24
    int32_t m_nStimulus = kNoStimulus;    // stored at 28
    RefPtr<CPed> m_pPartner;              // 36, run time
    static constexpr uint32_t kStoredSize = 40;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

protected:
    bool Act(CPed& owner) override;
};

class SocializeActionCompleteTrack : public SocialContextTrack {
    AT_CLASS_ID(SocializeActionCompleteTrack, SocialContextTrack)
public:
    bool Update(float) override;
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Runs while the owner waits in its exchange.
class SocializeTrack : public SocialContextTrack {
    AT_CLASS_ID(SocializeTrack, SocialContextTrack)
public:
    bool Update(float) override;
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class IncKissCountTrack : public SocialContextTrack {
    AT_CLASS_ID(IncKissCountTrack, SocialContextTrack)
public:
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

protected:
    bool Act(CPed& owner) override;
};

// Raises the owner's health to the kiss award, 4 a step; the stored value
// is replaced by the award when the track begins.
class GiveArmorBonusTrack : public SocialContextTrack {
    AT_CLASS_ID(GiveArmorBonusTrack, SocialContextTrack)
public:
    static constexpr float kStep = 4.0f;
    void Reset() { m_fHealthToReach = 100.0f; }
    bool Update(float) override;
    bool End() override;
    float m_fHealthToReach = 100.0f;  // stored at 28
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

protected:
    bool Act(CPed& owner) override;
};
