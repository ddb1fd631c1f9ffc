#pragma once
// The conditions of the social and ally trees: who the ped dismissed,
// harassed or assaulted, how its social exchange stands, its social set,
// mood and overrides, and its place among allies. All answer false without
// a ped, except CanAcquireAlly.
#include <cstdint>

#include "game/actiontree/conditions/ConditionStatics.h"

AT_BARE_CONDITION(ConditionHaveIDismissedTargetPed);
AT_BARE_CONDITION(ConditionHaveIHarassedTargetPed);
AT_BARE_CONDITION(ConditionHaveIAssaultedTargetPed);
AT_BARE_CONDITION(ConditionIsTargetBusySocializing);
AT_BARE_CONDITION(ConditionSocialActionInterrupted);
AT_BARE_CONDITION(ConditionSocialScriptCallback);
AT_BARE_CONDITION(ConditionSocialTypeNERDGIRL);
AT_BARE_CONDITION(ConditionSocialTypeOLD);
AT_BARE_CONDITION(ConditionSocialTypeGEN);
AT_BARE_CONDITION(ConditionSocialTypeAUTH);
AT_BARE_CONDITION(ConditionSocialTypeNERD);
AT_BARE_CONDITION(ConditionSocialTypeGRISP);
AT_BARE_CONDITION(ConditionSocialTypeGIRL);
AT_BARE_CONDITION(ConditionSocialTypeFAT);
AT_BARE_CONDITION(ConditionIsReadyToBeKissed);
AT_BARE_CONDITION(ConditionIsSocialInitialAction);
AT_BARE_CONDITION(ConditionIsSocialInitialReaction);
AT_BARE_CONDITION(ConditionIsSocialStateAct);
AT_BARE_CONDITION(ConditionIsSocialStateWait);
AT_BARE_CONDITION(ConditionIsWantingToSocialize);
AT_BARE_CONDITION(ConditionIsSocializingWithPlayer);
AT_BARE_CONDITION(ConditionIsSocialTarget);
AT_BARE_CONDITION(ConditionShouldAllowApology);
AT_BARE_CONDITION(ConditionShouldSocialize);
AT_BARE_CONDITION(ConditionCanRecruitTarget);
AT_BARE_CONDITION(ConditionIsTargetAlly);
AT_BARE_CONDITION(ConditionIsAllyFollower);
AT_BARE_CONDITION(ConditionIsAllyLeader);
AT_BARE_CONDITION(ConditionAllyIsInCombat);

// "TimeOfLastSocialAction": milliseconds since the ped's last social action.
class ConditionTimeOfLastSocialAction : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_nMilliseconds = 0; m_nOperator = 5; }
    int32_t m_nMilliseconds = 0;  // 4
    int32_t m_nOperator = 0;      // 8
    AT_CONDITION_STATICS_DECL;
};

// One stored value compared for equality with what the ped's social or ally
// part gives; the classes below differ only in what they read.
class SocialValueCondition : public Condition {
public:
    int32_t m_nValue = 0;  // 4
};

#define AT_SOCIAL_VALUE_CONDITION(Class, resetValue)  \
    class Class : public SocialValueCondition {       \
    public:                                           \
        bool Match(ActionContext* context) override;  \
        void Reset() { m_nValue = resetValue; }       \
        AT_CONDITION_STATICS_DECL;                    \
    }

// "IsEmotionTowardsPlayer" / "IsEmotionTowardsTarget": the mood towards the
// player or the target.
AT_SOCIAL_VALUE_CONDITION(ConditionIsEmotionTowardsPlayer, 3);
AT_SOCIAL_VALUE_CONDITION(ConditionIsEmotionTowardsTarget, 3);
// "IsSocializing": the value asks, for a player, whether anyone socialises
// with him.
AT_SOCIAL_VALUE_CONDITION(ConditionIsSocializing, 0);
AT_SOCIAL_VALUE_CONDITION(ConditionHumiliationGroupIs, 0);
AT_SOCIAL_VALUE_CONDITION(ConditionSocialEmotionIs, 3);
AT_SOCIAL_VALUE_CONDITION(ConditionSocialAnimIs, 25);
// "PlayerUseSocialOverride": a player's target allows him the action.
AT_SOCIAL_VALUE_CONDITION(ConditionPlayerUseSocialOverride, 23);
AT_SOCIAL_VALUE_CONDITION(ConditionUseSocialOverride, 25);
AT_SOCIAL_VALUE_CONDITION(ConditionAllyMorale, 0);
AT_SOCIAL_VALUE_CONDITION(ConditionAllyState, 1);
// "CanAcquireAlly": false only for a player on a mission without allies.
AT_SOCIAL_VALUE_CONDITION(ConditionCanAcquireAlly, 0);

#undef AT_SOCIAL_VALUE_CONDITION
