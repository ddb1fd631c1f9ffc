/*
 * Tests whom a ped is targeting and picks new targets or focus peds, recording the choice on the
 * ped. Candidates come from its allies, the hit record, the current objective or stimulus, the
 * group, the nearby list or the whole ped pool. How far a choice spreads depends on the route:
 * SetTarget alone, the target with the evaluated ped, or both with the targeting system's target.
 * The searches written out here leave the earlier choice in place when they find nobody.
 */
#include "game/actiontree/conditions/AcquisitionConditions.h"

#include <iterator>

#include "base/Random.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/actiontree/conditions/TargetReadings.h"
#include "game/ai/AttackObjectives.h"
#include "game/ai/PathObjectives.h"
#include "game/ai/PedGroup.h"
#include "game/ai/SimpleObjectives.h"
#include "game/ai/Stimulus.h"
#include "game/core/Pools.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFlags.h"
#include "game/streaming/ModelInfo.h"
#include "game/weapons/TargetingSystem.h"
#include "game/world/World.h"

AT_BARE_CONDITION_STATICS(ConditionPlayerHasTarget);
AT_BARE_CONDITION_STATICS(ConditionHasGrappleTarget);
AT_BARE_CONDITION_STATICS(ConditionTargetAlly);
AT_BARE_CONDITION_STATICS(ConditionTargetAttacker);
AT_BARE_CONDITION_STATICS(ConditionAcquireTarget);
AT_BARE_CONDITION_STATICS(ConditionAcquireFocus);
AT_BARE_CONDITION_STATICS(ConditionAcquireFactionFocus);
AT_BARE_CONDITION_STATICS(ConditionAcquireAuthorityFocus);
AT_BARE_CONDITION_STATICS(ConditionAcquireRandomTargetInGroup);
AT_BARE_CONDITION_STATICS(ConditionAcquirePunishableTarget);
AT_BARE_CONDITION_STATICS(ConditionTargetPlayersGF);
AT_BARE_CONDITION_STATICS(ConditionTargetedByPlayer);
AT_BARE_CONDITION_STATICS(ConditionTargetedByTarget);
AT_BARE_CONDITION_STATICS(ConditionTargetIsVisible);
AT_BARE_CONDITION_STATICS(ConditionTargetFriendsAttacker);
AT_BARE_CONDITION_STATICS(ConditionTargetMastersAttacker);
AT_CONDITION_FIELDS_STATICS(ConditionTargetByType, 12, AT_STORED_FIELD(ConditionTargetByType, m_Kind, 4, S32),
                     AT_STORED_FIELD(ConditionTargetByType, m_bSetTarget, 8, S32));
// The name takes four bytes of the stored record, as the radius follows at 8, whatever the size of
// a pointer in memory. Three such fields after offset 4 end at 16.
AT_CONDITION_FIELDS_STATICS(ConditionTargetPed, 16, AT_STORED_FIELD(ConditionTargetPed, m_pModelName, 4, String),
                     AT_STORED_FIELD(ConditionTargetPed, m_fRadius, 8, F32),
                     AT_STORED_FIELD(ConditionTargetPed, m_Unused, 12, S32));
AT_CONDITION_FIELDS_STATICS(ConditionTargetFaction, 8, AT_STORED_FIELD(ConditionTargetFaction, m_Attitude, 4, S32));
AT_CONDITION_FIELDS_STATICS(ConditionTargetClothing, 12, AT_STORED_FIELD(ConditionTargetClothing, m_Opinion, 4, S32),
                     AT_STORED_FIELD(ConditionTargetClothing, m_bMajority, 8, S32));

namespace {

// The attitude towards a ped's type that marks it as cared for; the two stimulus conditions below
// decide sides by it.
constexpr int kAcquireAdore = 4;

// The ped is the other's target as a ped, or its targeting system's.
bool AcquireIsTargetOf(const CPed& other, const CPed* ped) {
    // Both are asked because the ped's target and its targeting system's target are set by
    // separate calls and may differ.
    if (conditionpeds::TargetAsPed(&other) == ped) return true;
    const TargetingSystem* targeting = other.GetTargetingSystem();
    return targeting != nullptr && targeting->GetTarget() == ped;
}

// The target and the evaluated ped become the chosen ped.
void AcquireTakeAsTarget(CPed& ped, CPed* chosen) {
    conditionpeds::SetTarget(&ped, chosen);
    ped.m_PedMemory.SetEvaluatedPed(chosen);
}

// ... and the targeting system's target too.
void AcquireTakeAsEveryTarget(CPed& ped, CPed* chosen) {
    AcquireTakeAsTarget(ped, chosen);
    // Not every ped has a targeting system, so its absence is no failure.
    if (TargetingSystem* targeting = ped.GetTargetingSystem()) targeting->SetTarget(chosen);
}

// The first ped of the nearby list that passes the test becomes the focus.
template <typename Test>
bool AcquireFocusFirstNearby(CPed& ped, Test test) {
    PedMemory& memory = ped.m_PedMemory;
    // The count is also capped by the array's size, so the index cannot leave the array. No
    // distance is compared; the order of the list decides.
    for (int i = 0; i < memory.m_nKnownPeds && i < PedMemory::kMaxKnownPeds; ++i) {
        CPed* other = memory.m_apKnownPeds[i].Get();
        if (other == nullptr || !test(*other)) continue;
        memory.SetFocusPed(other);
        return true;
    }
    return false;
}

// Calls the visitor for each occupied slot and treats a missing pool as empty. The visitor cannot
// stop the walk, so a search has to narrow its own criteria as it goes, as ConditionTargetPed does
// with its radius.
template <typename Visit>
void AcquireForEachPoolPed(Visit visit) {
    const auto* pool = CPools::ms_pPedPool;
    for (int i = 0; pool != nullptr && i < pool->GetSize(); ++i) {
        if (CPed* other = pool->GetSlot(i)) visit(*other);
    }
}

// The current stimulus, when it is of one of the kinds and has both a
// subject and an object that are peds.
struct AcquireStimulusPeds {
    // Stays -1 until a stimulus of a listed kind has been read.
    int kind = -1;
    CPed* subject = nullptr;
    CPed* object = nullptr;
};
// The result is usable only when this returns true: with a listed kind but a missing ped, the
// output is already partly filled when it returns false.
bool AcquireReadStimulus(const CPed& ped, std::initializer_list<int> kinds, AcquireStimulusPeds& out) {
    const CStimulus* stimulus = ped.m_pCurrentStimulus;
    if (stimulus == nullptr) return false;
    bool listed = false;
    for (int kind : kinds) listed = listed || stimulus->m_nKind == kind;
    if (!listed) return false;
    out.kind = stimulus->m_nKind;
    out.subject = stimulus->GetPedSubject();
    out.object = stimulus->GetPedObject();
    return out.subject != nullptr && out.object != nullptr;
}

}  // namespace

// Ignores the context and asks about the player, whichever ped the tree is running for.
bool ConditionPlayerHasTarget::Match(ActionContext*) {
    CPed* player = FindPlayerPed();
    if (player == nullptr) return false;
    const TargetingSystem* targeting = player->GetTargetingSystem();
    return conditionpeds::TargetAsPed(player) != nullptr || (targeting != nullptr && targeting->GetTarget() != nullptr);
}

bool ConditionHasGrappleTarget::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && ped->GetGrappleTarget() != nullptr;
}

// The leader is preferred, and the follower is taken only when there is no leader. The evaluated
// ped is not touched.
bool ConditionTargetAlly::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    CPed* ally = ped->m_PedAlly.m_pAllyLeader.Get();
    if (ally == nullptr) ally = ped->m_PedAlly.m_pAllyFollower.Get();
    if (ally == nullptr) return false;
    conditionpeds::SetTarget(ped, ally);
    return true;
}

// Needs a hit record that reports a hit and a hitter that still exists; otherwise the present
// target stays.
bool ConditionTargetAttacker::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    const HitRecord* record = context != nullptr ? context->m_pHitRecord : nullptr;
    if (ped == nullptr || record == nullptr || !record->WasHit(1.0f)) return false;
    CPed* hitter = record->m_Hitter.Get();
    if (hitter == nullptr) return false;
    conditionpeds::SetTarget(ped, hitter);
    return true;
}

bool ConditionAcquireTarget::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && ped->m_PedTarget.UpdateTargetSelection() != nullptr;
}

// Takes the focus from whoever the current objective names: the target of an attack, the ped being
// followed, or the threat being fled. A missing or dead ped is refused before the memory is
// written, so the old focus remains.
bool ConditionAcquireFocus::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    Objective* objective = ped->m_ObjectiveQueue.GetCurrentObjective();
    CPed* named = nullptr;
    if (const auto* attack = ObjectiveCast<AttackPedObjective>(objective)) {
        named = attack->GetTarget();
    } else if (const auto* follow = ObjectiveCast<FollowFocusObjective>(objective)) {
        named = follow->m_pFocus.Get();
    } else if (const auto* flee = ObjectiveCast<FleeOnPathOnBikeObjective>(objective)) {
        named = flee->m_pThreat.Get();
    }
    if (named == nullptr || named->m_bIsDead) return false;
    ped->m_PedMemory.SetFocusPed(named);
    return true;
}

bool ConditionAcquireFactionFocus::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    const int type = ped->GetPedType();
    // The type is captured by value, so it is read once for the whole walk.
    return AcquireFocusFirstNearby(*ped, [type](const CPed& other) { return other.GetPedType() == type; });
}

bool ConditionAcquireAuthorityFocus::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && AcquireFocusFirstNearby(*ped, [](const CPed& other) { return other.IsAuthority(); });
}

bool ConditionAcquireRandomTargetInGroup::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    const CPedGroup* group = ped != nullptr ? static_cast<const CPedGroup*>(ped->m_pPedGroup) : nullptr;
    if (group == nullptr) return false;
    const int size = group->GetCurrentSize();
    // A group of one holds nobody else to pick.
    if (size <= 1) return false;
    // Scales the random number to a slot below the group's size, in 64 bits so that the product
    // fits. With four members a random value of 1073741824 gives slot 2, and the walk then goes 2,
    // 3, 0, 1.
    const int start = static_cast<int>(static_cast<int64_t>(base::Random()) * size >> 31);
    int slot = start;
    do {
        CPed* member = slot < group->GetSlotCount() ? group->GetMember(slot) : nullptr;
        if (member != nullptr && member != ped) {
            AcquireTakeAsEveryTarget(*ped, member);
            return true;
        }
        // Wraps to the first slot after the last, so each slot is tried once before the walk is
        // back at its start and gives up.
        slot = slot + 1 >= size ? 0 : slot + 1;
    } while (slot != start);
    return false;
}

// Runs two contests over the pool in one pass: the most punishment points, and the nearest ped
// already marked as threatened. The points winner is preferred, and the threatened ped is used
// only when nobody within the radius has points.
bool ConditionAcquirePunishableTarget::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    constexpr float kSearchRadius = 70.0f;
    const CVector& at = ped->GetPosition();
    const CPed* player = FindPlayerPed();
    const bool playerHidden = player != nullptr && player->m_bInStealthProp;
    CPed* threatened = nullptr;
    float threatenedDistance = kSearchRadius;
    CPed* best = nullptr;
    // Starting at 1 keeps peds without any points out of the contest.
    int bestPoints = 1;
    const auto* pool = CPools::ms_pPedPool;
    // Without a pool the index starts at -1, so the body never runs and the null pointer is not
    // used.
    for (int i = pool != nullptr ? pool->GetSize() - 1 : -1; i >= 0; --i) {
        CPed* other = pool->GetSlot(i);
        if (other == nullptr || other == ped || !ped->m_PedTarget.CanSelectTarget(other, 0, false)) continue;
        const float distance = (other->GetPosition() - at).Magnitude();
        if (other->m_bPunishThreatened && distance < threatenedDistance) {
            threatened = other;
            threatenedDistance = distance;
        }
        // Equal points replace the earlier pick, and the walk runs downwards, so the lower slot
        // wins a tie: with 3 points in slots 9 and 2, slot 2 is chosen. A player inside a stealth
        // prop is passed over here.
        if (other->m_nPunishmentPoints >= bestPoints && distance < kSearchRadius &&
            !(other->IsPlayer() && playerHidden)) {
            best = other;
            bestPoints = other->m_nPunishmentPoints;
        }
    }
    CPed* chosen = best != nullptr ? best : threatened;
    if (chosen == nullptr) return false;
    AcquireTakeAsEveryTarget(*ped, chosen);
    // Reaching the first alert threshold leaves a mark on the chosen ped, which lets later
    // searches find it through the threatened contest even once its points are gone.
    if (chosen->m_nPunishmentPoints >= CPed::ms_PunishmentTuning.alertThresholds[0]) chosen->m_bPunishThreatened = true;
    return true;
}

bool ConditionTargetPlayersGF::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CPed* player = FindPlayerPed();
    if (ped == nullptr || player == nullptr) return false;
    CPed* candidate = nullptr;
    // The follower counts only while one of the hand-holding flags is set. If neither is, or there
    // is no follower, the player's grapple target is tried instead.
    if (player->m_PedFlags.Get(kPedFlagHoldingHands) || player->m_PedFlags.Get(kPedFlagHandHoldingSide)) {
        candidate = player->m_PedAlly.m_pAllyFollower.Get();
    }
    if (candidate == nullptr) candidate = player->GetGrappleTarget();
    if (candidate == nullptr || candidate == ped) return false;
    AcquireTakeAsTarget(*ped, candidate);
    return true;
}

bool ConditionTargetedByPlayer::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CPed* player = FindPlayerPed();
    return ped != nullptr && player != nullptr && AcquireIsTargetOf(*player, ped);
}

// True when the targeting is mutual, by either of the target's two ways of holding one.
bool ConditionTargetedByTarget::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CPed* target = ped != nullptr ? conditionpeds::TargetAsPed(ped) : nullptr;
    return target != nullptr && AcquireIsTargetOf(*target, ped);
}

bool ConditionTargetIsVisible::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    CPed* other = conditionpeds::TargetAsPed(ped);
    // Without a target the last attacker is judged instead. The answer comes from the ped's memory
    // of who it has seen, not from a line test here.
    if (other == nullptr) other = ped->m_PedMemory.m_pLastAttacker.Get();
    return other != nullptr && ped->m_PedMemory.HasSeenClosePed(other);
}

// Picks the attacker of somebody the ped cares for. The stimulus subject is first taken as the
// attacker and the object as the victim, and each later test can only refuse the pair.
bool ConditionTargetFriendsAttacker::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    AcquireStimulusPeds stimulus;
    if (ped == nullptr || !AcquireReadStimulus(*ped, {60, 4, 3, 64, 5}, stimulus)) return false;
    CPed* victim = stimulus.object;
    CPed* attacker = stimulus.subject;
    if (victim == attacker) return false;
    // For kind 5 the roles depend on whose side the ped is on: if it adores the subject's type,
    // the subject becomes the victim. This has to happen before the tests below, which rely on the
    // final roles.
    if (stimulus.kind == 5 && ped->GetAttitudeTo(attacker->GetPedType()) == kAcquireAdore) std::swap(victim, attacker);
    // A player victim is also cared for by his registered girlfriend.
    const bool cares = (victim->IsPlayer() && ped->IsRegisteredAsPlayersGirlfriend()) ||
                       ped->GetAttitudeTo(victim->GetPedType()) == kAcquireAdore;
    if (!cares || !ped->m_PedMemory.HasSeenClosePed(victim)) return false;
    if (ped->m_PedTarget.IsFriendly(attacker)) return false;
    const bool victimAttacks =
        ObjectiveCast<AttackPedObjective>(victim->m_ObjectiveQueue.GetCurrentObjective()) != nullptr;
    // An ordinary victim must be attacking in its turn, unless the kind is 64. With kind 4, a
    // victim that is not the player and has no attack objective gives false.
    if (!victimAttacks && !victim->IsPlayer() && stimulus.kind != 64) return false;
    AcquireTakeAsTarget(*ped, attacker);
    return true;
}

// Chooses whichever side the ped does not adore, trying the subject first. If it adores the
// subject but not the object, the object is taken; if it adores both, nobody is. Unlike the
// friend's version, it does not ask whether the ped saw anything.
bool ConditionTargetMastersAttacker::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    AcquireStimulusPeds stimulus;
    if (ped == nullptr || !AcquireReadStimulus(*ped, {60, 4, 5}, stimulus)) return false;
    CPed* chosen = nullptr;
    if (ped->GetAttitudeTo(stimulus.subject->GetPedType()) != kAcquireAdore) {
        chosen = stimulus.subject;
    } else if (ped->GetAttitudeTo(stimulus.object->GetPedType()) != kAcquireAdore) {
        chosen = stimulus.object;
    } else {
        return false;
    }
    AcquireTakeAsTarget(*ped, chosen);
    return true;
}

bool ConditionTargetByType::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    CEntity* found = ped->GetTargetByType(m_Kind, nullptr);
    if (found == nullptr) return false;
    // With the field at 0 this is a pure test and the ped's target stays as it is.
    if (m_bSetTarget != 0) conditionpeds::SetTarget(ped, found);
    return true;
}

bool ConditionTargetPed::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    // A null or empty name means that any model will do.
    const char* model = m_pModelName != nullptr && m_pModelName[0] != '\0' ? m_pModelName : nullptr;
    const CVector& at = ped->GetPosition();
    // A copy, because the search shrinks it and the stored field must keep its value for the next
    // evaluation.
    float radius = m_fRadius;
    CPed* taken = nullptr;
    AcquireForEachPoolPed([&](CPed& other) {
        if (&other == ped) return;
        const float distance = (other.GetPosition() - at).Magnitude();
        if (distance > radius) return;
        if (model != nullptr) {
            const CBaseModelInfo* info = CModelInfo::GetModelInfo(other.m_nModelIndex);
            if (info == nullptr || !info->IsModelName(model)) return;
        }
        taken = &other;
        // Each match pulls the limit in to its own distance, so the nearest one is left at the
        // end. From a radius of 10, a ped at 6 is taken, one at 8 is then refused, and one at 4
        // replaces the first.
        radius = distance;
    });
    if (taken == nullptr) return false;
    conditionpeds::SetTarget(ped, taken);
    return true;
}

// Only compares an attitude and sets no target. The evaluated ped is judged first, and the current
// target only when there is none.
bool ConditionTargetFaction::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    CPed* other = ped->m_PedMemory.GetEvaluatedPed();
    if (other == nullptr) other = conditionpeds::TargetAsPed(ped);
    return other != nullptr && ped->GetAttitudeTo(other->GetPedType()) == m_Attitude;
}

bool ConditionTargetClothing::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CPed* target = ped != nullptr ? conditionpeds::TargetAsPed(ped) : nullptr;
    if (target == nullptr || !target->IsPlayer()) return false;
    const CClothingManager* clothes = CClothingManager::getInstance();
    if (clothes == nullptr) return false;
    const int type = ped->GetPedType();
    // One entry for each clothing slot, and a last one for the tattoos, which weigh as much as a
    // single slot.
    int opinions[ClothingEnum::kCount + 1];
    for (int slot = 0; slot < ClothingEnum::kCount; ++slot) {
        opinions[slot] = clothes->GetClothingOpinionByPedType(static_cast<ClothingEnum::Enum>(slot), type);
    }
    opinions[ClothingEnum::kCount] = clothes->GetTattooOpinionByPedType(type);
    int likes = 0, dislikes = 0;
    for (int opinion : opinions) {
        // Without the majority field, one matching opinion settles it and the tallies do not
        // matter.
        if (m_bMajority == 0 && opinion == m_Opinion) return true;
        likes += opinion == LIKE ? 1 : 0;
        dislikes += opinion == DISLIKE ? 1 : 0;
    }
    if (m_bMajority == 0) return false;
    // A tie satisfies either side: 2 likes and 2 dislikes answer yes to both questions. Opinions
    // other than these two are not tallied, so they cannot hold a majority.
    switch (m_Opinion) {
        case LIKE: return likes >= dislikes;
        case DISLIKE: return dislikes >= likes;
        default: return false;
    }
}
