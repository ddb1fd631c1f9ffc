#pragma once
// The reward tracks: RewardPlayer picks a random gift (a costume, a piece
// of clothing, a weapon, a book or a snack, or sweets) as the player's
// pending reward and streams its model in; GivePlayerReward hands the
// pending reward over, or a gift the player holds when its model is not
// there.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class RewardPlayerTrack : public Track {
    AT_CLASS_ID(RewardPlayerTrack, Track)
public:
    void Reset() {}
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    // The choice itself, on the player record's pending reward.
    static void ChooseReward();
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class GivePlayerRewardTrack : public Track {
    AT_CLASS_ID(GivePlayerRewardTrack, Track)
public:
    void Reset() {}
    bool Begin(ActionContext* context) override;
    // The hand-over; whether something was given.
    static bool GiveReward();
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
