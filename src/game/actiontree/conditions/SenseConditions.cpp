/*
 * Answers an action tree's questions about what a ped sees, hears, holds as its current stimulus
 * or has around it. The field tables and statics macros come first and tie the stored members to
 * their places in the data; the Match bodies follow. A Match takes its ped from the context, tests
 * it against live state such as the ped pool, the nearby list, the player or the clock, and
 * returns the verdict. Several also write on success, so a match can replace the target or
 * evaluated ped that an earlier condition left there.
 */
#include "game/actiontree/conditions/SenseConditions.h"

#include <cmath>

#include "base/Timer.h"
#include "engine/actiontree/ConditionGroup.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/ai/ExclusionManager.h"
#include "game/ai/ObjectivePedLinks.h"
#include "game/ai/PlayerAwarenessMeter.h"
#include "game/ai/Stimulus.h"
#include "game/ai/StimulusBuffer.h"
#include "game/core/Pools.h"
#include "game/peds/Attitudes.h"
#include "game/world/HitRecord.h"
#include "game/peds/PlayerPed.h"
#include "game/progress/PlayerInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "game/weapons/PropAnim.h"
#include "game/world/World.h"

namespace {

// A row gives the member, its offset in the stored form and its type. Members start at 4 and take
// four bytes each, so these two end at 12, the number handed to AT_CONDITION_STATICS with this
// table below. Adding a row means raising that number as well.
const StoredField kNumAuthorityInPursuitFields[] = {
    AT_STORED_FIELD(ConditionNumAuthorityInPursuit, m_nCount, 4, S32),
    AT_STORED_FIELD(ConditionNumAuthorityInPursuit, m_nOperator, 8, S32),
};
const StoredField kIsStimulusPriorityFields[] = {
    AT_STORED_FIELD(ConditionIsStimulusPriority, m_nPriority, 4, S32),
    AT_STORED_FIELD(ConditionIsStimulusPriority, m_nOperator, 8, S32),
};
const StoredField kStealthBehaviorFields[] = {AT_STORED_FIELD(ConditionStealthBehavior, m_nBehaviour, 4, S32)};
const StoredField kIsPlayerNearbyFields[] = {AT_STORED_FIELD(ConditionIsPlayerNearby, m_fRadius, 4, F32)};
const StoredField kHearPlayerFootstepsFields[] = {AT_STORED_FIELD(ConditionHearPlayerFootsteps, m_nUnused, 4, S32)};
const StoredField kSpottedFields[] = {AT_STORED_FIELD(ConditionSpotted, m_nWatcherType, 4, S32)};
const StoredField kWantToBeStealthyFields[] = {AT_STORED_FIELD(ConditionWantToBeStealthy, m_fRadius, 4, F32)};
const StoredField kFactionNearFields[] = {AT_STORED_FIELD(ConditionFactionNear, m_fRadius, 4, F32)};
// Six members from 4 to 24, hence the 28 below. The flags are stored as whole S32 values, which is
// why Scan tests them with != 0.
const StoredField kFactionScanFields[] = {
    AT_STORED_FIELD(ConditionFactionScan, m_nAttitude, 4, S32),
    AT_STORED_FIELD(ConditionFactionScan, m_nOperator, 8, S32),
    AT_STORED_FIELD(ConditionFactionScan, m_bMustSee, 12, S32),
    AT_STORED_FIELD(ConditionFactionScan, m_bPlayers, 16, S32),
    AT_STORED_FIELD(ConditionFactionScan, m_bPlayersAllies, 20, S32),
    AT_STORED_FIELD(ConditionFactionScan, m_bSkipAttackRightsTaken, 24, S32),
};
const StoredField kStimulusRepeatedFields[] = {AT_STORED_FIELD(ConditionStimulusRepeated, m_nCount, 4, S32)};
const StoredField kHasNewAudibleStimulusFields[] = {
    AT_STORED_FIELD(ConditionHasNewAudibleStimulus, m_nThreshold, 4, S32)};
const StoredField kStimulusFields[] = {
    AT_STORED_FIELD(ConditionStimulus, m_nKind, 4, S32),
    AT_STORED_FIELD(ConditionStimulus, m_fDelay, 8, F32),
    AT_STORED_FIELD(ConditionStimulus, m_fStagger, 12, F32),
};
const StoredField kSensePlayerDurationFields[] = {AT_STORED_FIELD(ConditionSensePlayerDuration, m_fSeconds, 4, F32)};

// Accepts a null ped, so callers can pass the result of conditionpeds::Ped straight in. A stimulus
// that comes back therefore also proves that the ped exists, and callers rely on this when they
// use the ped after checking the stimulus alone.
CStimulus* CurrentStimulus(const CPed* ped) { return ped != nullptr ? ped->m_pCurrentStimulus : nullptr; }

// The current stimulus's subject or object becomes the ped's remembered
// entity; false when there is none.
bool RememberStimulusEntity(CPed* ped, RefPtr<CEntity> CStimulus::*party) {
    // The member pointer picks which party is read, so both entity conditions share this body. On
    // failure the entity remembered earlier stays in place.
    CStimulus* stimulus = CurrentStimulus(ped);
    CEntity* entity = stimulus != nullptr ? (stimulus->*party).Get() : nullptr;
    if (entity == nullptr) return false;
    ped->m_PedMemory.m_pRememberedEntity = entity;
    return true;
}

}  // namespace

AT_BARE_CONDITION_STATICS(ConditionIsIgnoreTruants);
AT_BARE_CONDITION_STATICS(ConditionHasLineOfSightToPlayer);
AT_BARE_CONDITION_STATICS(ConditionIsStealthMissionChar);
AT_BARE_CONDITION_STATICS(ConditionIsInFactionWithStimulusObject);
AT_BARE_CONDITION_STATICS(ConditionIsStimulusObject);
AT_BARE_CONDITION_STATICS(ConditionTargetStimulusEntityObject);
AT_BARE_CONDITION_STATICS(ConditionTargetStimulusEntitySubject);
AT_BARE_CONDITION_STATICS(ConditionTargetStimulusObject);
AT_BARE_CONDITION_STATICS(ConditionTargetStimulusSubject);
AT_BARE_CONDITION_STATICS(ConditionSenseTargetNow);
AT_BARE_CONDITION_STATICS(ConditionSenseAttacker);
AT_BARE_CONDITION_STATICS(ConditionSensePlayer);
AT_CONDITION_STATICS(ConditionNumAuthorityInPursuit, kNumAuthorityInPursuitFields, 12);
AT_CONDITION_STATICS(ConditionIsStimulusPriority, kIsStimulusPriorityFields, 12);
AT_CONDITION_STATICS(ConditionStealthBehavior, kStealthBehaviorFields, 8);
AT_CONDITION_STATICS(ConditionIsPlayerNearby, kIsPlayerNearbyFields, 8);
AT_CONDITION_STATICS(ConditionHearPlayerFootsteps, kHearPlayerFootstepsFields, 8);
AT_CONDITION_STATICS(ConditionSpotted, kSpottedFields, 8);
AT_CONDITION_STATICS(ConditionWantToBeStealthy, kWantToBeStealthyFields, 8);
AT_CONDITION_STATICS(ConditionFactionNear, kFactionNearFields, 8);
AT_CONDITION_STATICS(ConditionFactionScan, kFactionScanFields, 28);
AT_CONDITION_STATICS(ConditionStimulusRepeated, kStimulusRepeatedFields, 8);
AT_CONDITION_STATICS(ConditionHasNewAudibleStimulus, kHasNewAudibleStimulusFields, 8);
AT_CONDITION_STATICS(ConditionStimulus, kStimulusFields, 16);
AT_CONDITION_STATICS(ConditionSensePlayerDuration, kSensePlayerDurationFields, 8);

// Without members.

bool ConditionIsIgnoreTruants::Match(ActionContext* context) {
    // The attitude flag is global, so the answer is the same for any ped; the ped only has to
    // exist.
    return conditionpeds::Ped(context) != nullptr && CAttitudes::m_bGlobalAttitude_Ignore_Truants != 0;
}

bool ConditionHasLineOfSightToPlayer::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CPed* player = FindPlayerPed();
    if (ped == nullptr || player == nullptr) return false;
    CColPoint point;
    CEntity* hit = nullptr;
    // Peds are not among the kinds asked for, so a crowd standing between the two does not break
    // the line.
    const int kinds = CWorld::QUERY_BUILDINGS | CWorld::QUERY_VEHICLES | CWorld::QUERY_OBJECTS;
    // ProcessLineOfSight reports a hit, so the result is turned round: nothing struck means a
    // clear line. Just the two head positions go in, so which way the ped is facing plays no part.
    // The hit point and entity are required outputs that are not used afterwards.
    return !CWorld::ProcessLineOfSight(ped->m_PedSense.GetHeadPosition(), player->m_PedSense.GetHeadPosition(), point,
                                       hit, kinds, false, false);
}

bool ConditionIsStealthMissionChar::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && ped->m_bStealthMissionPed;
}

bool ConditionIsInFactionWithStimulusObject::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CStimulus* stimulus = CurrentStimulus(ped);
    if (stimulus == nullptr) return false;
    CPed* object = stimulus->GetPedObject();
    // A ped that is itself the object of its stimulus matches too, since its type equals its own.
    return object != nullptr && object->GetPedType() == ped->GetPedType();
}

bool ConditionIsStimulusObject::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CStimulus* stimulus = CurrentStimulus(ped);
    // The stimulus test has to come first: without it, a missing ped and a stimulus without an
    // object would compare as equal nulls.
    return stimulus != nullptr && stimulus->m_pObject.Get() == ped;
}

bool ConditionTargetStimulusEntityObject::Match(ActionContext* context) {
    // Takes an entity of whatever kind, where ConditionTargetStimulusObject needs a ped, and
    // leaves the target and the evaluated ped alone.
    return RememberStimulusEntity(conditionpeds::Ped(context), &CStimulus::m_pObject);
}

bool ConditionTargetStimulusEntitySubject::Match(ActionContext* context) {
    return RememberStimulusEntity(conditionpeds::Ped(context), &CStimulus::m_pSubject);
}

bool ConditionTargetStimulusObject::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CStimulus* stimulus = CurrentStimulus(ped);
    CPed* object = stimulus != nullptr ? stimulus->GetPedObject() : nullptr;
    // A ped can be the object of its own current stimulus; without the second test it would be
    // made its own target.
    if (object == nullptr || object == ped) return false;
    conditionpeds::SetTarget(ped, object);
    ped->m_PedMemory.SetEvaluatedPed(object);
    return true;
}

bool ConditionTargetStimulusSubject::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CStimulus* stimulus = CurrentStimulus(ped);
    CPed* subject = stimulus != nullptr ? stimulus->GetPedSubject() : nullptr;
    if (subject == nullptr) return false;
    conditionpeds::SetTarget(ped, subject, 3);
    ped->m_PedMemory.SetEvaluatedPed(subject);
    return true;
}

bool ConditionSenseTargetNow::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CPed* target = conditionpeds::TargetAsPed(ped);
    // The ped has no null test of its own here: a non-null target has to vouch for both. The
    // evaluated ped changes only when the target is in sight.
    if (target == nullptr || !ped->m_PedSense.OurPedCanSeeThisOneFast(target)) return false;
    ped->m_PedMemory.SetEvaluatedPed(target);
    return true;
}

bool ConditionSenseAttacker::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    HitRecord* record = ped != nullptr ? context->m_pHitRecord : nullptr;
    // Three things must hold: the record shows a hit, the hitter still exists, and the ped can see
    // him. A blow from someone out of sight gives false and keeps the previous evaluated ped.
    if (record == nullptr || !record->WasHit(0.0f)) return false;
    CPed* hitter = record->m_Hitter.Get();
    if (hitter == nullptr || !ped->m_PedSense.OurPedCanSeeThisOneFast(hitter)) return false;
    ped->m_PedMemory.SetEvaluatedPed(hitter);
    return true;
}

bool ConditionSensePlayer::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CPed* player = FindPlayerPed();
    if (ped == nullptr || player == nullptr || !ped->m_PedSense.CanSee(player)) return false;
    ped->m_PedMemory.SetEvaluatedPed(player);
    return true;
}

// With members.

bool ConditionNumAuthorityInPursuit::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || CPools::ms_pPedPool == nullptr) return false;
    int count = 0;
    for (int slot = 0; slot < CPools::ms_pPedPool->GetSize(); ++slot) {
        CPed* other = CPools::ms_pPedPool->GetSlot(slot);
        // The ped is known to be non-null, so an authority without a target cannot be counted by
        // accident. With two authorities after this ped and a third after someone else, the count
        // is 2.
        if (other != nullptr && other->IsAuthority() && conditionpeds::TargetAsPed(other) == ped) ++count;
    }
    // A count of zero is compared like any other, so whether an unpursued ped matches depends on
    // the stored operator.
    return Conditional::CompareInt(count, m_nCount, m_nOperator);
}

bool ConditionIsStimulusPriority::Match(ActionContext* context) {
    CStimulus* stimulus = CurrentStimulus(conditionpeds::Ped(context));
    if (stimulus == nullptr) return false;
    // Both sides go through float, which holds whole numbers exactly up to 16777216; beyond that,
    // neighbouring priorities could compare as equal.
    return Conditional::CompareFloat(static_cast<float>(stimulus->GetPriority()), static_cast<float>(m_nPriority),
                                     m_nOperator);
}

bool ConditionStealthBehavior::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && ped->m_nStealthBehaviour == m_nBehaviour;
}

bool ConditionIsPlayerNearby::Match(ActionContext* context) {
    // The context is tested here because its members are read directly, without
    // conditionpeds::Ped, so that the prop can stand in when there is no ped.
    if (context == nullptr) return false;
    const CEntity* from = context->m_Ped.Get();
    if (from == nullptr) from = context->m_PropAnim.Get();
    if (from == nullptr || FindPlayerEntity() == nullptr) return false;
    // Squares are compared, which saves a square root, and the edge counts as near. With the
    // default radius of 30 the limit is 900: offsets of 20 and 20 on the ground give 800 and pass,
    // but a further 15 of height makes 1025 and fails.
    return (from->GetPosition() - FindPlayerCoors()).MagnitudeSqr() <= m_fRadius * m_fRadius;
}

bool ConditionHearPlayerFootsteps::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CPed* player = FindPlayerPed();
    if (ped == nullptr || player == nullptr) return false;
    // The two points are raised by different amounts, so on level ground there is 1 unit of height
    // between them. Peds 3 apart measure about 3.16, and the audible range must exceed that.
    const CVector ear = ped->GetPosition() + CVector(0.0f, 0.0f, 2.0f);
    const CVector steps = FindPlayerCoors() + CVector(0.0f, 0.0f, 1.0f);
    // Written as a negated less-than so that a distance that is not a number also counts as
    // unheard. A range of 0 hears nothing.
    if (!((ear - steps).Magnitude() < PlayerAwarenessMeter::GetAudibleRange())) return false;
    ped->m_PedMemory.SetEvaluatedPed(player);
    return true;
}

bool ConditionSpotted::Match(ActionContext* context) { return IsSpotted(conditionpeds::Ped(context), m_nWatcherType); }

bool ConditionSpotted::IsSpotted(CPed* ped, WatcherTypeEnum type) {
    if (ped == nullptr) return false;
    // The player is asked directly and need not be in the ped's nearby list. The ped cannot count
    // as its own watcher, so this kind is false when the ped is the player.
    if (type == 2) {
        CPed* player = FindPlayerPed();
        return player != nullptr && player != ped && player->m_PedSense.CanSee(ped);
    }
    // The remaining kinds look no further than the nearby list; a watcher missing from it cannot
    // spot the ped, however clear the view.
    for (int i = 0; i < ped->GetNumNearbyPeds(); ++i) {
        CPed* watcher = ped->GetNearbyPed(i);
        if (watcher == nullptr || watcher == ped) continue;
        bool watches = false;
        // Decides only whether this watcher is of the wanted kind; sight is tested afterwards, for
        // those that qualify. A kind without a case leaves watches false, so an unknown value is
        // never spotted.
        switch (type) {
            case 0: watches = true; break;
            case 1: watches = watcher->m_bStealthMissionPed; break;
            case 3: watches = watcher->IsAuthority(); break;
            case 4: {
                const CPedModelInfo* model = watcher->GetPedModelInfo();
                watches = model != nullptr && model->IsFemale() && watcher->IsSchoolKid();
                break;
            }
            case 5: watches = watcher->GetPedType() != ped->GetPedType(); break;
            case 6: watches = watcher->GetPedType() == ped->GetPedType(); break;
            case 7: watches = watcher->IsInCombat() && conditionpeds::TargetAsPed(watcher) == ped; break;
            case 8: watches = watcher->m_bStealthMissionPed && watcher->m_nStealthBehaviour == 1; break;
            default: break;
        }
        // One seeing watcher is enough, while a qualifying one that cannot see the ped does not
        // end the search.
        if (watches && watcher->m_PedSense.CanSee(ped)) return true;
    }
    return false;
}

bool ConditionWantToBeStealthy::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    for (int i = 0; i < ped->GetNumNearbyPeds(); ++i) {
        CPed* other = ped->GetNearbyPed(i);
        // The comparison is strict, so the default radius of 0 can never match: no squared
        // distance lies below 0.
        if (other != nullptr && other->m_bStealthMissionPed && conditionpeds::GroundDistanceSqr(ped, other) < m_fRadius * m_fRadius)
            return true;
    }
    return false;
}

bool ConditionFactionNear::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    for (int i = 0; i < ped->GetNumNearbyPeds(); ++i) {
        CPed* other = ped->GetNearbyPed(i);
        // The first ped of the same type settles the answer, in range or not, and later ones are
        // not looked at. That makes it the nearest only as long as the nearby list runs from near
        // to far.
        if (other != nullptr && other->GetPedType() == ped->GetPedType())
            return conditionpeds::GroundDistanceSqr(ped, other) < m_fRadius * m_fRadius;
    }
    return false;
}

bool ConditionFactionScan::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || CPools::ms_pPedPool == nullptr) return false;
    // The strict pass goes first and the wider one is the fallback, so the player, ally and
    // attack-rights settings are preferences and not limits. With m_bPlayers set and no player
    // fitting, the second pass may still pick an ordinary ped. Authorities go straight to the
    // wider pass.
    CPed* found = ped->IsAuthority() ? nullptr : Scan(ped, true);
    if (found == nullptr) found = Scan(ped, false);
    if (found == nullptr) return false;
    conditionpeds::SetTarget(ped, found, 1);
    ped->m_PedMemory.SetEvaluatedPed(found);
    return true;
}

// An authority leaves a player be while he lies passed out or while he is
// made safe (the authorities may not pick him then).
static bool AuthorityLeavesAlone(const CPed& candidate) {
    // The cast gives null for a ped that is not a CPlayerPed, so ordinary peds are never left
    // alone on these grounds.
    const auto* player = dynamic_cast<const CPlayerPed*>(&candidate);
    return player != nullptr && (player->m_bPassedOut || !player->m_bAuthoritiesMayTarget);
}

// One pass over the pool, last slot first; the first pass adds the player,
// ally and attack-rights filters and measures a leader by its follower. A
// ped on its way out of the world (flagged for removal) is busy and passed
// over.
CPed* ConditionFactionScan::Scan(CPed* ped, bool firstPass) const {
    const bool authority = ped->IsAuthority();
    // Applies only while ObjectivePeds reports a running NIS and the searching ped may itself be
    // deleted; a searcher that may not be deleted still considers all creators.
    const bool sparingMissionPeds = ObjectivePeds().IsNISRunning() && ped->CanBeDeleted();
    const CPed* player = FindPlayerPed();
    // The first candidate to pass is returned, so slot order decides and not distance: if slots 3
    // and 40 both qualify, 40 is taken even when 3 stands closer.
    for (int slot = CPools::ms_pPedPool->GetSize() - 1; slot >= 0; --slot) {
        CPed* candidate = CPools::ms_pPedPool->GetSlot(slot);
        if (candidate == nullptr || candidate == ped || candidate->m_bIsRat || candidate->m_bIsDead) continue;
        if (candidate->GetFlag(EF_REMOVE)) continue;
        if (authority && (candidate->IsScenarioPed() || AuthorityLeavesAlone(*candidate))) continue;
        if (sparingMissionPeds && candidate->m_nCreatedBy == 2) continue;
        int attitudeType = candidate->GetPedType();
        if (firstPass) {
            if (candidate->IsPlayer() && player != nullptr && player->m_bInStealthProp) continue;
            const CPed* follower = candidate->m_PedAlly.m_pAllyFollower.Get();
            // In the strict pass a leader with a follower is judged by the follower's type, so the
            // same candidate can fail here and pass later under its own type, or the other way
            // round.
            if (candidate->m_PedAlly.IsAllyLeader() && follower != nullptr) attitudeType = follower->GetPedType();
            // With both flags at 0 nobody is filtered out; with both set, being the player or an
            // ally of the player is enough.
            if (m_bPlayers != 0 || m_bPlayersAllies != 0) {
                const bool wanted = (m_bPlayers != 0 && candidate->IsPlayer()) ||
                                    (m_bPlayersAllies != 0 && candidate->m_PedAlly.IsAllyOfPlayer());
                if (!wanted) continue;
            }
            if (m_bSkipAttackRightsTaken != 0 && candidate->m_PedCombat.IsAttackRightsTaken()) continue;
        }
        if (!Conditional::CompareInt(ped->GetAttitudeTo(attitudeType), m_nAttitude, m_nOperator)) continue;
        if (gExclusionManager.IsPointExcluded(ped, candidate->GetPosition(), false)) continue;
        // Sight comes last, so it is asked only for candidates that already fit in attitude and
        // position.
        if (m_bMustSee != 0 && !ped->m_PedSense.CanSee(candidate)) continue;
        return candidate;
    }
    return nullptr;
}

bool ConditionStimulusRepeated::Match(ActionContext* context) {
    CStimulus* stimulus = CurrentStimulus(conditionpeds::Ped(context));
    // Widening to 64 bits keeps a negative m_nCount negative. In an unsigned 32-bit comparison -1
    // would become 4294967295 and practically never be reached.
    return stimulus != nullptr && static_cast<int64_t>(stimulus->m_nRefreshCount) >= m_nCount;
}

bool ConditionHasNewAudibleStimulus::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    CStimulus* heard = CStimulusBuffer::GetLoudestNewStimulus(ped, m_nThreshold);
    if (heard == nullptr) return false;
    // Records the place only; the ped's current stimulus and target are not changed here.
    ped->m_vecHeardPosition = heard->m_vecLocation;
    return true;
}

bool ConditionStimulus::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CStimulus* stimulus = CurrentStimulus(ped);
    if (stimulus == nullptr || stimulus->m_nKind != m_nKind) return false;
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    if (stimulus->m_bFinished || stimulus->Obsolete(now)) return false;
    // Peds answer one stimulus spread over the stagger, each by its own
    // entity stagger value.
    const double stagger = std::trunc(1000.0 * static_cast<double>(m_fStagger));
    double offset = 0.0;
    // The bounds protect the remainder and the cast. A stagger under one millisecond truncates to
    // 0, and a remainder by 0 is undefined, as is casting a value beyond 32 bits. Outside the
    // bounds, negative values included, the offset stays 0.
    if (stagger > 0.0 && stagger < 4294967296.0)
        offset = static_cast<double>(ped->m_nRandomSeed % static_cast<uint32_t>(stagger));
    // Worked out in double, so a stimulus stamped later than now gets a negative age instead of
    // wrapping to a huge one.
    const double age = static_cast<double>(now) - static_cast<double>(stimulus->m_nTime);
    // With a delay of 2, a stagger of 1.5 and a seed of 4000, the offset is 4000 % 1500 = 1000, so
    // the ped matches once the stimulus is 3000 ms old. The offset runs from 0 to 1499 and stays
    // the same for a ped as long as its seed does.
    return age >= 1000.0 * static_cast<double>(m_fDelay) + offset;
}

bool ConditionSensePlayerDuration::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CPed* player = FindPlayerPed();
    if (ped == nullptr) return false;
    PedMemory& memory = ped->m_PedMemory;
    if (player == nullptr || !ped->m_PedSense.CanSee(player)) {
        // Zero means that no sighting is being timed. Losing the player throws away the time
        // gathered so far. The timer belongs to the ped and not to the condition, so several of
        // these conditions on one ped share a single start.
        memory.m_nSightTimer = 0;
        return false;
    }
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    // The first sighting only starts the clock and answers false, even for a duration of 0. Sight
    // is sampled when Match runs, so a break that falls between two calls goes unnoticed.
    if (memory.m_nSightTimer == 0) {
        memory.m_nSightTimer = now;
        return false;
    }
    // Strictly later: a start at 10000 with 2 seconds matches from 12001 on. The timer is not
    // cleared by a match, so the answer stays true while the player remains in sight.
    if (!(static_cast<double>(now) > static_cast<double>(memory.m_nSightTimer) + 1000.0 * m_fSeconds)) return false;
    memory.SetEvaluatedPed(player);
    return true;
}
