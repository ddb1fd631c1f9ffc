#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "actiontree/ActionContext.h"
#include "actiontree/ActionController.h"
#include "actiontree/ConditionGroup.h"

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
        int logical = c == '!' ? 1 : c == '|' ? 2 : 0;
        probes.push_back(std::make_unique<ProbeCondition>(c != 'F', logical));
        group.AddCondition(probes.back().get());
    }
    Evaluation e{group.Match(nullptr), ""};
    for (auto& p : probes) e.calls += static_cast<char>('0' + p->m_Calls);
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
