#pragma once
// Condition lists with NOT and OR markers, the compare operators of numeric
// conditions, and the group, print and play-time conditions.
#include <cmath>
#include <cstdint>

#include "engine/actiontree/registry/TrackOrCondition.h"
#include "base/containers/HybridVector.h"

// 2, 4, 6, 12, 35, then doubling.
struct CConditionGroupResizePolicy {
    static uint32_t NextCapacity(uint32_t c) {
        if (c < 2) return 2;
        if (c < 4) return 4;
        if (c < 6) return 6;
        if (c < 12) return 12;
        if (c < 35) return 35;
        return c * 2;
    }
};

// An ordered list of conditions it does not own.
class ConditionGroup {
public:
    // Appends; null is not appended. Notes the condition's role and how it
    // is evaluated, so that Match needs neither virtual call for them.
    void AddCondition(Condition* condition);
    void ReserveConditions(uint32_t n) { m_Conditions.Reserve(n); }
    Condition* GetCondition(int i) const {
        return i >= 0 && static_cast<uint32_t>(i) < m_Conditions.GetSize() ? m_Conditions[i] : nullptr;
    }
    int GetConditionCount() const { return static_cast<int>(m_Conditions.GetSize()); }
    // Left-to-right evaluation with NOT and OR markers.
    bool Match(ActionContext* context) const {
        const uint32_t n = m_Conditions.GetSize();
        if (n == 0) return true;
        // A single condition decides alone, whatever its role.
        return m_bHasJoins && n > 1 ? MatchWithMarkers(context) : MatchInOrder(context);
    }

    CHybridVector<Condition*, 1, CConditionGroupResizePolicy> m_Conditions;
    // Host only: the list holds an OR marker or a condition of a role other
    // than ordinary and NOT. Lists without (most of them) are evaluated in
    // one plain pass.
    bool m_bHasJoins = false;

private:
    // Lists without joins: every condition must hold, and every condition
    // after a NOT marker must fail; evaluation stops at the first that does
    // not. The full procedure comes to the same there.
    bool MatchInOrder(ActionContext* context) const;
    bool MatchWithMarkers(ActionContext* context) const;
};

namespace Conditional {
enum Operators { Equal = 0, NotEqual = 1, Less = 2, Greater = 3, LessEqual = 4, GreaterEqual = 5 };
extern const char* const m_ConditionalStringName[6];

inline bool CompareInt(int a, int b, int op) {
    switch (op) {
        case Equal: return a == b;
        case NotEqual: return a != b;
        case Less: return a < b;
        case Greater: return a > b;
        case LessEqual: return a <= b;
        case GreaterEqual: return a >= b;
        default: return false;
    }
}

// Floats are equal within 0.00001. The answer is picked from a constant by
// the operator rather than by a jump per operator, which lists that mix
// operators would mispredict often.
inline bool CompareFloat(float a, float b, int op) {
    const float kTolerance = 0.00001f;
    // Byte f holds the answers for the facts f: within the tolerance (1),
    // less (2), greater (4); its bit op is the answer of operator op. Not a
    // number is none of the facts and answers only "!=".
    constexpr uint64_t kAnswers = 0x3F3E392A35163102ull;
    const unsigned facts = unsigned(std::fabs(a - b) <= kTolerance) | unsigned(a < b) << 1 | unsigned(a > b) << 2;
    return static_cast<unsigned>(op) <= GreaterEqual && (kAnswers >> (facts * 8 + unsigned(op)) & 1u) != 0;
}
}  // namespace Conditional

// A nested condition list ("ConditionGroup"); true when there is none.
class ConditionGroupCondition : public Condition {
public:
    bool Match(ActionContext* context) override;
    virtual int GetConditionCount() const { return m_pGroup ? m_pGroup->GetConditionCount() : 0; }
    virtual Condition* GetCondition(int i) const { return m_pGroup ? m_pGroup->GetCondition(i) : nullptr; }
    virtual void ChangeConditionPriority(int, bool) {}
    void Reset() { m_pGroup = nullptr; }

    ConditionGroup* m_pGroup = nullptr;  // 4

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Always true; its text is not used at run time ("Print").
class ConditionPrint : public Condition {
public:
    bool Match(ActionContext*) override { return true; }
    void Reset() { m_Text.SetString(nullptr); }

    ActionTreeString m_Text;  // 4

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Compares the controller's node time with a value ("ActionNodePlayTime").
class ConditionActionNodePlayTime : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_fValue = 0.0f;
        m_Operator = Conditional::GreaterEqual;
    }

    float m_fValue = 0.0f;  // 4
    int32_t m_Operator = 0;  // 8

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
