/*
 * Lets a tree run its tests on someone other than the owner, and adds a random test and a frame
 * interval. The group conditions share one path: find the other party from the context, get that
 * party's own ActionContext and match the nested group on it. A missing link answers false, except
 * that the own-ped condition accepts a prop. The random test can leave its number in the context's
 * slots, so there the order in which conditions run matters.
 */
#include "game/actiontree/conditions/ConditionFrame.h"
#include "game/actiontree/conditions/ConditionPeds.h"

#include <cmath>
#include <iterator>

#include "base/Random.h"
#include "base/SayOnce.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "game/peds/Ped.h"
#include "game/weapons/TargetingSystem.h"

namespace condition_frame {

float s_verticalGrappleThreshold = std::cos(3.14159265f / 4.0f);

// A prop in the context decides alone: its record is returned even when null, with no fall back on
// the ped's.
HitRecord* HitRecordOf(ActionContext* context) {
    if (context == nullptr) return nullptr;
    if (context->m_PropAnim != nullptr) return context->m_pHitRecord;
    CPed* ped = context->m_Ped;
    return ped != nullptr ? ped->GetHitRecord() : nullptr;
}

bool TaskControllerBusy(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    ActionController* controller = ped->GetTaskController();
    return controller != nullptr && controller->IsPlaying("Controller", true, true);
}

bool MatchOnEntity(CEntity* entity, ConditionGroup* group) {
    if (entity == nullptr || group == nullptr) return false;
    ActionContext* other = entity->GetContext();
    return other != nullptr && group->Match(other);
}

// The range is half open: with a count of 3, indices 0 to 2 pass, while -1 and 3 are reported.
bool IndexInRange(int32_t index, int32_t count, std::atomic<bool>& said, const char* message) {
    if (index >= 0 && index < count) return true;
    SayOnce(said, message);
    return false;
}

}  // namespace condition_frame

using condition_frame::MatchOnEntity;

namespace {

// The group reference at 4 belongs to the base's layout, so the class's own field starts at 8.
const StoredField kTargetGroupFields[] = {
    AT_STORED_FIELD(ConditionTargetConditionGroup, m_bUseGrappleTarget, 8, S32)};
const StoredField kRandomFields[] = {
    AT_STORED_FIELD(ConditionRandom, m_fValue, 4, F32),
    AT_STORED_FIELD(ConditionRandom, m_Operator, 8, S32),
    AT_STORED_FIELD(ConditionRandom, m_bFailInController, 12, S32),
    AT_STORED_FIELD(ConditionRandom, m_bDrawSlot, 16, S32),
    AT_STORED_FIELD(ConditionRandom, m_bTestSlot, 20, S32),
    AT_STORED_FIELD(ConditionRandom, m_Slot, 24, S32),
};
const StoredField kIntervalFields[] = {AT_STORED_FIELD(ConditionInterval, m_Interval, 4, S32)};

std::atomic<bool> s_SaidRandomSlot{false};

}  // namespace

// The group conditions keep the group reference of their base's layout.
#define MF_GROUP_STATICS(Class) AT_DERIVED_CONDITION_STATICS(Class, ConditionGroupCondition, nullptr, 0, 8)
MF_GROUP_STATICS(ConditionAttackerConditionGroup);
MF_GROUP_STATICS(ConditionAIConditionGroup);
MF_GROUP_STATICS(ConditionPedConditionGroup);
MF_GROUP_STATICS(ConditionFocusConditionGroup);
MF_GROUP_STATICS(ConditionAllyFollowerConditionGroup);
MF_GROUP_STATICS(ConditionAllyLeaderConditionGroup);
#undef MF_GROUP_STATICS

AT_DERIVED_CONDITION_STATICS(ConditionTargetConditionGroup, ConditionGroupCondition, kTargetGroupFields,
                             std::size(kTargetGroupFields), 12);
AT_CONDITION_STATICS(ConditionRandom, kRandomFields, 28);
AT_CONDITION_STATICS(ConditionInterval, kIntervalFields, 8);

bool ConditionAttackerConditionGroup::Match(ActionContext* context) {
    HitRecord* record = condition_frame::HitRecordOf(context);
    return record != nullptr && MatchOnEntity(record->m_Hitter.Get(), m_pGroup);
}

// The other context comes from the task controller and not from an entity, so MatchOnEntity does
// not fit and its null checks are repeated here.
bool ConditionAIConditionGroup::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || m_pGroup == nullptr) return false;
    ActionController* tasks = ped->GetTaskController();
    ActionContext* other = tasks != nullptr ? tasks->GetContext() : nullptr;
    return other != nullptr && m_pGroup->Match(other);
}

bool ConditionPedConditionGroup::Match(ActionContext* context) {
    if (context == nullptr) return false;
    CPed* ped = context->m_Ped;
    ActionContext* own = ped != nullptr ? ped->GetContext() : nullptr;
    // Without a ped context the group is not consulted: a prop answers true even when m_pGroup is
    // null.
    if (own == nullptr) return context->m_PropAnim != nullptr;
    return m_pGroup != nullptr && m_pGroup->Match(own);
}

bool ConditionFocusConditionGroup::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && MatchOnEntity(ped->m_PedMemory.GetFocusPed(), m_pGroup);
}

bool ConditionAllyFollowerConditionGroup::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && MatchOnEntity(ped->m_PedAlly.m_pAllyFollower.Get(), m_pGroup);
}

bool ConditionAllyLeaderConditionGroup::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    // A ped that follows no one has no leader to ask.
    if (ped == nullptr || !ped->m_PedAlly.IsAllyFollower()) return false;
    return MatchOnEntity(ped->m_PedAlly.GetAllyMasterLeader(), m_pGroup);
}

bool ConditionTargetConditionGroup::Match(ActionContext* context) {
    if (context == nullptr || m_pGroup == nullptr) return false;
    CEntity* target = nullptr;
    if (context->m_PropAnim != nullptr) {
        // The hitter is a prop's sole candidate; without one the answer is false.
        HitRecord* record = context->m_pHitRecord;
        target = record != nullptr ? record->m_Hitter.Get() : nullptr;
    } else if (CPed* ped = context->m_Ped) {
        // A grapple target that is found ends the search; when there is none, the ordinary target
        // is tried.
        if (m_bUseGrappleTarget != 0) target = ped->GetGrappleTarget();
        if (target == nullptr) {
            target = ped->GetTarget();
            if (target == nullptr && ped->GetTargetingSystem() != nullptr)
                target = ped->GetTargetingSystem()->GetBestTarget();
            // The type check follows both lookups, so a current target that is no ped makes the
            // answer false instead of giving way to the best target. conditionpeds::TargetPed
            // differs here: it does move on to the best target.
            if (target != nullptr && target->GetType() != ENTITY_TYPE_PED) target = nullptr;
        }
    }
    ActionContext* other = target != nullptr ? target->GetContext() : nullptr;
    if (other == nullptr) return false;
    // Conditions of the nested list that look at the node under test must
    // not see the node of whatever the target happens to be matching.
    other->m_pNodeUnderTest = nullptr;
    return m_pGroup->Match(other);
}

bool ConditionRandom::Match(ActionContext* context) {
    if (context == nullptr) return false;
    // Tested before any draw, so a busy task controller leaves the slot's earlier number
    // untouched.
    if (m_bFailInController != 0 && condition_frame::TaskControllerBusy(context)) return false;
    const bool usesSlot = m_bDrawSlot != 0 || m_bTestSlot != 0;
    // The index matters only when a slot is drawn or tested; with both flags zero a stray m_Slot
    // is ignored.
    if (usesSlot && !condition_frame::IndexInRange(m_Slot, 3, s_SaidRandomSlot,
                                                   "Random: a random slot outside 0..2 answers false"))
        return false;
    // The number stays in the context, so a later Random with only m_bTestSlot set can compare the
    // same draw with another value. Drawing without testing still compares the ped's
    // m_fRandomPhase below.
    if (m_bDrawSlot != 0) context->m_RandomSlots[m_Slot] = base::RandomReal();
    float measured;
    if (m_bTestSlot != 0) {
        measured = context->m_RandomSlots[m_Slot];
    } else {
        CPed* ped = context->m_Ped;
        if (ped == nullptr) return false;
        measured = ped->m_fRandomPhase;
    }
    return Conditional::CompareFloat(measured, m_fValue, m_Operator);
}

bool ConditionInterval::Match(ActionContext* context) {
    // Below 1 is no interval at all; every frame qualifies.
    if (m_Interval < 1) return true;
    if (CPed* ped = conditionpeds::Ped(context)) return ped->CheckInterval(m_Interval);
    // Without a ped the global frame counter decides: an interval of 32 passes on frames 0, 32, 64
    // and so on. The check at the top rules out a zero divisor here, and a negative value becoming
    // a huge one in the cast.
    return CTimer::m_FrameCounter % static_cast<uint32_t>(m_Interval) == 0;
}
