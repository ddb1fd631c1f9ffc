/*
 * Decides whether a list of conditions holds, as one truth value. ConditionGroup::Match walks the
 * list, either as a plain "all must match" or, with markers, by the m_ListRole of the condition
 * just visited. ConditionGroupCondition puts a group inside a group, so Match can re-enter itself,
 * and s_MatchDepth counts those levels across all groups.
 */
#include "actiontree/ConditionGroup.h"

#include "actiontree/ActionContext.h"
#include "actiontree/ActionController.h"

namespace {
// Lists nest through group conditions; a stored tree whose groups contain
// themselves must not recurse without end, so nesting is bounded.
int s_MatchDepth = 0;
constexpr int kMaxMatchDepth = 64;

// Ties the count to scope, so every early return in Match restores it.
struct DepthGuard {
    DepthGuard() { ++s_MatchDepth; }
    ~DepthGuard() { --s_MatchDepth; }
};
}  // namespace

bool ConditionGroup::Match(ActionContext* context) const {
    const uint32_t n = m_Conditions.GetSize();
    // An empty group matches, and this comes before the depth test, so it does so at any depth.
    if (n == 0) return true;
    // With 64 groups already open, the next one fails instead of recursing.
    if (s_MatchDepth >= kMaxMatchDepth) return false;
    DepthGuard guard;
    if (!m_bHasMarkers) {
        for (uint32_t i = 0; i < n; ++i)
            if (!m_Conditions[i]->Match(context)) return false;
        return true;
    }
    if (n == 1) return m_Conditions[0]->Match(context);

    bool result = true;
    int previousRole = 0;
    bool skipping = false;
    uint32_t i = 0;
    while (i < n) {
        Condition* condition = m_Conditions[i];
        // Every visited condition runs, also while skipping: conditions may
        // have effects (the weighted-random draw).
        bool m = condition->Match(context);
        // A role acts on the condition after it: 1 inverts that result, 2 makes it an alternative.
        // Reaching an alternative here means the part before it held, so result stays true while
        // the rest is only run.
        if (!skipping) {
            if (previousRole == 0)
                result = m;
            else if (previousRole == 1)
                result = !m;
            else if (previousRole == 2)
                skipping = true;
        }
        previousRole = condition->m_ListRole;
        if (skipping && previousRole != 0) {
            skipping = false;
            i += 1;
        } else if (!result) {
            // On failure, jump past a following role 2 marker to its alternative. For A, marker, B
            // with A false, i goes from 0 to 2 and B decides; without a marker the group fails.
            if (i + 1 < n && m_Conditions[i + 1]->m_ListRole == 2)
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

const char* const m_ConditionalStringName[6] = {"==", "!=", "<", ">", "<=", ">="};

}  // namespace Conditional

namespace {
const StoredField kGroupFields[] = {AT_STORED_FIELD(ConditionGroupCondition, m_pGroup, 4, Group)};
const StoredField kPrintFields[] = {AT_STORED_FIELD(ConditionPrint, m_Text, 4, String)};
const StoredField kPlayTimeFields[] = {
    AT_STORED_FIELD(ConditionActionNodePlayTime, m_fValue, 4, F32),
    AT_STORED_FIELD(ConditionActionNodePlayTime, m_Operator, 8, S32),
};
}  // namespace

ActionTreeName ConditionGroupCondition::m_MembersClassName("ConditionGroupCondition");
const StoredLayout ConditionGroupCondition::s_StoredLayout = {&Condition::s_StoredLayout, kGroupFields, 1, 8};
ActionTreeName ConditionPrint::m_MembersClassName("ConditionPrint");
const StoredLayout ConditionPrint::s_StoredLayout = {&Condition::s_StoredLayout, kPrintFields, 1, 8};
ActionTreeName ConditionActionNodePlayTime::m_MembersClassName("ConditionActionNodePlayTime");
// The 2 must equal the number of entries in kPlayTimeFields.
const StoredLayout ConditionActionNodePlayTime::s_StoredLayout = {&Condition::s_StoredLayout, kPlayTimeFields, 2,
                                                                  12};

// A condition without a group counts as matched.
bool ConditionGroupCondition::Match(ActionContext* context) { return m_pGroup ? m_pGroup->Match(context) : true; }

bool ConditionActionNodePlayTime::Match(ActionContext* context) {
    if (context == nullptr || context->m_pController == nullptr) return false;
    return Conditional::CompareFloat(context->m_pController->m_fNodeTime, m_fValue, m_Operator);
}
