#pragma once
// The walk of a condition list, shared by the list itself and by banks
// asking their children, so that a bank choosing among playables makes no
// call per child for the common lists (those without OR markers).
#include "engine/actiontree/ConditionGroup.h"

namespace condition_walk {

// Lists nest through group conditions; a stored tree whose groups contain
// themselves must not recurse without end, so nesting is bounded.
extern int g_Depth;
constexpr int kMaxDepth = 64;

struct DepthGuard {
    DepthGuard() { ++g_Depth; }
    ~DepthGuard() { --g_Depth; }
};

// The same answer as condition->Match(context), without a virtual call for
// the engine's own conditions. Lists mix classes freely, so an indirect call
// per entry is mispredicted often; these answers have no effects to keep.
inline bool Evaluate(Condition* condition, ActionContext* context) {
    const unsigned kind = condition->m_ListKind;
    if (kind == Condition::kListByMatch) return condition->Match(context);
    if (kind == Condition::kListPlayTime)
        return static_cast<ConditionActionNodePlayTime*>(condition)->ConditionActionNodePlayTime::Match(context);
    return kind == Condition::kListAlwaysTrue;
}

// Lists without joins, of n >= 1 entries: every condition must hold, and
// every condition after a NOT marker must fail; evaluation stops at the
// first that does not.
inline bool MatchInOrder(const ConditionGroup& group, ActionContext* context) {
    if (g_Depth >= kMaxDepth) return false;
    DepthGuard guard;
    const uint32_t n = group.m_Conditions.GetSize();
    // The first entry lies in the list itself, the rest in one array: walk
    // that array directly rather than choosing the place per entry.
    Condition* condition = group.m_Conditions[0];
    if (!Evaluate(condition, context)) return false;
    bool afterNot = condition->m_ListRole == Condition::kRoleNot;
    if (n == 1) return true;
    Condition* const* rest = &group.m_Conditions[1];
    for (uint32_t i = 0; i + 1 < n; ++i) {
        condition = rest[i];
        if (Evaluate(condition, context) == afterNot) return false;
        afterNot = condition->m_ListRole == Condition::kRoleNot;
    }
    return true;
}

// ConditionGroup::Match, inline.
inline bool Match(const ConditionGroup& group, ActionContext* context) {
    const uint32_t n = group.m_Conditions.GetSize();
    if (n == 0) return true;
    // A single condition decides alone, whatever its role.
    return group.m_bHasJoins && n > 1 ? group.Match(context) : MatchInOrder(group, context);
}

}  // namespace condition_walk
