/*
 * Answers the yes-or-no questions a fight tree puts to a ped's combat state. Each Match starts
 * from the ped or the hit record of the action context, follows it to the target, the ped's memory
 * or the combat links, and returns a bool. Hit conditions share the record that the context points
 * to, reached through two helpers, one for peds alone and one that also admits props. The evade,
 * block and attack timers share one comparison of the game clock with a stored stamp. Some answers
 * also write to the ped, its memory or the record, so the order in which a tree evaluates them can
 * change later answers.
 */
#include "game/actiontree/conditions/FightConditions.h"

#include <cmath>
#include <iterator>
#include <numbers>

#include "base/General.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ConditionGroup.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/actiontree/conditions/TargetReadings.h"
#include "game/ai/AttackObjectives.h"
#include "game/ai/PedCombatLinks.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/weapons/TargetingSystem.h"

AT_BARE_CONDITION_STATICS(ConditionIsInFight);
AT_BARE_CONDITION_STATICS(ConditionDetectProjectile);
AT_BARE_CONDITION_STATICS(ConditionDetectGrenade);
AT_BARE_CONDITION_STATICS(ConditionCheckTargetSemaphore);
AT_BARE_CONDITION_STATICS(ConditionAttacksDisabled);
AT_BARE_CONDITION_STATICS(ConditionHaveIAttacked);
AT_BARE_CONDITION_STATICS(ConditionHitReactionEnd);
AT_BARE_CONDITION_STATICS(ConditionCollisionStart);
AT_BARE_CONDITION_STATICS(ConditionFightToken);
AT_BARE_CONDITION_STATICS(ConditionIsHealthAtHumiliationLevel);
AT_BARE_CONDITION_STATICS(ConditionIgnoreAttacks);
AT_BARE_CONDITION_STATICS(ConditionIsTargetAttackRightsTaken);
AT_BARE_CONDITION_STATICS(ConditionHitStunFinished);
AT_BARE_CONDITION_STATICS(ConditionHitFlagClear);
AT_BARE_CONDITION_STATICS(ConditionTargetColliding);
AT_BARE_CONDITION_STATICS(ConditionIsLastManStanding);
AT_BARE_CONDITION_STATICS(ConditionAttackRoleTest);
// The first number is the size of the whole condition and the others are field offsets, the same
// ones the header notes beside the members. Here the last field starts at 8 and takes four bytes,
// which gives 12. A member that is added or moved needs its entry here changed with it.
AT_CONDITION_FIELDS_STATICS(ConditionPedHasNumAttackers, 12, AT_STORED_FIELD(ConditionPedHasNumAttackers, m_Count, 4, S32),
                     AT_STORED_FIELD(ConditionPedHasNumAttackers, m_Op, 8, S32));
AT_CONDITION_FIELDS_STATICS(ConditionRunningAttack, 12, AT_STORED_FIELD(ConditionRunningAttack, m_fLookAhead, 4, F32),
                     AT_STORED_FIELD(ConditionRunningAttack, m_fRadius, 8, F32));
AT_CONDITION_FIELDS_STATICS(ConditionAttackPhase, 12, AT_STORED_FIELD(ConditionAttackPhase, m_Phase, 4, S32),
                     AT_STORED_FIELD(ConditionAttackPhase, m_fSeconds, 8, F32));
AT_CONDITION_FIELDS_STATICS(ConditionProjectile, 8, AT_STORED_FIELD(ConditionProjectile, m_fUnused, 4, F32));
AT_CONDITION_FIELDS_STATICS(ConditionFightClass, 8, AT_STORED_FIELD(ConditionFightClass, m_FightClass, 4, S32));
AT_CONDITION_FIELDS_STATICS(ConditionAttackRole, 8, AT_STORED_FIELD(ConditionAttackRole, m_Unused, 4, S32));
// The three timers inherit the same three fields from one base, so a single macro keeps their
// layouts identical.
#define MF_FIGHT_TIMER_STATICS(Class)                                                 \
    AT_CONDITION_FIELDS_STATICS(Class, 16, AT_STORED_FIELD(Class, m_fSeconds, 4, F32),       \
                         AT_STORED_FIELD(Class, m_bRestart, 8, S32), AT_STORED_FIELD(Class, m_Op, 12, S32))
MF_FIGHT_TIMER_STATICS(ConditionEvadeTimerPlayTime);
MF_FIGHT_TIMER_STATICS(ConditionBlockTimerPlayTime);
MF_FIGHT_TIMER_STATICS(ConditionAttackTimerPlayTime);
#undef MF_FIGHT_TIMER_STATICS
AT_VALUE_COMPARE_STATICS(ConditionHitStunTime);
AT_CONDITION_FIELDS_STATICS(ConditionHitTime, 16, AT_STORED_FIELD(ConditionHitTime, m_fSeconds, 4, F32),
                     AT_STORED_FIELD(ConditionHitTime, m_Op, 8, S32),
                     AT_STORED_FIELD(ConditionHitTime, m_bPrevious, 12, S32));
AT_CONDITION_FIELDS_STATICS(ConditionFocusAttacked, 8, AT_STORED_FIELD(ConditionFocusAttacked, m_fSeconds, 4, F32));
AT_CONDITION_FIELDS_STATICS(ConditionAttacked, 8, AT_STORED_FIELD(ConditionAttacked, m_fSeconds, 4, F32));
AT_VALUE_COMPARE_STATICS(ConditionTargetHealth);
AT_CONDITION_FIELDS_STATICS(ConditionHitFlag, 16, AT_STORED_FIELD(ConditionHitFlag, m_bThisFrame, 4, S32),
                     AT_STORED_FIELD(ConditionHitFlag, m_bNotFromGrapple, 8, S32),
                     AT_STORED_FIELD(ConditionHitFlag, m_Bit, 12, S32));
AT_CONDITION_FIELDS_STATICS(ConditionWallHitDirection, 8, AT_STORED_FIELD(ConditionWallHitDirection, m_Bit, 4, S32));
AT_CONDITION_FIELDS_STATICS(ConditionHitByPed, 16, AT_STORED_FIELD(ConditionHitByPed, m_bMounted, 4, S32),
                     AT_STORED_FIELD(ConditionHitByPed, m_bOnFoot, 8, S32),
                     AT_STORED_FIELD(ConditionHitByPed, m_Expected, 12, S32));
AT_CONDITION_FIELDS_STATICS(ConditionCollisionFlag, 8, AT_STORED_FIELD(ConditionCollisionFlag, m_Flag, 4, Name));
AT_CONDITION_FIELDS_STATICS(ConditionPedSphereHit, 8, AT_STORED_FIELD(ConditionPedSphereHit, m_Sphere, 4, S32));

namespace {

// The hit record of a context that has a ped; null otherwise.
HitRecord* FightHitRecord(ActionContext* context) {
    // The ped is looked up before the context is dereferenced. A non-null result therefore also
    // proves that there is a ped, and ConditionAttacked relies on that when it uses the ped
    // without a test of its own.
    return conditionpeds::Ped(context) != nullptr ? context->m_pHitRecord : nullptr;
}

// The hit record a hit condition reads: the ped's, or a prop's own when the
// context is a prop's (breakable props' trees react to their hits).
HitRecord* PedOrPropHitRecord(ActionContext* context) {
    // The line below reads m_PropAnim straight from the context, so a null context has to be
    // turned away first.
    if (context == nullptr) return nullptr;
    return conditionpeds::Ped(context) != nullptr || context->m_PropAnim != nullptr ? context->m_pHitRecord : nullptr;
}

// In a vehicle, or riding on the back of one.
bool FightIsMounted(const CPed& ped) { return ped.IsInVehicle() || ped.GetFixedToBackOfVehicle() != nullptr; }

}  // namespace

bool ConditionIsInFight::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    // A ped in cover from a projectile counts as fighting even when its own combat state says it
    // is not.
    return ped != nullptr && (ped->m_PedCombat.IsInFight() || CombatLinks().InProjectileCover(*ped));
}

bool ConditionDetectProjectile::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    // DetectProjectile reports through these three vectors; only its yes or no is used here.
    CVector position, direction, closest;
    return ped != nullptr && ped->m_PedCombat.DetectProjectile(position, direction, closest);
}

bool ConditionDetectGrenade::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    CVector position;
    float radius = 0.0f;
    if (!ped->m_PedCombat.DetectGrenade(position, radius)) return false;
    // Detecting a grenade is not enough: the ped must also be within the reported radius plus a
    // margin of one unit. A radius of 5 matches up to a distance of 6, the limit included.
    return CompareDistance2D(ped->GetPosition(), position, radius + 1.0f) <= 0.0f;
}

bool ConditionCheckTargetSemaphore::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CPed* target = ped != nullptr ? conditionpeds::TargetAsPed(ped) : nullptr;
    // The question goes to the target's combat state with this ped as the asker, not the other way
    // round. A target that is not a ped gives false.
    return target != nullptr && target->m_PedCombat.CheckTargetSemaphore(ped);
}

bool ConditionAttacksDisabled::Match(ActionContext*) { return false; }

bool ConditionHaveIAttacked::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && ped->m_PedMemory.m_bHasAttacked;
}

bool ConditionHitReactionEnd::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && ped->m_PedMemory.m_bHitReactionEnded;
}

bool ConditionCollisionStart::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && ped->m_bCollisionStarted;
}

bool ConditionFightToken::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    CEntity* target = ped->GetTarget();
    if (target == nullptr) return false;
    CPed* targetPed = GetEntityAsPed(target);
    // Tokens are handled by the combat state of a ped, so a target that is no ped needs none and
    // always passes. A ped target must confirm that this ped's token is valid.
    return targetPed == nullptr || targetPed->m_PedCombat.HaveValidToken(ped);
}

// There are two ways to hold: health below a share of the maximum, or a recent hit from a ped that
// causes the humiliated emotion. A female model or a stat of zero or less rules out both, because
// those tests return before either is tried.
bool ConditionIsHealthAtHumiliationLevel::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    const CPedModelInfo* model = ped->GetPedModelInfo();
    if (model != nullptr && model->IsFemale()) return false;
    constexpr int kHumiliationStat = 63;
    const int level = ped->GetStat(kHumiliationStat);
    if (level <= 0) return false;
    // The stat is read as a percentage of maximum health. With a level of 20 and a maximum of 100,
    // a health of 19 holds and 20 does not, since the comparison is strict. The test of the
    // maximum comes first to keep the division away from zero.
    if (ped->m_fMaxHealth > 0.0f && ped->m_fHealth / ped->m_fMaxHealth < static_cast<float>(level) / 100.0f) {
        return true;
    }
    // A fresh hitter the ped feels humiliated by counts as well.
    constexpr float kFreshHitSeconds = 5.0f;
    constexpr SocialEmotionEnum kHumiliatedEmotion = 4;
    CPed* hitter = ped->GetHitByPed();
    return hitter != nullptr && ped->m_PedTarget.GetHitByPedTime() < kFreshHitSeconds &&
           ped->m_PedSocial.GetSocialEmotionTowardsPed(hitter) == kHumiliatedEmotion;
}

bool ConditionIgnoreAttacks::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && CombatLinks().IgnoresAttacks(*ped);
}

bool ConditionIsTargetAttackRightsTaken::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CPed* target = ped != nullptr ? conditionpeds::TargetAsPed(ped) : nullptr;
    // The call names no ped, so the answer does not tell who took the rights.
    return target != nullptr && target->m_PedCombat.IsAttackRightsTaken();
}

bool ConditionHitStunFinished::Match(ActionContext* context) {
    HitRecord* record = FightHitRecord(context);
    if (record == nullptr || context->m_pController == nullptr) return false;
    // The stun is measured against the time of the controller's current node, not against the time
    // since the hit. A stun time of 0.5 is finished once the node time reaches 0.5, equality
    // included.
    return context->m_pController->m_fNodeTime >= record->m_fStunTime;
}

// Always true: clearing is all it is for, whoever owns the record.
bool ConditionHitFlagClear::Match(ActionContext* context) {
    // The record is taken directly from the context, so neither a ped nor a prop is required.
    // Conditions that need the hit must be evaluated before this one, because they share the same
    // record.
    if (context != nullptr && context->m_pHitRecord != nullptr) context->m_pHitRecord->ClearHit();
    return true;
}

bool ConditionTargetColliding::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    // The touch flag counts only while the ped still has a target; a flag left set after the
    // target is gone gives false.
    return ped != nullptr && ped->GetTarget() != nullptr && ped->m_bTouchedTarget;
}

bool ConditionIsLastManStanding::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    constexpr int kAdore = 4;
    bool adoredSeen = false;
    const PedMemory& memory = ped->m_PedMemory;
    // The loop is bounded by both the stored count and the capacity of the array, so a count
    // beyond the capacity cannot read past its end.
    for (int i = 0; i < memory.m_nKnownPeds && i < PedMemory::kMaxKnownPeds; ++i) {
        CPed* other = memory.m_apKnownPeds[i].Get();
        if (other == nullptr || ped->GetAttitudeTo(other) != kAdore) continue;
        // One living adored ped settles the answer. Two dead adored peds and a living stranger
        // give true, while a list without any adored ped gives false because adoredSeen is never
        // set.
        if (!other->m_bIsDead) return false;
        adoredSeen = true;
    }
    return adoredSeen;
}

bool ConditionAttackRoleTest::Match(ActionContext*) { return false; }

bool ConditionPedHasNumAttackers::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    int count = 0;
    const auto* pool = CPools::ms_pPedPool;
    // Every call walks the whole ped pool. Without a pool the count stays 0 and is still compared,
    // so a test that accepts 0 can hold.
    for (int i = 0; pool != nullptr && i < pool->GetSize(); ++i) {
        CPed* other = pool->GetSlot(i);
        if (other == nullptr || other->m_bIsDead) continue;
        // Only the objective a ped is carrying out now is looked at; an attack waiting further
        // back in its queue does not count.
        const auto* attack = ObjectiveCast<AttackPedObjective>(other->m_ObjectiveQueue.GetCurrentObjective());
        if (attack != nullptr && attack->GetTarget() == ped) ++count;
    }
    return Conditional::CompareInt(count, m_Count, m_Op);
}

bool ConditionRunningAttack::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CPed* target = ped != nullptr ? conditionpeds::TargetAsPed(ped) : nullptr;
    if (target == nullptr) return false;
    // The move speed is the displacement per fiftieth of a second.
    const CVector velocity = CTimer::ms_fTimeStep != 0.0f ? target->m_vecMoveSpeed * 50.0f : CVector();
    // A move speed of 0.1 becomes 5 units a second, so a look-ahead of 0.5 seconds places the
    // point 2.5 units along the target's path. When the time step is zero the velocity is zero
    // too, and the target's present position is tested.
    const CVector predicted = target->GetPosition() + velocity * m_fLookAhead;
    return CompareDistance2D(ped->GetPosition(), predicted, m_fRadius) <= 0.0f;
}

bool ConditionAttackPhase::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || ped->m_AttackPhase != m_Phase) return false;
    // Without a positive number of seconds the phase alone decides and the end time is not
    // consulted.
    if (m_fSeconds <= 0.0f) return true;
    const uint32_t end = ped->m_nAttackPhaseEndTime;
    // An end time of 0 means none is set, which fails here. With an end of 10500 and a clock of
    // 10000, asking for 0.25 seconds gives 10250 and holds, while 0.5 gives exactly 10500 and
    // fails. The sum is made in double, which holds every 32-bit millisecond count exactly and
    // cannot wrap around.
    return end != 0 && static_cast<double>(CTimer::m_snTimeInMilliseconds) + 1000.0 * m_fSeconds < end;
}

bool ConditionProjectile::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    constexpr float kSearchRadius = 20.0f;
    const CVector& at = ped->GetPosition();
    CombatProjectile nearest;
    float best = kSearchRadius;
    bool found = false;
    PedCombatLinks& links = CombatLinks();
    // Only the nearest active projectile is judged. A farther one that heads straight for the ped
    // does not count while a nearer one flies elsewhere.
    for (int slot = 0; slot < PedCombatLinks::kNumProjectileSlots; ++slot) {
        CombatProjectile projectile;
        if (!links.Projectile(slot, projectile) || !projectile.active) continue;
        const float distance = (projectile.position - at).Magnitude();
        // Starting from the search radius makes this one test both the range limit and the search
        // for the minimum. A distance of exactly 20 is accepted, and of two equal distances the
        // later slot wins.
        if (distance <= best) best = distance, nearest = projectile, found = true;
    }
    if (!found) return false;
    CVector towards = at - nearest.position;
    CVector heading = nearest.velocity;
    towards.Normalize();
    heading.Normalize();
    // Both vectors have been normalized, so the product is the cosine of the angle between the
    // flight path and the line to the ped. 0.96 allows about 16 degrees; a projectile flying away
    // gives a negative value.
    return DotProduct(towards, heading) > 0.96f;
}

bool ConditionFightClass::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && ped->m_nFightClass == m_FightClass;
}

bool ConditionTimerPlayTime::CompareWithStamp(uint32_t stamp) const {
    const float now = static_cast<float>(CTimer::m_snTimeInMilliseconds);
    // The clock is the left operand and the due time the right one. A stamp of 10000 with 1.5
    // seconds is compared as the clock against 11500.
    return Conditional::CompareFloat(now, static_cast<float>(stamp) + 1000.0f * m_fSeconds, m_Op);
}

// The pointer to member lets the evade and block timers share this body while each names its own
// stamp on the ped.
bool ConditionTimerPlayTime::MatchPedStamp(ActionContext* context, uint32_t CPed::*stamp) const {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || !CompareWithStamp(ped->*stamp)) return false;
    // The stamp is written only after the comparison has held, so failed checks keep measuring
    // from the same moment. With restart set, the next evaluation already starts from the new
    // stamp.
    if (m_bRestart != 0) ped->*stamp = CTimer::m_snTimeInMilliseconds;
    return true;
}

bool ConditionEvadeTimerPlayTime::Match(ActionContext* context) { return MatchPedStamp(context, &CPed::m_nLastEvadeTime); }

bool ConditionBlockTimerPlayTime::Match(ActionContext* context) { return MatchPedStamp(context, &CPed::m_nLastBlockTime); }

// The attack stamp lives in the ped's memory and has a special value for never, so MatchPedStamp,
// which takes a stamp of CPed itself, cannot serve here.
bool ConditionAttackTimerPlayTime::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    PedMemory& memory = ped->m_PedMemory;
    // The memory marks "never" with all bits set; a stamp of 0 is the same.
    const uint32_t stamp = memory.m_nLastAttackTime == PedMemory::kNeverAttacked ? 0u : memory.m_nLastAttackTime;
    // A ped that has never attacked would otherwise be measured from game time 0. Up to and
    // including 2000 ms the answer is false; from 2001 ms on the comparison decides.
    if (stamp == 0 && CTimer::m_snTimeInMilliseconds <= kQuietStartMs) return false;
    if (!CompareWithStamp(stamp)) return false;
    if (m_bRestart != 0) memory.RecordAttackTime(0);
    return true;
}

bool ConditionHitStunTime::Match(ActionContext* context) {
    HitRecord* record = FightHitRecord(context);
    // This compares the stored stun time itself, not how much of it has passed;
    // ConditionHitStunFinished does the latter.
    return record != nullptr && Conditional::CompareFloat(record->m_fStunTime, m_fValue, m_Op);
}

bool ConditionHitTime::Match(ActionContext* context) {
    HitRecord* record = PedOrPropHitRecord(context);
    if (record == nullptr) return false;
    const float time = m_bPrevious != 0 ? record->m_fTimeSincePreviousHit : record->m_fTimeSinceHit;
    return Conditional::CompareFloat(time, m_fSeconds, m_Op);
}

bool ConditionFocusAttacked::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CPed* focus = ped != nullptr ? ped->m_PedMemory.GetFocusPed() : nullptr;
    // The hit is read from the focus ped's own context, not from the one passed in. A focus ped
    // without a context or a hit record counts as not attacked.
    ActionContext* other = focus != nullptr ? focus->GetContext() : nullptr;
    return other != nullptr && other->m_pHitRecord != nullptr && other->m_pHitRecord->WasHit(m_fSeconds);
}

bool ConditionAttacked::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    HitRecord* record = FightHitRecord(context);
    if (record == nullptr) return false;
    const bool hit = record->WasHit(m_fSeconds);
    CPed* hitter = record->m_Hitter.Get();
    // The hitter is remembered only for a ped that is not a player and does not ignore it. The
    // answer is still true for an ignored or unknown hitter, because it depends on the hit alone.
    if (hit && hitter != nullptr && !ped->IsPlayer() && !ped->m_PedMemory.IgnorePed(hitter)) {
        PedMemory& memory = ped->m_PedMemory;
        // All three memory entries are set because other conditions read different ones:
        // ConditionJoinCombatZone takes the memory's target, ConditionRangeToTarget falls back on
        // the evaluated ped, and ConditionTargetRelativePosition on the remembered entity.
        memory.SetTarget(hitter);
        memory.SetEvaluatedPed(hitter);
        memory.m_pRememberedEntity = hitter;
    }
    return hit;
}

bool ConditionTargetHealth::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    CPed* other = ped->GetGrappleTarget();
    if (other == nullptr) other = GetEntityAsPed(conditionpeds::BestTarget(*ped));
    // A missing ped counts as health 0 rather than as a failed condition, so a comparison that
    // accepts 0 holds when there is nobody to measure.
    const float health = other != nullptr ? other->m_fHealth : 0.0f;
    return Conditional::CompareFloat(health, m_fValue, m_Op);
}

bool ConditionHitFlag::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    HitRecord* record = PedOrPropHitRecord(context);
    if (record == nullptr) return false;
    // Two nulls are equal here: with this switch set, a hit without a known hitter is also
    // rejected while the ped has no grapple target. A prop has no ped, so the test is skipped for
    // it.
    if (m_bNotFromGrapple != 0 && ped != nullptr && record->m_Hitter.Get() == ped->GetGrappleTarget()) return false;
    if (m_bThisFrame != 0 && !record->WasHit(0.0f)) return false;
    // The flags are a 32-bit set; other bit numbers test nothing.
    if (m_Bit < 0 || m_Bit > 31) return false;
    // The shift is done before the mask. Flags of 20 have bits 2 and 4 set, so m_Bit 2 holds and
    // m_Bit 3 does not.
    return (static_cast<uint32_t>(record->m_HitFlags) >> m_Bit & 1u) != 0;
}

bool ConditionWallHitDirection::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || !ped->m_bHitWall) return false;
    // The normal points away from the wall, so its reverse points into it, and an angle of zero
    // means that the ped faces the wall squarely.
    const CVector reversed = -ped->m_vecWallNormal;
    const float angle = CGeneral::LimitRadianAngle(ped->m_fCurrentHeading - CGeneral::GetHeading(reversed));
    // Bit 1 stands for facing the wall within a quarter turn and bit 2 for facing away. Bit 3 is
    // added for a positive angle, bit 4 for a negative or zero one, so two bits are set each time.
    // An angle of 0.5 gives 2 + 8 = 10 and matches m_Bit 1 and 3; an angle of -2 gives 4 + 16 = 20
    // and matches 2 and 4.
    unsigned directions = std::fabs(angle) <= std::numbers::pi_v<float> / 2.0f ? 2u : 4u;
    directions |= angle > 0.0f ? 8u : 16u;
    if (m_Bit < 1 || m_Bit > 4) return false;
    return (directions >> m_Bit & 1u) != 0;
}

bool ConditionHitByPed::Match(ActionContext* context) {
    HitRecord* record = FightHitRecord(context);
    if (record == nullptr) return false;
    CPed* hitter = record->m_Hitter.Get();
    // A hit without a known hitter counts as a match whatever the two switches say. With the
    // default fields, no switch set and m_Expected 1, the condition therefore holds for a hit by
    // any ped and fails when the hitter is unknown.
    const bool matches = hitter == nullptr || (m_bMounted != 0 && FightIsMounted(*hitter)) ||
                         (m_bOnFoot != 0 && !FightIsMounted(*hitter));
    switch (m_Expected) {
        case 0: return matches;
        case 1: return !matches;
        default: return false;
    }
}

bool ConditionCollisionFlag::Match(ActionContext* context) {
    HitRecord* record = FightHitRecord(context);
    // A flag value of 0 means none was given; without that test it would match a record whose own
    // flag is 0.
    return record != nullptr && m_Flag.m_Value != 0 && record->m_CollisionFlag.m_Value == m_Flag.m_Value;
}

bool ConditionPedSphereHit::Match(ActionContext* context) {
    HitRecord* record = FightHitRecord(context);
    // The record counts spheres from 0 and the condition from 1, so byte 0 answers to m_Sphere 1.
    // The hit flag is tested first so that the byte only counts while a hit is recorded.
    return record != nullptr && record->m_bHit && record->m_nHitByte + 1 == m_Sphere;
}
