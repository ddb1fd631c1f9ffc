/*
 * Decides which entity a ped acts against and keeps that choice current. UpdateTarget ages the hit
 * and lost-sight timers, drops a target that fails CanSelectTarget2, then lets PickTarget choose
 * from the current objective, a recent attacker or nearby peds, in that order. The pickers commit
 * their choice through SetTarget, which writes both the ped's memory and its targeting system,
 * since GetTarget may read either. The target rule stored with the target decides how many tests
 * it must keep passing. For players UpdateTarget only advances the hit timer and marks a selection
 * as pending.
 */
#include "game/ai/PedTarget.h"

#include <algorithm>
#include <cmath>

#include "base/Random.h"
#include "base/Timer.h"
#include "game/ai/AttackObjectives.h"
#include "game/ai/ExclusionManager.h"
#include "game/ai/FaceObjectives.h"
#include "game/ai/ObjectivePedLinks.h"
#include "game/ai/ObjectiveQueue.h"
#include "game/ai/PedAlly.h"
#include "game/ai/PedCombat.h"
#include "game/ai/PedMemory.h"
#include "game/ai/PedSense.h"
#include "game/ai/PedTargetLinks.h"
#include "game/ai/SimpleObjectives.h"
#include "game/ai/WeightTable.h"
#include "game/core/EntityTypes.h"
#include "game/core/HudService.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/tuning/PedButes.h"
#include "game/weapons/TargetingSystem.h"
#include "game/weapons/Weapon.h"

namespace {

// The tuning this part reads, with the values a tree without the record
// gives.
struct TargetTuning {
    float lostSightGrace = 7.0f;
    float selectionRange = 30.0f;
    int authorityPointThreshold = 1;
    float tetherMargin = 1.0f;
    float tetherMarginCurrent = 3.0f;
    float repickMin = 5.0f;
    float repickMax = 8.0f;
};

// Read afresh on each call, so a tuning record loaded or changed later takes effect at the next
// test. The struct's defaults stand while no record exists.
TargetTuning CurrentTargetTuning() {
    TargetTuning t;
    if (const AIButes* ai = AIButes::s_pAIButes) {
        t.lostSightGrace = ai->m_fLostSightGrace;
        t.selectionRange = ai->m_fSelectionRange;
        t.authorityPointThreshold = ai->m_nAuthorityPointThreshold;
        t.tetherMargin = ai->m_fTetherMargin;
        t.tetherMarginCurrent = ai->m_fTetherMarginCurrent;
        t.repickMin = ai->m_fRepickMin;
        t.repickMax = ai->m_fRepickMax;
    }
    return t;
}

// Null and non-ped entities both come back as null, so callers need a single test before using ped
// fields.
const CPed* TargetAsPed(const CEntity* entity) {
    return entity != nullptr && entity->GetType() == ENTITY_TYPE_PED ? static_cast<const CPed*>(entity) : nullptr;
}

CPed* TargetAsPed(CEntity* entity) {
    return entity != nullptr && entity->GetType() == ENTITY_TYPE_PED ? static_cast<CPed*>(entity) : nullptr;
}

constexpr int PedAttitudeAbhor = AttitudeEnum::Abhor;
constexpr int PedAttitudeAdore = AttitudeEnum::Adore;

// Divides the step by 50, so a step of 1.0 adds 0.02 to the hit and lost-sight timers.
float TargetTimeStepSeconds() { return CTimer::ms_fTimeStep / 50.0f; }

// The partner of the ball games; a timed-out game is removed and names none.
CEntity* BallGamePartner(ObjectiveQueue& queue, Objective* objective) {
    auto* game = static_cast<BallGameObjective*>(objective);
    if (game->IsTimedOut()) {
        // The queue removes by index, so the objective's slot is searched for first. The loop
        // stops at the match because removal shifts the later slots, and the objective isn't read
        // again after it.
        for (uint32_t i = 0; i < queue.GetNumObjectives(); ++i) {
            if (queue.GetObjective(i) == objective) {
                queue.RemoveObjective(static_cast<int>(i));
                break;
            }
        }
        return nullptr;
    }
    return game->m_pPartner.Get();
}

}  // namespace

// Rule 0 means not locked and subject to the exit conditions. A repick time of 0 lets the first
// PickTarget look for a new target at once.
void PedTarget::InitTarget() {
    m_eTargetRule = 0;
    m_fLostSightTime = 0.0f;
    m_fHitByTime = 0.0f;
    m_nRepickTime = 0;
    m_vecTargetOffset = CVector(0.0f, 0.0f, 0.0f);
    m_bSelectionPending = true;
    m_bStrictCheck = false;
    if (m_pOwner != nullptr) m_pOwner->m_PedMemory.m_pHitByPed = nullptr;
}

CEntity* PedTarget::GetTarget() const {
    CPed& ped = *m_pOwner;
    const bool player = ped.IsPlayer();
    if (!player) {
        CPed* partner = PedTargetPeds().GetSocialPartner(ped);
        // A hit less than five seconds old overrides the social partner, so a ped struck during an
        // exchange can turn to its attacker. At 4 seconds the partner is passed over; at 5 it is
        // returned again.
        if (partner != nullptr && !(GetHitByPed() != nullptr && m_fHitByTime < kHitMemorySeconds)) return partner;
    }
    TargetingSystem* targeting = ped.m_pTargetingSystem;
    // The player's answer comes from the targeting system alone, even when that is null; his
    // memory is read only if he has no such system.
    if (player && targeting != nullptr) return targeting->GetTarget();
    if (CEntity* remembered = ped.m_PedMemory.GetTarget()) return remembered;
    return targeting != nullptr ? targeting->GetTarget() : nullptr;
}

void PedTarget::SetTarget(CEntity* entity, TargetRuleEnum rule, const CVector& offset) {
    CPed& ped = *m_pOwner;
    if (!ped.IsPlayer()) {
        const CPed* candidate = TargetAsPed(entity);
        // A refusal is silent and leaves the old target, rule and repick time as they were.
        // Players are not held to it.
        if (candidate != nullptr && ObjectivePeds().IsScenarioPed(*candidate)) return;
    }
    // Must be read before the memory is written below, or the old target could no longer be found
    // to release its semaphore.
    CEntity* old = GetTarget();
    if (entity != old) {
        // The memory's change of target gives up the zone and the attack
        // rights; the old target's semaphore is let go here.
        if (CPed* oldPed = TargetAsPed(old)) oldPed->m_PedCombat.ClearTargetSemaphore(&ped);
        // Reset only on a real change. PickTargetFromObjective may set the same target on every
        // pick, and resetting then would keep the lost-sight grace from running out.
        m_fLostSightTime = 0.0f;
    }
    ped.m_PedMemory.SetTarget(entity);
    if (ped.m_pTargetingSystem != nullptr) ped.m_pTargetingSystem->SetTarget(entity);
    m_eTargetRule = rule;
    m_vecTargetOffset = offset;
    const TargetTuning tuning = CurrentTargetTuning();
    // The random spread keeps peds from all reconsidering at the same moment. With the default 5
    // and 8 seconds, a draw of 0.5 gives 6.5 seconds, stored as 6500 ms from now.
    const float seconds = tuning.repickMin + base::RandomReal() * (tuning.repickMax - tuning.repickMin);
    // The clamp keeps a negative tuning value from reaching the unsigned conversion, where its
    // result would be undefined.
    m_nRepickTime = CTimer::m_snTimeInMilliseconds + static_cast<uint32_t>(std::max(0.0f, seconds * 1000.0f));
}

void PedTarget::SetTargetPed(CPed* ped, TargetRuleEnum rule) { SetTarget(ped, rule, CVector(0.0f, 0.0f, 0.0f)); }

// Looks at the memory first, then the targeting system, and unlike GetTarget takes no account of a
// social partner. The offset is kept in the target's own frame, so the point moves and turns with
// it.
CVector PedTarget::GetTargetPos() const {
    CEntity* target = m_pOwner->m_PedMemory.GetTarget();
    if (target == nullptr && m_pOwner->m_pTargetingSystem != nullptr) target = m_pOwner->m_pTargetingSystem->GetTarget();
    if (target == nullptr) return CVector(0.0f, 0.0f, 0.0f);
    return target->TransformIntoWorldSpace(m_vecTargetOffset);
}

CPed* PedTarget::GetHitByPed() const { return m_pOwner->m_PedMemory.m_pHitByPed.Get(); }

// Restarting the timer at zero makes each new hit count for the full memory span, even from the
// same ped.
void PedTarget::RememberHitByPed(CPed* ped) {
    m_pOwner->m_PedMemory.m_pHitByPed = ped;
    m_fHitByTime = 0.0f;
}

// Tests run from absolute refusals to ones that depend on the rule. Everyone must pass the first
// group; players then succeed, as do rules without exit conditions (1 and 3). Only the rest face
// the ignore, range, punishment, tether and sight tests. Nothing is changed here, so it can be
// asked about any entity.
bool PedTarget::CanSelectTarget2(const CEntity* entity, TargetRuleEnum rule, bool checkRange, bool excludeDead) const {
    CPed& ped = *m_pOwner;
    PedTargetLinks& links = PedTargetPeds();
    const bool player = ped.IsPlayer();
    const bool authority = ped.IsAuthority();
    if (ObjectivePeds().IsNISRunning() && ped.CanBeDeleted()) return false;
    if (player) {
        if (links.IsPlayerJumping(ped)) return false;
        if (ped.IsInVehicle()) {
            if (!links.HasRangedWeaponEquipped(ped)) return false;
            const int held = ped.m_pWeapon != nullptr ? ped.m_pWeapon->GetModelIndex() : -1;
            // The model index is -1 with no weapon in hand, and the model info is checked before
            // its tuning is fetched. Either one missing leaves butes null, which refuses the
            // target.
            const ObjectButes* butes = held >= 0 && CModelInfo::GetModelInfo(held) != nullptr ? CModelInfo::Butes(held)
                                                                                             : nullptr;
            if (butes == nullptr || butes->m_nUsableOnBike == 0) return false;
        }
    }
    if (entity == nullptr || entity == &ped) return false;
    const CPed* candidate = TargetAsPed(entity);
    if (candidate != nullptr && excludeDead && candidate->m_bIsDead) return false;
    const CVector& where = entity->GetPosition();
    // Authority peds are exempt, so an exclusion zone doesn't shelter anyone from them.
    if (!authority && gExclusionManager.IsPointExcluded(&ped, where, false)) return false;
    if (HudService().IsPedInConversation(&ped)) return false;
    if (candidate != nullptr && HudService().IsPedInConversation(candidate)) return false;
    if (candidate != nullptr && candidate->IsPlayer() && authority &&
        !links.PlayerMayBeTargeted(const_cast<CPed&>(*candidate)))
        return false;
    // The strict flag is raised by PickTargetFromObjective for the length of its own test; it
    // refuses rats, and for a player any ped target while either of the two is in a vehicle.
    if (m_bStrictCheck && candidate != nullptr && candidate->m_bIsRat) return false;
    if (m_bStrictCheck && player && candidate != nullptr && (ped.IsInVehicle() || candidate->IsInVehicle()))
        return false;
    if (player) return true;
    if (!targetrule::GetTargetRuleExitConditions(rule)) return true;
    if (candidate != nullptr && ped.m_PedMemory.IgnorePed(const_cast<CPed*>(candidate))) return false;
    if (candidate != nullptr && links.GetIgnoreAttacksMode(ped) == 1) return false;
    const TargetTuning tuning = CurrentTargetTuning();
    const CVector offset = where - ped.GetPosition();
    // Compared squared to avoid a root: with the default range of 30, a target 31 away gives 961
    // against 900 and is refused.
    if (checkRange && offset.MagnitudeSqr() > tuning.selectionRange * tuning.selectionRange) return false;
    // With the default threshold of 1, an authority ped leaves alone anyone with no punishment
    // points.
    if (authority && candidate != nullptr && candidate->m_nPunishmentPoints < tuning.authorityPointThreshold)
        return false;
    const bool current = entity == GetTarget();
    // The current target gets the wider margin, 3 against 1 by default, so one standing near the
    // tether's edge isn't dropped and picked again in turn. Weapon range is added because a ped
    // can reach that far without leaving its tether.
    float margin = current ? tuning.tetherMarginCurrent : tuning.tetherMargin;
    margin += links.DistanceWeaponRange(ped);
    if (!links.IsInsideTether(ped, where, margin)) return false;
    // Sight matters only for unlocked rules when the range is checked too. An unseen newcomer is
    // refused, while the current target is kept until the grace runs out: by default at 6.9
    // seconds unseen it stays, at 7.0 it goes.
    if (!targetrule::GetTargetRuleLock(rule) && checkRange) {
        if (ped.m_PedSense.CanSee(entity)) return true;
        return current && m_fLostSightTime < tuning.lostSightGrace;
    }
    return true;
}

// Asks whether the owner has cause to attack, not whether it can; CanSelectTarget covers that.
// Attitudes are compared as an ordered scale, with abhor and anything below it counting as
// hostile. Authority peds may also act on punishment points alone.
bool PedTarget::IsValidTarget(const CEntity* entity) const {
    const CPed* other = TargetAsPed(entity);
    if (other == nullptr || other == m_pOwner || other->m_bIsDead) return false;
    if (m_pOwner->GetAttitudeTo(other) <= PedAttitudeAbhor) return true;
    return m_pOwner->IsAuthority() &&
           other->m_nPunishmentPoints >= CurrentTargetTuning().authorityPointThreshold;
}

bool PedTarget::IsFriendly(const CEntity* entity) const {
    const CPed* other = TargetAsPed(entity);
    if (other == nullptr || m_pOwner->m_pAttitudeSet == nullptr) return false;
    // Tested before the ally and same-type checks, so a student is never friendly here, not even
    // to another student.
    if (other->GetPedType() == PedTypeEnum::STUDENT) return false;
    if (m_pOwner->m_PedAlly.IsAlly(other)) return true;
    if (other->GetPedType() == m_pOwner->GetPedType()) return true;
    return m_pOwner->GetAttitudeTo(other) == PedAttitudeAdore;
}

// Friendship wins over attitude: an ally or a ped of the same type is no enemy even if abhorred.
bool PedTarget::IsEnemy(const CEntity* entity) const {
    const CPed* other = TargetAsPed(entity);
    if (other == nullptr || IsFriendly(entity)) return false;
    return m_pOwner->GetAttitudeTo(other) <= PedAttitudeAbhor;
}

CEntity* PedTarget::PickTarget() {
    // Has to come first, since it can put a new attack at the head of the queue, which the
    // objective pick below then reads.
    if (!m_pOwner->IsPlayer()) AttackLastAttacker();
    if (PickTargetFromObjective()) return GetTarget();
    if (CEntity* current = GetTarget(); current != nullptr) {
        // Rules 1 and 3 never become due, so such a target is kept until an objective replaces it
        // or UpdateTarget drops it. Rules 0 and 2 are reconsidered once the repick time passes.
        const bool due = targetrule::GetTargetRuleExitConditions(m_eTargetRule) &&
                         CTimer::m_snTimeInMilliseconds >= m_nRepickTime;
        if (!due) return current;
    }
    if (PickTargetFromHit()) return GetTarget();
    // The result isn't needed: a failed pick changes nothing, so GetTarget still gives the earlier
    // target, if there was one.
    PickTargetFromMemory();
    return GetTarget();
}

bool PedTarget::AttackLastAttacker() {
    CPed* attacker = GetHitByPed();
    if (attacker == nullptr || m_fHitByTime > kHitMemorySeconds || IsFriendly(attacker)) return false;
    ObjectiveQueue& queue = m_pOwner->m_ObjectiveQueue;
    auto* attack = ObjectiveCast<AttackPedObjective>(queue.GetCurrentObjective());
    // Only an attack already under way is redirected; a ped doing something else isn't drawn into
    // a fight here. An attack already aimed at the attacker is left alone so that hits don't pile
    // up duplicates, and a locked one isn't interrupted.
    if (attack == nullptr || attack->GetTarget() == attacker || targetrule::GetTargetRuleLock(attack->m_eTargetRule))
        return false;
    return queue.JumpQueue(new AttackPedObjective(m_pOwner, attacker, 0));
}

// The rule is written only when there is a current objective, so callers should initialise theirs.
// Attack, cover and prop-breaking objectives supply their own rule; the others get 3, locked and
// without exit conditions. For a timed-out ball game this call also removes the objective from the
// queue.
CEntity* PedTarget::GetTargetFromObjective(TargetRuleEnum* rule) {
    ObjectiveQueue& queue = m_pOwner->m_ObjectiveQueue;
    Objective* objective = queue.GetCurrentObjective();
    if (objective == nullptr) return nullptr;
    TargetRuleEnum found = 3;
    CEntity* entity = nullptr;
    switch (objective->GetKind()) {
    case kObjectiveAttackPed:
    case kObjectiveCover: {
        auto* attack = static_cast<AttackPedObjective*>(objective);
        entity = attack->GetTarget();
        found = attack->m_eTargetRule;
        break;
    }
    case kObjectiveAttackVehicle: entity = static_cast<AttackVehicleObjective*>(objective)->m_pVehicle.Get(); break;
    case kObjectiveBreakProp: {
        auto* brk = static_cast<BreakPropObjective*>(objective);
        entity = brk->GetProp();
        found = brk->m_eTargetRule;
        break;
    }
    case kObjectiveFaceEntity: entity = static_cast<FaceEntityObjective*>(objective)->m_pEntity.Get(); break;
    case kObjectiveFlee: entity = static_cast<FleeObjective*>(objective)->m_pThreat.Get(); break;
    case kObjectivePlayCatch:
    case kObjectivePassBall:
    case kObjectiveReceiveBall: entity = BallGamePartner(queue, objective); break;
    default: break;
    }
    if (rule != nullptr) *rule = found;
    return entity;
}

CEntity* PedTarget::GetTargetFromOffensiveObjective() const {
    Objective* objective = m_pOwner->m_ObjectiveQueue.GetCurrentObjective();
    if (objective == nullptr) return nullptr;
    if (objective->GetKind() != kObjectiveAttackPed && objective->GetKind() != kObjectiveCover) return nullptr;
    return static_cast<AttackPedObjective*>(objective)->GetTarget();
}

bool PedTarget::PickTargetFromObjective() {
    TargetRuleEnum rule = 3;
    CEntity* entity = GetTargetFromObjective(&rule);
    if (entity == nullptr) return false;
    const bool strict = m_bStrictCheck;
    // CanSelectTarget reads this member, so it is raised just for the call and then put back; a
    // return added between the two would leave later tests strict.
    m_bStrictCheck = true;
    const bool selectable = CanSelectTarget(entity, rule, false);
    m_bStrictCheck = strict;
    if (!selectable) return false;
    SetTarget(entity, rule, CVector(0.0f, 0.0f, 0.0f));
    return true;
}

bool PedTarget::PickTargetFromHit() {
    CPed* attacker = GetHitByPed();
    if (attacker == nullptr || !(m_fHitByTime < kHitMemorySeconds)) return false;
    // Being hit isn't reason enough: the attacker must also be abhorred or, for an authority ped,
    // have enough punishment points. Range and sight are not checked, so a hit from behind can
    // still be answered.
    if (!IsValidTarget(attacker) || !CanSelectTarget(attacker, 0, false)) return false;
    SetTarget(attacker, 0, CVector(0.0f, 0.0f, 0.0f));
    return true;
}

// Candidates come from the whole ped pool; the known peds only serve to thin out crowded targets.
// With no known peds nothing is picked. One candidate is drawn, nearer ones weighing more, and if
// it fails the selection test no second one is tried.
bool PedTarget::PickTargetFromMemory() {
    PedMemory& memory = m_pOwner->m_PedMemory;
    // The clamp keeps the count within the fixed arrays below, which can hold one target per known
    // ped.
    const int closeCount = std::clamp(memory.m_nKnownPeds, 0, PedMemory::kMaxKnownPeds);
    if (closeCount == 0 || CPools::ms_pPedPool == nullptr) return false;
    // The close peds' targets, asked once rather than once per candidate,
    // each with how many close peds hold it.
    const CEntity* closeTargets[PedMemory::kMaxKnownPeds];
    int closeHolders[PedMemory::kMaxKnownPeds];
    int closeTargetCount = 0;
    for (int i = 0; i < closeCount; ++i) {
        const CPed* close = memory.m_apKnownPeds[i].Get();
        if (close == nullptr || close->m_bIsDead) continue;
        const CEntity* held = close->GetTarget();
        if (held == nullptr) continue;
        int k = 0;
        while (k < closeTargetCount && closeTargets[k] != held) ++k;
        // Reaching the end of the list means this target is new, so it gets an entry with no
        // holders before the shared increment counts this one.
        if (k == closeTargetCount) {
            closeTargets[closeTargetCount] = held;
            closeHolders[closeTargetCount++] = 0;
        }
        ++closeHolders[k];
    }
    WeightTable<CPed*, kMaxWeightedCandidates> table;
    const CVector& here = m_pOwner->GetPosition();
    for (int slot = 0; slot < CPools::ms_pPedPool->GetSize(); ++slot) {
        CPed* candidate = CPools::ms_pPedPool->GetSlot(slot);
        if (candidate == nullptr) continue;
        const float distSq = (candidate->GetPosition() - here).MagnitudeSqr();
        if (distSq > kMemoryPickRangeSq || !IsValidTarget(candidate)) continue;
        // The 0.01 avoids dividing by zero for a ped at the same spot. A candidate 10 away weighs
        // about 0.1; with two close peds already on it that falls to about 0.025, the same as a
        // free one 40 away.
        float weight = 1.0f / (std::sqrt(distSq) + 0.01f);
        // Spread the attackers: each close ped already on it halves its pull.
        for (int k = 0; k < closeTargetCount; ++k)
            if (closeTargets[k] == candidate)
                for (int n = 0; n < closeHolders[k]; ++n) weight *= 0.5f;
        table.Add(weight, candidate);
    }
    if (table.IsEmpty()) return false;
    CPed* drawn = table.PickAndRemove();
    const bool inCover = ObjectiveCast<CoverObjective>(m_pOwner->m_ObjectiveQueue.GetCurrentObjective()) != nullptr;
    // A ped in cover skips the range and sight tests, so it may take a target hidden from it; the
    // tether still applies.
    if (!CanSelectTarget(drawn, 0, !inCover)) return false;
    SetTarget(drawn, 0, CVector(0.0f, 0.0f, 0.0f));
    return true;
}

// Moves the last attack on the unreachable target behind the other attacks and returns the first
// other attack target in the queue. With A unreachable and a queue of attack A, move, attack B,
// the result is move, attack B, attack A, and B is returned.
CEntity* PedTarget::FindNewTarget(CEntity* unreachable) {
    ObjectiveQueue& queue = m_pOwner->m_ObjectiveQueue;
    int lastAttack = -1;
    int lastOnUnreachable = -1;
    CEntity* other = nullptr;
    const uint32_t count = queue.GetNumObjectives();
    for (uint32_t i = 0; i < count; ++i) {
        Objective* objective = queue.GetObjective(i);
        if (objective == nullptr) continue;
        if (objective->GetKind() != kObjectiveAttackPed && objective->GetKind() != kObjectiveCover) continue;
        CPed* target = static_cast<AttackPedObjective*>(objective)->GetTarget();
        if (target == nullptr) continue;
        lastAttack = static_cast<int>(i);
        if (target == unreachable) {
            lastOnUnreachable = static_cast<int>(i);
        } else if (other == nullptr) {
            other = target;
        }
    }
    // Nothing is reordered when the queue's last attack is already the one on the unreachable
    // target; null tells the caller no switch was made.
    if (lastOnUnreachable >= 0 && lastOnUnreachable == lastAttack) return nullptr;
    if (lastOnUnreachable >= 0) {
        Objective* moving = queue.GetObjective(static_cast<uint32_t>(lastOnUnreachable));
        // Our own reference keeps the objective alive while it is out of the queue; the matching
        // Release comes after it has been put back.
        moving->AddRef();
        queue.RemoveObjective(lastOnUnreachable);
        // The queue closed up behind the removed one: the last attack is one
        // slot nearer the head, and inserting there puts it after that one.
        if (!queue.InsertAt(moving, lastAttack)) {
            // A refused insert leaves the objective with us; put it at the
            // tail rather than lose it.
            queue.AddObjective(moving);
        }
        moving->Release();
    }
    if (other != nullptr) m_pOwner->m_PedMemory.SetTarget(other);
    return other;
}

// Looks only at the current objective; attacks on the same entity further back in the queue stay.
bool PedTarget::RemoveAttackObjective(const CEntity* entity) {
    ObjectiveQueue& queue = m_pOwner->m_ObjectiveQueue;
    Objective* objective = queue.GetCurrentObjective();
    if (objective == nullptr || queue.GetNumObjectives() == 0) return false;
    bool match = false;
    if (auto* attack = ObjectiveCast<AttackPedObjective>(objective)) match = attack->GetTarget() == entity;
    if (auto* brk = ObjectiveCast<BreakPropObjective>(objective)) match = brk->GetProp() == entity;
    if (!match) return false;
    return queue.RemoveCurrentObjective();
}

void PedTarget::UpdateTarget() {
    CPed& ped = *m_pOwner;
    m_bSelectionPending = true;
    if (GetHitByPed() != nullptr) {
        m_fHitByTime += TargetTimeStepSeconds();
    } else {
        m_fHitByTime = 0.0f;
    }
    // The timers above still advance for these peds, but their targets are neither dropped nor
    // picked here. The pending flag stays set for whoever calls UpdateTargetSelection.
    if (ped.IsPlayer() || PedTargetPeds().IsDrivenByDodgeballAI(ped)) return;
    if (CEntity* target = GetTarget()) {
        if (ped.m_PedSense.CanSee(target)) {
            m_fLostSightTime = 0.0f;
        } else {
            m_fLostSightTime += TargetTimeStepSeconds();
        }
        if (!CanSelectTarget(target, m_eTargetRule, true)) {
            // The objective goes before the target is cleared; otherwise the selection below could
            // read it and take the same entity again.
            RemoveAttackObjective(target);
            SetTarget(nullptr, 0, CVector(0.0f, 0.0f, 0.0f));
            if (ped.m_pTargetingSystem != nullptr) ped.m_pTargetingSystem->SetTarget(nullptr);
        }
    }
    UpdateTargetSelection();
}

CEntity* PedTarget::UpdateTargetSelection() {
    if (m_bSelectionPending) {
        // Cleared before picking, so further calls just return the target until UpdateTarget sets
        // the flag again.
        m_bSelectionPending = false;
        PickTarget();
    }
    return GetTarget();
}
