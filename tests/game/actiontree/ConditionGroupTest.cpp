#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ConditionGroup.h"
#include "engine/actiontree/registry/EngineTracks.h"

namespace {

// A list written as text: T/F ordinary conditions, ! a NOT marker, | an OR
// marker. Answers the result and the evaluations of each entry.
struct Evaluation {
    bool result;
    std::string calls;  // one digit per entry
};

Evaluation Evaluate(const std::string& list) {
    std::vector<std::unique_ptr<ProbeCondition>> probes;
    ConditionGroup group;
    for (char c : list) {
        int logical = c == '!' ? 1 : c == '|' ? 2 : c == '?' ? 7 : 0;
        probes.push_back(std::make_unique<ProbeCondition>(c != 'F', logical));
        group.AddCondition(probes.back().get());
    }
    Evaluation e{group.Match(nullptr), ""};
    for (auto& p : probes) e.calls += static_cast<char>('0' + p->m_Calls);
    return e;
}

// The documented procedure, step by step, over a list as text (T, F, ! and
// | as above, ? a condition of any other role that holds).
Evaluation Reference(const std::string& list) {
    const size_t n = list.size();
    auto role = [&](size_t i) { return list[i] == '!' ? 1 : list[i] == '|' ? 2 : list[i] == '?' ? 7 : 0; };
    Evaluation e{true, std::string(n, '0')};
    auto match = [&](size_t i) {
        ++e.calls[i];
        return list[i] != 'F';
    };
    if (n == 1) e.result = match(0);
    int previousRole = 0;
    bool skipping = false;
    for (size_t i = 0; n > 1 && i < n;) {
        bool m = match(i);
        if (!skipping && previousRole == 0) e.result = m;
        if (!skipping && previousRole == 1) e.result = !m;
        if (!skipping && previousRole == 2) skipping = true;
        previousRole = role(i);
        if (skipping && previousRole != 0) {
            skipping = false;
            i += 1;
        } else if (!e.result) {
            if (i + 1 < n && role(i + 1) == 2)
                i += 2;
            else
                break;
        } else {
            i += 1;
        }
    }
    return e;
}

}  // namespace

TEST(ConditionGroup, NotAndOrEvaluation) {
    struct Case {
        const char* list;
        bool result;
        const char* calls;
    };
    const Case cases[] = {
        {"", true, ""},
        {"!", true, "1"},
        {"F", false, "1"},
        {"FT", false, "10"},     // stops at the first failure
        {"F|T", true, "101"},    // the OR marker is passed over
        {"T|F", true, "111"},    // right side evaluated but not used
        {"!T", false, "11"},
        {"!F", true, "11"},
        {"TF|T", true, "1101"},  // A and (B or C)
        {"FT|T", false, "1000"},
        {"T|!T", false, "1111"}, // the NOT ends the skipping and negates B
        {"TT", true, "11"},
    };
    for (const Case& c : cases) {
        Evaluation e = Evaluate(c.list);
        EXPECT_EQ(e.result, c.result) << c.list;
        EXPECT_EQ(e.calls, c.calls) << c.list;
    }
}

TEST(ConditionGroup, IndexedAccessAndNullConditions) {
    ConditionGroup group;
    ProbeCondition a(true);
    group.AddCondition(nullptr);
    group.AddCondition(&a);
    EXPECT_EQ(group.GetConditionCount(), 1);
    EXPECT_EQ(group.GetCondition(0), &a);
    EXPECT_EQ(group.GetCondition(1), nullptr);
    EXPECT_EQ(group.GetCondition(-1), nullptr);
}

// One answer per operator 0..5 ("==", "!=", "<", ">", "<=", ">=").
TEST(Conditional, CompareFloatAnswersEveryOperator) {
    struct Case {
        float a, b;
        const char* answers;
    };
    const Case cases[] = {
        {1.0f, 2.0f, "011010"},
        {2.0f, 1.0f, "010101"},
        {-3.0f, -3.0f, "100011"},
        {1.0f, 1.000005f, "101011"},  // within the tolerance and less
        {1.000005f, 1.0f, "100111"},  // within the tolerance and greater
        {std::nanf(""), 1.0f, "010000"},
        {1.0f, std::nanf(""), "010000"},
        {-INFINITY, INFINITY, "011010"},
        {INFINITY, INFINITY, "010000"},  // the difference is not a number
    };
    for (const Case& c : cases) {
        for (int op = 0; op < 6; ++op)
            EXPECT_EQ(Conditional::CompareFloat(c.a, c.b, op), c.answers[op] == '1') << c.a << " " << op << " " << c.b;
        for (int op : {-1, 6, 31, 32, 64, 1 << 30}) EXPECT_FALSE(Conditional::CompareFloat(c.a, c.b, op)) << op;
    }
}

TEST(Conditional, CompareOperators) {
    using Conditional::CompareFloat;
    using Conditional::CompareInt;
    EXPECT_TRUE(CompareFloat(1.0f, 1.000005f, 0));
    EXPECT_FALSE(CompareFloat(1.0f, 1.00002f, 0));
    EXPECT_TRUE(CompareFloat(1.0f, 1.00002f, 1));
    EXPECT_TRUE(CompareFloat(1.0f, 1.00002f, 4));   // through the less-than test
    EXPECT_TRUE(CompareFloat(1.000005f, 1.0f, 4));  // through the tolerance
    EXPECT_TRUE(CompareFloat(1.0f, 1.000005f, 5));
    EXPECT_FALSE(CompareFloat(1.0f, 1.0f, 2));
    EXPECT_FALSE(CompareFloat(1.0f, 1.00002f, 6));
    EXPECT_FALSE(CompareFloat(1.0f, 2.0f, 6));
    EXPECT_TRUE(CompareFloat(std::nanf(""), 1.0f, 1));  // not a number is unequal
    EXPECT_TRUE(CompareInt(3, 3, 4));
    EXPECT_TRUE(CompareInt(3, 3, 5));
    EXPECT_FALSE(CompareInt(3, 3, 2));
    EXPECT_TRUE(CompareInt(2, 3, 2));
    EXPECT_TRUE(CompareInt(4, 3, 3));
    EXPECT_TRUE(CompareInt(4, 3, 1));
    EXPECT_FALSE(CompareInt(3, 3, -1));
}

TEST(ConditionGroup, EngineConditions) {
    EnsureRegistries();
    ActionController controller;
    ActionContext context;
    context.m_pController = &controller;

    ConditionActionNodePlayTime playTime;
    playTime.Reset();  // 0.0, ">="
    controller.m_fNodeTime = 0.0f;
    EXPECT_TRUE(playTime.Match(&context));
    playTime.m_fValue = 1.5f;
    playTime.m_Operator = Conditional::Less;
    controller.m_fNodeTime = 2.0f;
    EXPECT_FALSE(playTime.Match(&context));

    ConditionGroupCondition nested;
    EXPECT_TRUE(nested.Match(&context));  // no list: true
    EXPECT_EQ(nested.GetConditionCount(), 0);
    ConditionGroup inner;
    ProbeCondition no(false);
    inner.AddCondition(&no);
    nested.m_pGroup = &inner;
    EXPECT_FALSE(nested.Match(&context));
    EXPECT_EQ(nested.GetCondition(0), &no);

    // A list that contains itself answers false instead of recursing forever.
    ConditionGroup loop;
    ConditionGroupCondition self;
    self.m_pGroup = &loop;
    ProbeCondition yes(true);
    loop.AddCondition(&yes);
    loop.AddCondition(&self);
    EXPECT_FALSE(loop.Match(&context));
}

// Every list of up to six entries: probes (evaluated through Match) against
// the procedure as documented, and the engine's own conditions, which a list
// evaluates in place, against the same answers.
TEST(ConditionGroup, EveryShortListAgreesWithTheProcedure) {
    ActionController controller;
    controller.m_fNodeTime = 1.0f;
    ActionContext context;
    context.m_pController = &controller;
    ConditionNOT notMarker;
    ConditionOR orMarker;
    ConditionPrint print;
    ConditionFalse no;
    ConditionActionNodePlayTime early, late;  // node time >= 0 holds, >= 2 fails
    early.Reset();
    late.Reset();
    late.m_fValue = 2.0f;

    const std::string alphabet = "TF!|?";
    std::vector<std::string> lists{""};
    for (size_t begin = 0, length = 0; length < 6; ++length) {
        size_t end = lists.size();
        for (size_t k = begin; k < end; ++k)
            for (char c : alphabet) lists.push_back(lists[k] + c);
        begin = end;
    }
    for (const std::string& list : lists) {
        Evaluation expected = Reference(list);
        Evaluation probed = Evaluate(list);
        ASSERT_EQ(probed.result, expected.result) << list;
        ASSERT_EQ(probed.calls, expected.calls) << list;
        if (list.find('?') != std::string::npos) continue;  // no engine class has that role
        ConditionGroup group;
        for (size_t i = 0; i < list.size(); ++i) {
            const char c = list[i];
            const bool odd = i % 2 != 0;
            group.AddCondition(c == '!'   ? static_cast<Condition*>(&notMarker)
                               : c == '|' ? static_cast<Condition*>(&orMarker)
                               : c == 'T' ? (odd ? static_cast<Condition*>(&early) : &print)
                                          : (odd ? static_cast<Condition*>(&late) : &no));
        }
        ASSERT_EQ(group.Match(&context), expected.result) << list;
    }
}

// Classes derived from the engine's conditions are evaluated through their
// own Match, with its effects.
TEST(ConditionGroup, DerivedEngineConditionsKeepTheirMatch) {
    struct CountingNot : ConditionNOT {
        bool Match(ActionContext*) override {
            ++m_Calls;
            return true;
        }
        int m_Calls = 0;
    };
    struct Inverted : ConditionActionNodePlayTime {
        bool Match(ActionContext* context) override { return !ConditionActionNodePlayTime::Match(context); }
    };
    ActionController controller;
    ActionContext context;
    context.m_pController = &controller;
    CountingNot notMarker;
    Inverted inverted;
    inverted.Reset();  // ">= 0" holds, so the inverted class fails
    ConditionGroup group;
    group.AddCondition(&notMarker);
    group.AddCondition(&inverted);
    EXPECT_TRUE(group.Match(&context));
    EXPECT_EQ(notMarker.m_Calls, 1);
}
