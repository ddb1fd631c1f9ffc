/*
 * Answers yes-or-no questions about an AI ped's assignments for the action tree, in several cases
 * changing the ped while answering. Match gets its ped from the context, and the field tables near
 * the top tie tunable members to offsets in the stored record. Some conditions use what others
 * left behind: the dock searches fill m_pDockLocation, ConditionObjective fills the ped's memory,
 * and CanPathToEntityCond picks its goal from that memory. The order in which a tree asks these
 * questions can therefore change the answers.
 */
#include "game/actiontree/conditions/AIConditions.h"

#include "base/Random.h"
#include "engine/actiontree/ConditionGroup.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/ai/AttackObjectives.h"
#include "game/ai/DockManager.h"
#include "game/ai/Docker.h"
#include "game/ai/nav/NavigablePathFinder.h"
#include "game/ai/POIManager.h"
#include "game/ai/PathObjectives.h"
#include "game/ai/PedGroup.h"
#include "game/peds/PedPlacement.h"
#include "game/streaming/PedModelInfo.h"
#include "game/world/World.h"

namespace {

const StoredField kPOIClearOfPedsFields[] = {AT_STORED_FIELD(ConditionPOIClearOfPeds, m_fDistance, 4, F32)};
const StoredField kInGuardRadiusFields[] = {AT_STORED_FIELD(ConditionInGuardRadius, m_fRadius, 4, F32)};
const StoredField kNearbyFleeDockLocationFields[] = {
    AT_STORED_FIELD(ConditionNearbyFleeDockLocation, m_fRadius, 4, F32)};
const StoredField kSizeOfGroupFields[] = {
    AT_STORED_FIELD(ConditionSizeOfGroup, m_nSize, 4, S32),
    AT_STORED_FIELD(ConditionSizeOfGroup, m_nOperator, 8, S32),
};
const StoredField kObjectiveOfTypeFields[] = {AT_STORED_FIELD(ConditionObjectiveOfType, m_nKind, 4, S32)};
const StoredField kObjectiveFields[] = {AT_STORED_FIELD(ConditionObjective, m_nKind, 4, S32)};
const StoredField kNeedsToDiveFields[] = {AT_STORED_FIELD(ConditionNeedsToDive, m_bDiveTypeZero, 4, S32)};
const StoredField kHavePOIOfTypeFields[] = {AT_STORED_FIELD(ConditionHavePOIOfType, m_nType, 4, S32)};
const StoredField kAcquirePOIFields[] = {AT_STORED_FIELD(ConditionAcquirePOI, m_fRadius, 4, F32)};
const StoredField kCanPathToEntityFields[] = {
    AT_STORED_FIELD(CanPathToEntityCond, m_bSecondMode, 4, S32),
    AT_STORED_FIELD(CanPathToEntityCond, m_nUnused, 8, S32),
};

// The kind of the ped's point of interest; 0 without one.
int POIType(const CPed* ped) { return ped->m_pCurrentPOI != nullptr ? POIManager::GetPOIType(ped->m_pCurrentPOI) : 0; }

}  // namespace

AT_BARE_CONDITION_STATICS(ConditionIsInsideTether);
AT_BARE_CONDITION_STATICS(ConditionIsTethered);
AT_BARE_CONDITION_STATICS(ConditionIsGuarding);
AT_BARE_CONDITION_STATICS(ConditionIsTandemHelper);
AT_BARE_CONDITION_STATICS(ConditionFindTandemHelper);
AT_BARE_CONDITION_STATICS(ConditionNearbyDockLocation);
AT_BARE_CONDITION_STATICS(ConditionHavePath);
AT_BARE_CONDITION_STATICS(ConditionHaveDynamicPOI);
AT_BARE_CONDITION_STATICS(ConditionHavePOI);
AT_BARE_CONDITION_STATICS(ConditionIsScriptedAmbient);
AT_BARE_CONDITION_STATICS(ConditionIsSpectator);
AT_BARE_CONDITION_STATICS(ConditionIsHangingOut);
AT_BARE_CONDITION_STATICS(ConditionHasCompletedScenarioObj);
AT_BARE_CONDITION_STATICS(ConditionIsScenarioPed);
AT_BARE_CONDITION_STATICS(ConditionIsMissionSpecific);
// The last number is where the stored record ends: one four-byte field at offset 4 gives 8, and
// two at 4 and 8 give 12. A field added to a table must raise it to match.
AT_CONDITION_STATICS(ConditionPOIClearOfPeds, kPOIClearOfPedsFields, 8);
AT_CONDITION_STATICS(ConditionInGuardRadius, kInGuardRadiusFields, 8);
AT_CONDITION_STATICS(ConditionNearbyFleeDockLocation, kNearbyFleeDockLocationFields, 8);
AT_CONDITION_STATICS(ConditionSizeOfGroup, kSizeOfGroupFields, 12);
AT_CONDITION_STATICS(ConditionObjectiveOfType, kObjectiveOfTypeFields, 8);
AT_CONDITION_STATICS(ConditionObjective, kObjectiveFields, 8);
AT_CONDITION_STATICS(ConditionNeedsToDive, kNeedsToDiveFields, 8);
AT_CONDITION_STATICS(ConditionHavePOIOfType, kHavePOIOfTypeFields, 8);
AT_CONDITION_STATICS(ConditionAcquirePOI, kAcquirePOIFields, 8);
AT_CONDITION_STATICS(CanPathToEntityCond, kCanPathToEntityFields, 12);

// Tethers and guards.

bool ConditionIsInsideTether::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && ped->m_PedTether.IsInsideTether(0.0f);
}

bool ConditionIsTethered::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && ped->m_PedTether.IsTethered();
}

bool ConditionIsGuarding::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && ped->m_pGuardedPed.Get() != nullptr;
}

bool ConditionInGuardRadius::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CPed* guarded = ped != nullptr ? ped->m_pGuardedPed.Get() : nullptr;
    // A result of zero passes as well, so a ped standing exactly at the radius still counts as
    // inside.
    return guarded != nullptr && CompareDistance2D(ped->GetPosition(), guarded->GetPosition(), m_fRadius) <= 0.0f;
}

// Tandem attackers: the leader's helper is m_pHelper, the helper's leader
// m_pHelping.

bool ConditionIsTandemHelper::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CPed* leader = ped != nullptr ? ped->m_PedCombat.m_pHelping.Get() : nullptr;
    if (leader == nullptr) return false;
    // A leader that let its helper go releases this ped, after one more yes.
    if (leader->m_PedCombat.m_pHelper.Get() == nullptr) ped->m_PedCombat.m_pHelping = nullptr;
    return true;
}

// Pairs the ped with the nearest suitable attacker of the same target. Finding one writes both
// ends of the link, so ConditionIsTandemHelper then answers yes for the chosen ped.
bool ConditionFindTandemHelper::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    const CPed* helper = ped->m_PedCombat.m_pHelper.Get();
    // A living helper is kept without a new search, so repeated evaluation does not reshuffle the
    // pair. A dead one falls through and is replaced only if the search below finds somebody.
    if (helper != nullptr && !helper->m_bIsDead) return true;
    CEntity* target = ped->GetTarget();
    CPed* best = nullptr;
    float bestDistance = 0.0f;
    for (int i = 0; i < ped->GetNumNearbyPeds(); ++i) {
        CPed* candidate = ped->GetNearbyPed(i);
        if (candidate == nullptr || candidate == ped) continue;
        // A ped of another type is still eligible when it is an ally.
        if (candidate->GetPedType() != ped->GetPedType() && !candidate->m_PedAlly.IsAlly(ped)) continue;
        const CPedModelInfo* model = candidate->GetPedModelInfo();
        if (model != nullptr && model->IsFemale()) continue;
        if (!(candidate->m_fHealth > 0.0f) || candidate->IsDog() || candidate->m_bIsRat) continue;
        if (candidate->GetTarget() != target) continue;
        Objective* objective = candidate->m_ObjectiveQueue.GetCurrentObjective();
        // Sharing the target is not enough; the candidate must be attacking as its current
        // objective, not merely have an attack waiting behind another one.
        if (objective == nullptr || objective->GetKind() != kObjectiveAttackPed) continue;
        const float distance = conditionpeds::GroundDistanceSqr(ped, candidate);
        // Squared distances rank the same as real ones. The strict comparison keeps the earlier
        // ped on a tie: with 9, 4 and 4 the second one stays.
        if (best == nullptr || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    if (best == nullptr) return false;
    best->m_PedCombat.m_pHelping = ped;
    ped->m_PedCombat.m_pHelper = best;
    return true;
}

// Docks.

bool ConditionNearbyDockLocation::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    if (CDockLocation* held = ped->m_pDockLocation) {
        // A dock once taken is kept only while its docker still has it, works
        // and would send this ped there from where it stands: otherwise a
        // ped that sat out the midday on the square's bench would, on the
        // Gullhouse's step, walk back to the bench and fade out there, and
        // one whose docker its script deleted would follow a freed record.
        if (CDockManager::ValidDockLocation(held)) {
            // The owner is read without a null check, so this must stay behind the validity test
            // above.
            const CDocker* owner = held->m_pDocker;
            if (held->SuitableForPed(ped, owner->m_fMinRange, owner->m_fMaxRange, owner->HasFlag(CDocker::kHeightCheck),
                                     owner->HasFlag(CDocker::kFacingCheck)))
                return true;
        }
        // Dropping the old dock does not end the call: the search below may hand the ped a new one
        // straight away.
        ped->m_pDockLocation = nullptr;
    }
    CDockLocation* location = CDockManager::GetRandomActiveNearbyDockLocation(ped);
    const CDocker* docker = location != nullptr ? location->m_pDocker : nullptr;
    if (docker == nullptr) return false;
    // Scales the random number to a percentage; the 64-bit type keeps the product from
    // overflowing. A random value of 1073741824 becomes 50, which passes when the docker's chance
    // is 50 or more.
    const int64_t draw = static_cast<int64_t>(base::Random()) * 100 / 2147483648LL;
    if (draw > docker->m_nChanceToDock) return false;
    ped->m_pDockLocation = location;
    return true;
}

bool ConditionNearbyFleeDockLocation::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    float distance = 0.0f;
    CDockLocation* location = CDockManager::GetClosestFleeDockLocation(ped, distance);
    // The search reports the distance through its second argument, which is read only once a
    // location was found. A dock exactly at the radius is refused, and a refusal leaves the ped's
    // present dock as it was.
    if (location == nullptr || !(distance < m_fRadius)) return false;
    ped->m_pDockLocation = location;
    return true;
}

// Points of interest, groups and scenarios.

bool ConditionHaveDynamicPOI::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && POIManager::FindDynamicPOIByPed(ped) != nullptr;
}

// Belonging to a group is enough here, so this can be true while the conditions that ask for a
// particular type all fail.
bool ConditionHavePOI::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && (ped->m_pCurrentPOI != nullptr || ped->m_pPedGroup != nullptr);
}

bool ConditionIsScriptedAmbient::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || ped->m_pCurrentPOI == nullptr) return false;
    const int type = POIType(ped);
    // Both ends are included. Types 1 and 2 are left out because ConditionIsSpectator and
    // ConditionIsHangingOut answer for them.
    return type >= 3 && type <= 15;
}

bool ConditionIsSpectator::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && ped->m_pCurrentPOI != nullptr && POIType(ped) == 1;
}

bool ConditionIsHangingOut::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && ped->m_pCurrentPOI != nullptr && POIType(ped) == 2;
}

bool ConditionHavePOIOfType::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    // The null test matters: POIType gives 0 for a ped without a point of interest, which would
    // otherwise match a stored type of 0.
    return ped != nullptr && ped->m_pCurrentPOI != nullptr && POIType(ped) == m_nType;
}

bool ConditionAcquirePOI::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && POIManager::AddPedToNearestStaticPOI(ped, m_fRadius);
}

bool ConditionPOIClearOfPeds::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    // With no point of interest there is nothing to be blocked, so the answer is yes.
    if (ped->m_pCurrentPOI == nullptr) return true;
    const CVector spot = POIManager::GetPOIPosition(ped->m_pCurrentPOI);
    const CVector& at = ped->GetPosition();
    // From this far away the spot counts as clear without any world query. Both sides are squared
    // to avoid a root: with a distance of 2, an offset of 1.5 by 1.5 gives 4.5 against 4 and
    // returns here.
    if ((spot - at).Magnitude2DSqr() >= m_fDistance * m_fDistance) return true;
    CColPoint point;
    CEntity* hit = nullptr;
    // The line starts above the ped's own ground position at a fixed height of 1.0, not at the
    // ped's height. Hitting the ped itself is ignored, since the line begins where it stands.
    if (CWorld::ProcessLineOfSight(CVector(at.x, at.y, 1.0f), spot, point, hit, CWorld::QUERY_PEDS, false, false) &&
        hit != nullptr && hit != ped)
        return false;
    CEntity* blocker = nullptr;
    // The ped may already occupy its own spot, so a failed placement test still passes when the
    // ped is the blocker.
    return CPedPlacement::IsPositionClearForPed(spot, 0.25f, 1, &blocker) || blocker == ped;
}

bool ConditionSizeOfGroup::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    const auto* group = static_cast<const CPedGroup*>(ped->m_pPedGroup);
    // A ped without a group is compared as size 0 instead of failing outright, so some operators
    // can still answer yes.
    return Conditional::CompareInt(group != nullptr ? group->GetCurrentSize() : 0, m_nSize, m_nOperator);
}

bool ConditionHasCompletedScenarioObj::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    // The flag alone does not suffice: it needs a nonzero word beside it, or a ped that belongs to
    // a scenario.
    return ped != nullptr && ped->m_nScenarioObjFlag != 0 && (ped->m_nScenarioObjWord != 0 || ped->IsScenarioPed());
}

bool ConditionIsScenarioPed::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && ped->IsScenarioPed();
}

bool ConditionIsMissionSpecific::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && ped->m_nCreatedBy == 2;
}

// Objectives, paths and dives.

bool ConditionHavePath::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    Objective* objective = ped->m_ObjectiveQueue.GetCurrentObjective();
    // Only the current objective is asked, and only these two kinds carry a path this condition
    // knows. Any other kind, or no objective, means no path.
    if (auto* follow = ObjectiveCast<FollowPathObjective>(objective)) return follow->m_PathInfo.IsValid();
    if (auto* flee = ObjectiveCast<FleeOnPathOnBikeObjective>(objective)) return flee->m_PathInfo.IsValid();
    return false;
}

bool ConditionObjectiveOfType::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && ped->m_ObjectiveQueue.FindObjectiveOfType(static_cast<ObjectiveEnum>(m_nKind)) != nullptr;
}

bool ConditionObjective::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    Objective* objective = ped != nullptr ? ped->m_ObjectiveQueue.GetCurrentObjective() : nullptr;
    if (objective == nullptr || objective->GetKind() != m_nKind) return false;
    // The kind decides which class the objective is cast to, so a case must name a class that
    // really fits its kind. Kinds without a case still answer yes but leave the memory unchanged.
    switch (objective->GetKind()) {
        case kObjectiveAttackPed:
        case kObjectiveCover:
            ped->m_PedMemory.SetEvaluatedPed(static_cast<AttackPedObjective*>(objective)->GetTarget());
            break;
        case kObjectiveBreakProp:
            ped->m_PedMemory.m_pRememberedEntity = static_cast<BreakPropObjective*>(objective)->GetProp();
            break;
        default: break;
    }
    return true;
}

bool ConditionNeedsToDive::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || ped->m_nDiveState <= 0 || ped->m_pDiveVehicle == nullptr) return false;
    // A field of 0 asks for a dive type other than 0, and a nonzero field asks for type 0. With
    // type 2 and field 0 both sides are true and it matches; with type 2 and field 1 they differ.
    return (ped->GetDiveType() != 0) == (m_bDiveTypeZero == 0);
}

bool CanPathToEntityCond::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    // The remembered entity comes first, and the evaluated ped is used only when that is empty.
    // ConditionObjective can fill either one.
    const CEntity* goal = ped->m_PedMemory.m_pRememberedEntity.Get();
    if (goal == nullptr) goal = ped->m_PedMemory.GetEvaluatedPed();
    if (goal == nullptr) return false;
    return NPathFinding::CNavigablePathFinder::CanGetToTarget(ped->GetPosition(), goal->GetPosition(),
                                                             m_bSecondMode != 0 ? 3 : 2, nullptr, 0.3f);
}
