#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionNode.h"

namespace {

// A bank of leaves, each guarded by a list written as text: T/F ordinary
// conditions, ! a NOT marker, | an OR marker. Answers the chosen child (-1
// for none) and each child's evaluations, one digit per entry, "/" between
// children.
struct Walk {
    int chosen;
    std::string calls;
    bool nodeUnderTestIsChosen;
};

Walk WalkBank(const std::vector<std::string>& lists) {
    ActionNodeBank bank;
    std::vector<std::unique_ptr<ActionNodePlayableLeafImplementation>> leaves;
    std::vector<std::vector<std::unique_ptr<ProbeCondition>>> probes(lists.size());
    for (size_t i = 0; i < lists.size(); ++i) {
        leaves.push_back(std::make_unique<ActionNodePlayableLeafImplementation>());
        for (char c : lists[i]) {
            probes[i].push_back(std::make_unique<ProbeCondition>(c != 'F', c == '!' ? 1 : c == '|' ? 2 : 0));
            leaves[i]->AddCondition(probes[i].back().get());
        }
        bank.AddChildActionNode(leaves[i].get());
    }
    ActionContext context;
    ActionNode* answer = bank.Match(&context);
    Walk walk{-1, "", false};
    for (size_t i = 0; i < lists.size(); ++i) {
        if (answer == leaves[i].get()) walk.chosen = static_cast<int>(i);
        if (i > 0) walk.calls += '/';
        for (auto& p : probes[i]) walk.calls += static_cast<char>('0' + p->m_Calls);
    }
    walk.nodeUnderTestIsChosen = answer != nullptr && context.m_pNodeUnderTest == answer;
    bank.m_Children.Clear();
    return walk;
}

}  // namespace

// The first child whose list holds wins; later children are not asked, and
// each list stops at its first deciding entry. Banks of many children keep
// the same order past the first.
TEST(BankWalk, FirstHoldingChildInOrder) {
    struct Case {
        std::vector<std::string> lists;
        int chosen;
        const char* calls;
        bool marked;  // the chosen child was the node under test
    };
    const Case cases[] = {
        {{"TF", "T!T", "T!F", "TT"}, 2, "11/111/111/00", true},
        {{"F", "F", "F", "F", "F", "", "T"}, 5, "1/1/1/1/1//0", false},  // no list, no test
        {{"F|F", "F|T", "T"}, 1, "101/101/0", true},
        {{"F", "TF", "T!T", "FT", "TTTTF"}, -1, "1/11/111/10/11111", false},
        {{"!", "T"}, 0, "1/0", true},  // a lone marker decides alone
    };
    for (const Case& c : cases) {
        const Walk walk = WalkBank(c.lists);
        SCOPED_TRACE(c.calls);
        EXPECT_EQ(walk.chosen, c.chosen);
        EXPECT_EQ(walk.calls, c.calls);
        EXPECT_EQ(walk.nodeUnderTestIsChosen, c.marked);
    }
}
