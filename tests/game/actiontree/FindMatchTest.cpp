/*
 * Small action trees built by hand are used to check two things: finding a node by text or key
 * path, and choosing a node by asking conditions. The lookup tests share one fixture tree whose
 * order of children decides the answer to a search by bare name. The matching tests build their
 * own banks and pass an ActionContext through Match, which records the node under test and carries
 * the random number for weighted choices. Nodes are locals or members linked by address, so the
 * child lists are emptied before the nodes they hold go away.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "support/TestSupport.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/ConditionGroup.h"
#include "engine/actiontree/ConditionWeightedRandom.h"

namespace {

// Global / Player / { Walk, NotUseable / Run }, Global / Weapons / Player
struct Fixture {
    RootScope scope;
    ActionNodeBank player, weapons, notUseable;
    ActionNodePlayableLeafImplementation walk, run;
    ActionNodeBank weaponsPlayer;

    // Two nodes are called Player, one under the root and one under Weapons, so that a full path
    // and a bare name can give different answers.
    Fixture() {
        player.m_Name.SetString("Player");
        weapons.m_Name.SetString("Weapons");
        notUseable.m_Name.SetString("NotUseable");
        walk.m_Name.SetString("Walk");
        run.m_Name.SetString("Run");
        weaponsPlayer.m_Name.SetString("Player");
        // Weapons goes in before player: a depth-first search for Player then meets weaponsPlayer
        // first, which the bare-name case relies on. Swapping these two lines would change that
        // result.
        scope.root()->AddChildActionNode(&weapons);
        scope.root()->AddChildActionNode(&player);
        weapons.AddChildActionNode(&weaponsPlayer);
        player.AddChildActionNode(&walk);
        player.AddChildActionNode(&notUseable);
        notUseable.AddChildActionNode(&run);
    }
    ~Fixture() {
        // Members are destroyed in reverse order, so without this weapons would still list
        // weaponsPlayer after it was gone.
        for (ActionNodeBank* bank : {&player, &weapons, &notUseable}) bank->m_Children.Clear();
    }
};

}  // namespace

TEST(ActionNodeFind, TextPaths) {
    EnsureRegistries();
    Fixture f;
    struct Case {
        const char* path;
        ActionNode* start;
        ActionNode* expected;
    };
    // A leading slash or backslash starts at the root, while a leading dot or double dot starts
    // from the given node. Names compare without regard to case. For example, ./NotUseable/../Walk
    // from player goes down to notUseable, back up to player and then down to walk.
    const Case cases[] = {
        {"/Global/Player", nullptr, &f.player},
        {"\\Global\\Player", nullptr, &f.player},
        {"/Anything/player", nullptr, &f.player},  // the root's name is not compared
        {"/Global/Player/NotUseable/Run", nullptr, &f.run},
        {"Player", nullptr, &f.weaponsPlayer},        // depth-first search of the whole tree
        {"Global/Player", nullptr, nullptr},          // searched as one name
        {"./NotUseable", &f.player, &f.notUseable},
        {"../Walk", &f.notUseable, &f.walk},
        {"./NotUseable/../Walk", &f.player, &f.walk},
        {"./NotUseable", nullptr, nullptr},           // relative without a start
        {"/Global/..", nullptr, nullptr},             // the root has no parent
        {"/Global/Player/Missing", nullptr, nullptr},
        {"/Global", nullptr, f.scope.root()},
    };
    for (const Case& c : cases) EXPECT_EQ(ActionNode::Find(c.path, c.start), c.expected) << c.path;
    // The cast picks the text overload; a bare nullptr would fit the key path overload just as
    // well and not compile.
    EXPECT_EQ(ActionNode::Find(static_cast<const char*>(nullptr), nullptr), nullptr);
}

TEST(ActionNodeFind, KeyPaths) {
    EnsureRegistries();
    Fixture f;
    // The first key stands for the root itself, so three keys reach a node two levels below it.
    ActionTreeName absolute[] = {ActionTreeName("Global"), ActionTreeName("Player"), ActionTreeName("Walk")};
    ActionTreeNamePath a(3, absolute);
    EXPECT_EQ(ActionNode::Find(&a, nullptr), &f.walk);
    // A traverse key in first place makes the path relative to the start node: down looks among
    // its children, up among its parent's.
    ActionTreeName relative[] = {ActionTreeNamePath::s_CNameTraverseDown, ActionTreeName("Run")};
    ActionTreeNamePath r(2, relative);
    EXPECT_EQ(ActionNode::Find(&r, &f.notUseable), &f.run);
    ActionTreeName up[] = {ActionTreeNamePath::s_CNameTraverseUp, ActionTreeName("Walk")};
    ActionTreeNamePath u(2, up);
    EXPECT_EQ(ActionNode::Find(&u, &f.notUseable), &f.walk);
    // The count decides, not the array: with a length of 0 the keys behind it are not used and
    // nothing is found.
    ActionTreeNamePath empty(0, absolute);
    EXPECT_EQ(ActionNode::Find(&empty, nullptr), nullptr);
}

TEST(ActionNodeFind, FindChildNodeSkipsTheNoNameKey) {
    Fixture f;
    // The search goes below direct children: run lies under player and notUseable, and is found
    // despite the capitals.
    EXPECT_EQ(f.scope.root()->FindChildNode(ActionTreeName("RUN")), &f.run);
    // Walk now really carries this name and is in the tree, yet the search must still answer null.
    f.walk.m_Name.SetString("ActionNode");
    EXPECT_EQ(f.scope.root()->FindChildNode(ActionTreeName("ActionNode")), nullptr);
}

TEST(ActionNodeMatch, FirstMatchingChildWinsAndBanksGate) {
    ActionNodeBank bank;
    ActionNodePlayableLeafImplementation a, b;
    ProbeCondition yesA(true), yesB(true);
    a.AddCondition(&yesA);
    b.AddCondition(&yesB);
    bank.AddChildActionNode(&a);
    bank.AddChildActionNode(&b);
    ActionContext context;
    EXPECT_EQ(bank.Match(&context), &a);
    // No call at all on the second probe shows that matching stops at the first child that
    // accepts.
    EXPECT_EQ(yesB.m_Calls, 0);
    EXPECT_EQ(context.m_pNodeUnderTest, &a);

    yesA.m_bAnswer = false;
    EXPECT_EQ(bank.Match(&context), &b);

    // A bank whose own conditions fail answers null; it never answers itself.
    ProbeCondition gate(false);
    bank.AddCondition(&gate);
    EXPECT_EQ(bank.Match(&context), nullptr);
    gate.m_bAnswer = true;
    yesB.m_bAnswer = false;
    EXPECT_EQ(bank.Match(&context), nullptr);

    // A playable with children answers itself; its children are not asked.
    ActionNodePlayableImplementation playable;
    // The leaf a is in both lists here and its condition is false, so the playable's answer cannot
    // come from its child.
    playable.AddChildActionNode(&a);
    EXPECT_EQ(playable.Match(&context), &playable);
    playable.m_Children.Clear();
    bank.m_Children.Clear();
}

TEST(ActionNodeMatch, WeightedChildrenShareTheRange) {
    ActionNodeBank bank;
    ActionNodePlayableLeafImplementation children[3];
    ConditionWeightedRandom weights[3];
    const float w[3] = {1.0f, 1.0f, 2.0f};
    for (int i = 0; i < 3; ++i) {
        weights[i].m_fWeight = w[i];
        children[i].AddCondition(&weights[i]);
        bank.AddChildActionNode(&children[i]);
    }
    // Turns weights into running upper bounds over their total of 4: 1/4 = 0.25, then 0.25 + 1/4 =
    // 0.5, then 0.5 + 2/4 = 1.0. The weights themselves stay as given, as the 2.0 read back below
    // shows.
    bank.ResolveWeights();
    EXPECT_FLOAT_EQ(weights[0].m_fThreshold, 0.25f);
    EXPECT_FLOAT_EQ(weights[1].m_fThreshold, 0.5f);
    EXPECT_FLOAT_EQ(weights[2].m_fThreshold, 1.0f);
    EXPECT_FLOAT_EQ(children[2].GetRandomWeights(), 2.0f);
    ActionNodeBank none;
    // With no children to share the range, the start value comes back unchanged, so the exact
    // comparison holds.
    EXPECT_EQ(none.BalanceWeights(0.3f, 1.0f), 0.3f);

    ActionContext context;
    context.m_fWeightedRandom = 0.3f;  // in the second slice
    EXPECT_EQ(bank.Match(&context), &children[1]);
    EXPECT_NE(context.m_fWeightedRandom, 0.3f);  // redrawn after the match
    // The upper bound belongs to its own slice: 0.25 still picks the first child, not the second.
    context.m_fWeightedRandom = 0.25f;           // at the threshold
    EXPECT_EQ(bank.Match(&context), &children[0]);

    // Over many draws the choice follows the weights.
    int hits[3] = {};
    // Each match redraws the number, so the loop needs no seeding of its own. About 1000, 1000 and
    // 2000 hits are expected; the tolerance of 0.05 allows 200 either way, over six standard
    // deviations, so chance alone hardly ever fails it.
    for (int i = 0; i < 4000; ++i) {
        ActionNode* chosen = bank.Match(&context);
        for (int k = 0; k < 3; ++k) hits[k] += chosen == &children[k];
    }
    EXPECT_NEAR(hits[2] / 4000.0, 0.5, 0.05);
    EXPECT_NEAR(hits[0] / 4000.0, 0.25, 0.05);
    bank.m_Children.Clear();
}

TEST(ActionNodeMatch, ChildrenOfEveryKindAreAskedInOrder) {
    // bank: reference -> target, inner bank -> inner, playable with children, leaf
    ActionNodeBank bank, inner;
    ActionNodePlayableLeafImplementation target, innerLeaf, last;
    ActionNodePlayableImplementation playable;
    ActionNodeReference reference;
    ProbeCondition forTarget(false), forInner(false), forPlayable(true), forLast(true);
    target.AddCondition(&forTarget);
    innerLeaf.AddCondition(&forInner);
    playable.AddCondition(&forPlayable);
    last.AddCondition(&forLast);
    reference.SetActionNode(&target, -1, false);
    inner.AddChildActionNode(&innerLeaf);
    // The list type is spelled out because the four pointers have different types and a plain
    // braced list could not deduce a common one.
    for (ActionNode* child : std::initializer_list<ActionNode*>{&reference, &inner, &playable, &last})
        bank.AddChildActionNode(child);

    ActionContext context;
    // The reference and the inner bank are each asked once and refuse, the playable accepts, and
    // the last leaf is not reached.
    EXPECT_EQ(bank.Match(&context), &playable);
    EXPECT_EQ(forTarget.m_Calls, 1);
    EXPECT_EQ(forInner.m_Calls, 1);
    EXPECT_EQ(forLast.m_Calls, 0);
    // The playable would still accept, but the inner bank comes earlier and hands up its own leaf
    // rather than itself.
    forInner.m_bAnswer = true;
    EXPECT_EQ(bank.Match(&context), &innerLeaf);
    forTarget.m_bAnswer = true;
    EXPECT_EQ(bank.Match(&context), &target);  // a reference answers its target
    EXPECT_EQ(context.m_pNodeUnderTest, &target);
    inner.m_Children.Clear();
    bank.m_Children.Clear();
}
