/*
 * Evaluates condition lists and describes the stored form of the group, print and play-time
 * conditions. AddCondition caches role and kind on the condition itself and notes joins; Match
 * then picks the plain walk or MatchWithMarkers. Both walks ask entries through Evaluate, and a
 * group condition leads back into Match for its nested list. One depth counter bounds both walks,
 * and a list met at the limit answers false.
 */
#include "engine/actiontree/ConditionGroup.h"

#include <iterator>
#include <typeinfo>

#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/detail/ConditionListWalk.h"
#include "engine/actiontree/registry/EngineTracks.h"

bool ConditionActionNodePlayTime::Match(ActionContext* context) {
    if (context == nullptr || context->m_pController == nullptr) return false;
    // The comparison has a tolerance: a node time 0.000005 below the value gives facts 3, whose
    // byte 0x35 has bit 5 set, so GreaterEqual already holds.
    return Conditional::CompareFloat(context->m_pController->m_fNodeTime, m_fValue, m_Operator);
}

namespace {
// Only the exact classes: a class derived from one of them may answer
// differently.
Condition::ListKind ListKindOf(const Condition& condition) {
    const std::type_info& type = typeid(condition);
    // These kinds replace the call to Match, so a change to Match in one of these classes must be
    // made here too.
    if (type == typeid(ConditionNOT) || type == typeid(ConditionOR) || type == typeid(ConditionPrint))
        return Condition::kListAlwaysTrue;
    if (type == typeid(ConditionFalse)) return Condition::kListAlwaysFalse;
    if (type == typeid(ConditionActionNodePlayTime)) return Condition::kListPlayTime;
    return Condition::kListByMatch;
}
}  // namespace

// Counts nested lists of either walk together; it is unsynchronized, so lists must be evaluated on
// one thread at a time.
int condition_walk::g_Depth = 0;

void ConditionGroup::AddCondition(Condition* condition) {
    if (condition == nullptr) return;
    // Asked once, so the answer must not change after the condition is added.
    const int logical = condition->GetLogical();
    condition->m_ListRole = logical == 0   ? Condition::kRoleOrdinary
                            : logical == 1 ? Condition::kRoleNot
                            : logical == 2 ? Condition::kRoleOr
                                           : Condition::kRoleOther;
    condition->m_ListKind = ListKindOf(*condition);
    if (condition->m_ListRole == Condition::kRoleOr || condition->m_ListRole == Condition::kRoleOther)
        m_bHasJoins = true;
    m_Conditions.PushBack(condition);
}

// Needs at least one entry, since the walk reads entry 0 unchecked; Match answers empty lists
// itself.
bool ConditionGroup::MatchInOrder(ActionContext* context) const { return condition_walk::MatchInOrder(*this, context); }

// For A OR B with A true, B still runs but its answer is dropped, and the result stays true. With
// A false, the walk jumps from A to B, which then decides. A failed entry not directly followed by
// an OR ends the walk with false.
bool ConditionGroup::MatchWithMarkers(ActionContext* context) const {
    using condition_walk::Evaluate;
    if (condition_walk::g_Depth >= condition_walk::kMaxDepth) return false;
    condition_walk::DepthGuard guard;
    const uint32_t n = m_Conditions.GetSize();
    bool result = true;
    unsigned previousRole = Condition::kRoleOrdinary;
    bool skipping = false;
    uint32_t i = 0;
    while (i < n) {
        Condition* condition = m_Conditions[i];
        // Every visited condition runs, also while skipping: conditions may
        // have effects (the weighted-random draw).
        bool m = Evaluate(condition, context);
        if (!skipping) {
            if (previousRole == Condition::kRoleOrdinary)
                result = m;
            else if (previousRole == Condition::kRoleNot)
                result = !m;
            else if (previousRole == Condition::kRoleOr)
                skipping = true;
        }
        previousRole = condition->m_ListRole;
        // In A OR B OR C with A true, the second OR ends the skipping and C starts it again, so
        // A's result stands.
        if (skipping && previousRole != Condition::kRoleOrdinary) {
            skipping = false;
            i += 1;
        } else if (!result) {
            // A failed left side of an OR: the marker is passed over.
            if (i + 1 < n && m_Conditions[i + 1]->m_ListRole == Condition::kRoleOr)
                i += 2;
            else
                break;
        } else {
            i += 1;
        }
    }
    return result;
}

namespace Conditional {

// Indexed by the Operators values, so both must keep the same order.
const char* const m_ConditionalStringName[6] = {"==", "!=", "<", ">", "<=", ">="};

}  // namespace Conditional

namespace {
const StoredField kGroupFields[] = {
    MF_CAT_CONDITION_FIELDS_ConditionGroupCondition(AT_STORED_LIST_FIELD, ConditionGroupCondition)};
const StoredField kPrintFields[] = {MF_CAT_CONDITION_FIELDS_ConditionPrint(AT_STORED_LIST_FIELD, ConditionPrint)};
const StoredField kPlayTimeFields[] = {
    MF_CAT_CONDITION_FIELDS_ConditionActionNodePlayTime(AT_STORED_LIST_FIELD, ConditionActionNodePlayTime)};
}  // namespace

ActionTreeName ConditionGroupCondition::m_MembersClassName("ConditionGroupCondition");
const StoredLayout ConditionGroupCondition::s_StoredLayout = {
    &Condition::s_StoredLayout, kGroupFields, std::size(kGroupFields),
    formats::CatImageSize(formats::kCatFields_ConditionGroupCondition)};
ActionTreeName ConditionPrint::m_MembersClassName("ConditionPrint");
const StoredLayout ConditionPrint::s_StoredLayout = {&Condition::s_StoredLayout, kPrintFields, std::size(kPrintFields),
                                                     formats::CatImageSize(formats::kCatFields_ConditionPrint)};
ActionTreeName ConditionActionNodePlayTime::m_MembersClassName("ConditionActionNodePlayTime");
const StoredLayout ConditionActionNodePlayTime::s_StoredLayout = {
    &Condition::s_StoredLayout, kPlayTimeFields, std::size(kPlayTimeFields),
    formats::CatImageSize(formats::kCatFields_ConditionActionNodePlayTime)};

// A nested list acts like brackets: it counts as one entry outside, and its OR markers do not
// reach the outer list.
bool ConditionGroupCondition::Match(ActionContext* context) { return m_pGroup ? m_pGroup->Match(context) : true; }

