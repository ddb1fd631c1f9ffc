/*
 * Answers an action tree's questions about a ped's social exchange, its emotions and overrides,
 * and its allies. A typical Match fetches the ped, and its target where one is needed, then reads
 * the social or ally part of one of them. A missing ped gives false, except in
 * ConditionCanAcquireAlly, where it gives true. ConditionAllyIsInCombat goes further than a query:
 * on success it turns the ped on the enemy it found. Conditions that store a single value share
 * one layout, built by a pair of macros whose table names must agree.
 */
#include "game/actiontree/conditions/SocialConditions.h"

#include "base/Timer.h"
#include "engine/actiontree/ConditionGroup.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/ai/PedSocial.h"
#include "game/core/Pools.h"
#include "game/missions/MissionMgr.h"
#include "game/weapons/TargetingSystem.h"
#include "game/world/World.h"

namespace {

// Builds the one-row table of a condition whose only stored member is m_nValue at offset 4. The
// name is pasted together, so ConditionAllyMorale gets kConditionAllyMoraleFields, and
// MF_SOCIAL_VALUE_STATICS below pastes the same name to find it. A class listed in one set and not
// in the other breaks that pairing.
#define MF_SOCIAL_VALUE_FIELDS(Class) \
    const StoredField k##Class##Fields[] = {AT_STORED_FIELD(Class, m_nValue, 4, S32)}
MF_SOCIAL_VALUE_FIELDS(ConditionIsEmotionTowardsPlayer);
MF_SOCIAL_VALUE_FIELDS(ConditionIsEmotionTowardsTarget);
MF_SOCIAL_VALUE_FIELDS(ConditionIsSocializing);
MF_SOCIAL_VALUE_FIELDS(ConditionHumiliationGroupIs);
MF_SOCIAL_VALUE_FIELDS(ConditionSocialEmotionIs);
MF_SOCIAL_VALUE_FIELDS(ConditionSocialAnimIs);
MF_SOCIAL_VALUE_FIELDS(ConditionPlayerUseSocialOverride);
MF_SOCIAL_VALUE_FIELDS(ConditionUseSocialOverride);
MF_SOCIAL_VALUE_FIELDS(ConditionAllyMorale);
MF_SOCIAL_VALUE_FIELDS(ConditionAllyState);
MF_SOCIAL_VALUE_FIELDS(ConditionCanAcquireAlly);
#undef MF_SOCIAL_VALUE_FIELDS

// Two members, so this one is written out by hand and registered below with 12 instead of 8.
const StoredField kTimeOfLastSocialActionFields[] = {
    AT_STORED_FIELD(ConditionTimeOfLastSocialAction, m_nMilliseconds, 4, S32),
    AT_STORED_FIELD(ConditionTimeOfLastSocialAction, m_nOperator, 8, S32),
};

// Some ped of the pool, other than the two given, socialises with the
// partner while their exchange runs. Last slot first.
bool SomeoneSocialisesWith(const CPed* partner, const CPed* except) {
    // Asks from the other side: the partner's own state is not read, only whether somebody else
    // names him as partner. Without a pool the answer is false.
    if (CPools::ms_pPedPool == nullptr) return false;
    for (int slot = CPools::ms_pPedPool->GetSize() - 1; slot >= 0; --slot) {
        const CPed* other = CPools::ms_pPedPool->GetSlot(slot);
        if (other == nullptr || other == partner || other == except) continue;
        const CPedSocial& social = other->m_PedSocial;
        if (social.IsSocializing() && social.GetSocialPartner() == partner)
            return true;
    }
    return false;
}

}  // namespace

// The 8 is the end of the single four-byte member at offset 4. A class that gains a second stored
// member no longer fits this macro.
#define MF_SOCIAL_VALUE_STATICS(Class) AT_CONDITION_STATICS(Class, k##Class##Fields, 8)
MF_SOCIAL_VALUE_STATICS(ConditionIsEmotionTowardsPlayer);
MF_SOCIAL_VALUE_STATICS(ConditionIsEmotionTowardsTarget);
MF_SOCIAL_VALUE_STATICS(ConditionIsSocializing);
MF_SOCIAL_VALUE_STATICS(ConditionHumiliationGroupIs);
MF_SOCIAL_VALUE_STATICS(ConditionSocialEmotionIs);
MF_SOCIAL_VALUE_STATICS(ConditionSocialAnimIs);
MF_SOCIAL_VALUE_STATICS(ConditionPlayerUseSocialOverride);
MF_SOCIAL_VALUE_STATICS(ConditionUseSocialOverride);
MF_SOCIAL_VALUE_STATICS(ConditionAllyMorale);
MF_SOCIAL_VALUE_STATICS(ConditionAllyState);
MF_SOCIAL_VALUE_STATICS(ConditionCanAcquireAlly);
#undef MF_SOCIAL_VALUE_STATICS
AT_CONDITION_STATICS(ConditionTimeOfLastSocialAction, kTimeOfLastSocialActionFields, 12);

AT_BARE_CONDITION_STATICS(ConditionHaveIDismissedTargetPed);
AT_BARE_CONDITION_STATICS(ConditionHaveIHarassedTargetPed);
AT_BARE_CONDITION_STATICS(ConditionHaveIAssaultedTargetPed);
AT_BARE_CONDITION_STATICS(ConditionIsTargetBusySocializing);
AT_BARE_CONDITION_STATICS(ConditionSocialActionInterrupted);
AT_BARE_CONDITION_STATICS(ConditionSocialScriptCallback);
AT_BARE_CONDITION_STATICS(ConditionSocialTypeNERDGIRL);
AT_BARE_CONDITION_STATICS(ConditionSocialTypeOLD);
AT_BARE_CONDITION_STATICS(ConditionSocialTypeGEN);
AT_BARE_CONDITION_STATICS(ConditionSocialTypeAUTH);
AT_BARE_CONDITION_STATICS(ConditionSocialTypeNERD);
AT_BARE_CONDITION_STATICS(ConditionSocialTypeGRISP);
AT_BARE_CONDITION_STATICS(ConditionSocialTypeGIRL);
AT_BARE_CONDITION_STATICS(ConditionSocialTypeFAT);
AT_BARE_CONDITION_STATICS(ConditionIsReadyToBeKissed);
AT_BARE_CONDITION_STATICS(ConditionIsSocialInitialAction);
AT_BARE_CONDITION_STATICS(ConditionIsSocialInitialReaction);
AT_BARE_CONDITION_STATICS(ConditionIsSocialStateAct);
AT_BARE_CONDITION_STATICS(ConditionIsSocialStateWait);
AT_BARE_CONDITION_STATICS(ConditionIsWantingToSocialize);
AT_BARE_CONDITION_STATICS(ConditionIsSocializingWithPlayer);
AT_BARE_CONDITION_STATICS(ConditionIsSocialTarget);
AT_BARE_CONDITION_STATICS(ConditionShouldAllowApology);
AT_BARE_CONDITION_STATICS(ConditionShouldSocialize);
AT_BARE_CONDITION_STATICS(ConditionCanRecruitTarget);
AT_BARE_CONDITION_STATICS(ConditionIsTargetAlly);
AT_BARE_CONDITION_STATICS(ConditionIsAllyFollower);
AT_BARE_CONDITION_STATICS(ConditionIsAllyLeader);
AT_BARE_CONDITION_STATICS(ConditionAllyIsInCombat);

// Who did what to the target.

bool ConditionHaveIDismissedTargetPed::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CPed* target = conditionpeds::TargetAsPed(ped);
    // The target holds one ped for this deed, so the answer covers whoever is recorded there now;
    // if another ped takes that place, it turns false. The harassed and assaulted conditions below
    // work in the same way.
    return target != nullptr && target->m_PedSocial.m_pDismissedBy.Get() == ped;
}

bool ConditionHaveIHarassedTargetPed::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CPed* target = conditionpeds::TargetAsPed(ped);
    return target != nullptr && target->m_PedSocial.m_pHarassedBy.Get() == ped;
}

bool ConditionHaveIAssaultedTargetPed::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CPed* target = conditionpeds::TargetAsPed(ped);
    return target != nullptr && target->m_PedSocial.m_pAssaultedBy.Get() == ped;
}

// The exchange.

bool ConditionIsTargetBusySocializing::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CPed* target = conditionpeds::TargetAsPed(ped);
    if (target == nullptr) return false;
    // For a player the answer comes from the peds around him: he is busy when one of them
    // socialises with him. The asking ped is left out, so its own exchange with the player does
    // not make him look busy to it.
    if (target->IsPlayer()) return SomeoneSocialisesWith(target, ped);
    const CPedSocial& social = target->m_PedSocial;
    const CPed* partner = social.GetSocialPartner();
    // For other peds both halves are needed: the target is socialising, and its partner is in an
    // exchange. A target without a partner is not busy.
    return social.IsSocializing() && partner != nullptr && partner->m_PedSocial.IsInExchange();
}

bool ConditionIsSocializing::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    // A non-zero value changes the question for the player from his own state to whether somebody
    // socialises with him. The same ped is passed twice because there is nobody else to leave out.
    // For other peds the value makes no difference.
    if (m_nValue != 0 && ped->IsPlayer()) return SomeoneSocialisesWith(ped, ped);
    return ped->m_PedSocial.IsSocializing();
}

bool ConditionIsSocializingWithPlayer::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || !ped->m_PedSocial.IsSocializing()) return false;
    const CPed* partner = ped->m_PedSocial.GetSocialPartner();
    // The null test matters when there is no player: a missing partner would otherwise equal a
    // missing player and match.
    return partner != nullptr && partner == FindPlayerPed();
}

bool ConditionSocialActionInterrupted::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && ped->m_PedSocial.SocializeActionStarting();
}

bool ConditionSocialScriptCallback::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && ped->m_PedSocial.SocialScriptCallback(false, kSocialAnimNone);
}

bool ConditionIsSocialInitialReaction::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && (ped->m_PedSocial.m_nFlags2 & CPedSocial::kF2InitialAction) != 0;
}

bool ConditionIsSocialStateAct::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    // The state counts only during an exchange, so one left over from earlier cannot match. The
    // wait condition below keeps the same rule.
    return ped != nullptr && ped->m_PedSocial.IsSocializing() && ped->m_PedSocial.IsSocialStateAct();
}

bool ConditionIsSocialStateWait::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && ped->m_PedSocial.IsSocializing() && ped->m_PedSocial.IsSocialStateWait();
}

// Plain queries of the social part.
#define MF_SOCIAL_QUERY(Class, query)                       \
    bool Class::Match(ActionContext* context) {             \
        CPed* ped = conditionpeds::Ped(context);                         \
        return ped != nullptr && ped->m_PedSocial.query();  \
    }
// A line here makes a complete Match that is false without a ped. The query has to be a CPedSocial
// method that takes no arguments and gives something usable as a truth value; conditions that need
// a target or a stored value are written out instead.
MF_SOCIAL_QUERY(ConditionSocialTypeNERDGIRL, IsSocialAnimTypeNerdGirl)
MF_SOCIAL_QUERY(ConditionSocialTypeOLD, IsSocialAnimTypeOld)
MF_SOCIAL_QUERY(ConditionSocialTypeGEN, IsSocialAnimTypeGen)
MF_SOCIAL_QUERY(ConditionSocialTypeAUTH, IsSocialAnimTypeAuth)
MF_SOCIAL_QUERY(ConditionSocialTypeNERD, IsSocialAnimTypeNerd)
MF_SOCIAL_QUERY(ConditionSocialTypeGRISP, IsSocialAnimTypeGrisp)
MF_SOCIAL_QUERY(ConditionSocialTypeGIRL, IsSocialAnimTypeGirl)
MF_SOCIAL_QUERY(ConditionSocialTypeFAT, IsSocialAnimTypeFat)
MF_SOCIAL_QUERY(ConditionIsReadyToBeKissed, ReadyToBeKissed)
MF_SOCIAL_QUERY(ConditionIsSocialInitialAction, IsInitialAction)
MF_SOCIAL_QUERY(ConditionIsWantingToSocialize, GetWantsToSocialize)
MF_SOCIAL_QUERY(ConditionIsSocialTarget, IsSocialTarget)
MF_SOCIAL_QUERY(ConditionShouldAllowApology, ShouldAllowApology)
MF_SOCIAL_QUERY(ConditionShouldSocialize, ShouldSocialize)
#undef MF_SOCIAL_QUERY

// Values compared.

bool ConditionTimeOfLastSocialAction::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    // Unsigned subtraction stays right when the millisecond clock wraps: with the last time at
    // 4294967000 and the clock now at 500, the result is 796.
    const uint32_t since = CTimer::m_snTimeInMilliseconds - ped->m_PedSocial.m_nKeepAliveTime;
    // Float holds whole milliseconds exactly up to 16777216, a little over four and a half hours;
    // longer spans are rounded before they are compared.
    return Conditional::CompareFloat(static_cast<float>(since), static_cast<float>(m_nMilliseconds), m_nOperator);
}

bool ConditionIsEmotionTowardsPlayer::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CPed* player = FindPlayerPed();
    // Asks what the ped feels towards the player, not the reverse, and matches on equality alone.
    return ped != nullptr && player != nullptr && ped->m_PedSocial.GetSocialEmotionTowardsPed(player) == m_nValue;
}

bool ConditionIsEmotionTowardsTarget::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CPed* target = conditionpeds::TargetAsPed(ped);
    // The ped is used without a null test of its own; the target, which was looked up through it,
    // has to vouch for it.
    return target != nullptr && ped->m_PedSocial.GetSocialEmotionTowardsPed(target) == m_nValue;
}

bool ConditionHumiliationGroupIs::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && ped->m_PedSocial.m_nHumiliationGroup == m_nValue;
}

bool ConditionSocialEmotionIs::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && ped->m_PedSocial.m_nSocialEmotion == m_nValue;
}

bool ConditionSocialAnimIs::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && ped->m_PedSocial.GetSocialAnim() == m_nValue;
}

bool ConditionPlayerUseSocialOverride::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || !ped->IsPlayer()) return false;
    CPed* target = conditionpeds::TargetAsPed(ped);
    // The override is read from the target and not from the player, and m_nValue selects which
    // one. Only a result of exactly 1 counts; other non-zero results do not.
    return target != nullptr && target->m_PedSocial.GetPlayerOverride(m_nValue) == 1;
}

bool ConditionUseSocialOverride::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    // Unlike the condition above, this reads the ped's own override and works for players and
    // other peds alike.
    return ped != nullptr && ped->m_PedSocial.GetSocialOverride(m_nValue) == 1;
}

// Allies.

bool ConditionCanRecruitTarget::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CPed* target = conditionpeds::TargetAsPed(ped);
    // The question is put to the asking ped's ally part with the target as the candidate, so
    // swapping the two would ask something else.
    return target != nullptr && ped->m_PedAlly.CanRecruitAlly(target, false);
}

bool ConditionIsTargetAlly::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CPed* target = conditionpeds::TargetAsPed(ped);
    return target != nullptr && ped->m_PedAlly.IsMyAllyFollower(target);
}

bool ConditionIsAllyFollower::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && ped->m_PedAlly.IsAllyFollower();
}

bool ConditionIsAllyLeader::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && ped->m_PedAlly.IsAllyLeader();
}

bool ConditionAllyMorale::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && ped->m_PedAlly.m_nAllyMorale == m_nValue;
}

bool ConditionAllyState::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && ped->m_PedAlly.m_nAllyState == m_nValue;
}

bool ConditionCanAcquireAlly::Match(ActionContext* context) {
    // A non-zero value asks about the player whoever the context's ped is; zero asks about that
    // ped.
    const CPed* asked = m_nValue != 0 ? FindPlayerPed() : conditionpeds::Ped(context);
    // Tests for the one obstacle and negates it: false needs a player who is on a mission that
    // disallows allies. A ped that is not a player, or no ped at all, gives true, so a match does
    // not show that there is anyone to recruit.
    return !(asked != nullptr && asked->IsPlayer() && g_MissionMgr.IsOnMissionThatDisallowsAllies());
}

bool ConditionAllyIsInCombat::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    // A false answer may mean no more than that CheckInterval(4) did not pass on this call, so it
    // does not prove that the allies are at peace.
    if (ped == nullptr || !ped->CheckInterval(4)) return false;
    // Only a follower whose m_nAutoEngage is set joins in by itself; leaders and peds without
    // allies stop here.
    if (!ped->m_PedAlly.IsAllyFollower() || ped->m_PedAlly.m_nAutoEngage == 0) return false;
    for (int i = 0; i < ped->GetNumNearbyPeds(); ++i) {
        CPed* enemy = ped->GetNearbyPed(i);
        if (enemy == nullptr || enemy->m_bIsDead) continue;
        CPed* victim = conditionpeds::TargetAsPed(enemy);
        // Works back from the attacker: a nearby ped is of interest when its target is an ally of
        // this one. Allies fighting somebody outside the nearby list are missed.
        if (victim == nullptr || !ped->m_PedAlly.IsAlly(victim)) continue;
        Objective* objective = enemy->m_ObjectiveQueue.GetCurrentObjective();
        if (objective == nullptr) continue;
        // Having an ally as target is not enough, since a ped may target someone without fighting;
        // its current objective must be an attack or cover. A nearby ped that targets an ally
        // under some other objective is passed over and the search goes on.
        if (objective->GetKind() != kObjectiveAttackPed && objective->GetKind() != kObjectiveCover) continue;
        // The first enemy that fits wins. It is written to the evaluated ped, the target and,
        // where the ped has one, the targeting system, so that all three name the same enemy. A
        // change to one of these writes should keep the others in step.
        ped->m_PedMemory.SetEvaluatedPed(enemy);
        conditionpeds::SetTarget(ped, enemy);
        if (TargetingSystem* targeting = ped->GetTargetingSystem()) targeting->SetTarget(enemy);
        return true;
    }
    return false;
}
