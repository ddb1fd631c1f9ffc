/*
 * Exercises the context an action controller plays through, with its small stack of virtual ids,
 * its opening branch and its random values, and then the filter on foot-down events. Controller
 * and context point at each other, so the tests set both pointers before they play anything. The
 * first test replaces the global root node and has to put the old one back before its local banks
 * go away.
 */
#include <gtest/gtest.h>

#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/AnimationCycleInfo.h"

TEST(ActionContext, VirtualIdStackHoldsTwoAndTheRootResetsIt) {
    ActionNodeBank root;
    root.m_Name.SetString("Global");
    ActionNodeBank player;
    player.m_Name.SetString("Player");
    ActionNodeBank child;
    child.m_Name.SetString("Moves");
    player.AddChildActionNode(&child);
    root.AddChildActionNode(&player);
    ActionNode* saved = ActionNode::m_Root;
    ActionNode::m_Root = &root;

    ActionContext context;
    EXPECT_EQ(context.GetCurrentVirtualID(), -1);
    context.PushBranchID(5);
    EXPECT_EQ(context.GetCurrentVirtualID(), 5);
    // The second id does not become the current one: the first pushed id, 5, is still reported.
    context.PushBranchID(7);
    EXPECT_EQ(context.GetCurrentVirtualID(), 5);
    // The id comes from the ancestor directly below the root, "Player", and not from the given
    // bank "Moves". The index falls back to 0, so 5 and 7 are gone.
    context.SetOpeningBranchRoot(&child);
    EXPECT_EQ(context.m_VirtualIdIndex, 0);
    EXPECT_EQ(context.GetCurrentVirtualID(), static_cast<int32_t>(ActionTreeName("Player").m_Value));
    context.SetOpeningBranchRoot(nullptr);  // keeps the ids
    EXPECT_EQ(context.GetCurrentVirtualID(), static_cast<int32_t>(ActionTreeName("Player").m_Value));

    context.m_RecursiveSearchCount = 0;
    // The count stops at 0 instead of going negative.
    context.DecRefRecursiveSearch();
    EXPECT_EQ(context.m_RecursiveSearchCount, 0);

    // A bank root plays what it matches; a bank without children plays nothing.
    ActionController controller;
    context.m_pController = &controller;
    controller.m_pContext = &context;
    ActionNodeBank leaflessBank;
    context.SetOpeningBranchRoot(&leaflessBank);
    context.PlayOpeningBranch();
    EXPECT_EQ(controller.m_pCurrentNode, nullptr);

    // The banks are locals that refer to each other, so the links are cut before they are
    // destroyed.
    root.m_Children.Clear();
    player.m_Children.Clear();
    ActionNode::m_Root = saved;
}

// Each play, even on an idle controller, draws the node's shared random
// values anew.
TEST(ActionContext, EveryPlayRedrawsTheRandomValues) {
    ActionNodePlayableLeafImplementation leaf;
    ActionController controller;
    ActionContext context;
    context.m_pController = &controller;
    controller.m_pContext = &context;
    controller.Play(&leaf);
    // Copied, because the second play overwrites the same four fields.
    const float first[4] = {context.m_fWeightedRandom, context.m_RandomSlots[0], context.m_RandomSlots[1],
                            context.m_RandomSlots[2]};
    for (float v : first) {
        EXPECT_GT(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
    EXPECT_NE(first[0], first[1]);
    controller.Play(&leaf);
    EXPECT_NE(context.m_fWeightedRandom, first[0]);
    EXPECT_EQ(controller.m_pCurrentNode, &leaf);
    // No running track: the first update ends the node.
    controller.Update(0.25f);
    EXPECT_EQ(controller.m_pCurrentNode, nullptr);
}

TEST(AnimationCycleInfo, FootDownsCloserThanTheFilterTimeCountOnce) {
    AnimationCycleInfo info;
    EXPECT_FLOAT_EQ(info.m_CycleValues[0], -1.0f);
    EXPECT_FLOAT_EQ(info.m_Direction.x, 1.0f);
    info.SetRightFootDownEvent(true);  // the timer equals the filter time
    EXPECT_FALSE(info.m_bRightFootDown);
    // An event counts only when the timer has gone past the filter time. Equality is refused, and
    // this small step tips it over.
    info.Update(0.01f);
    info.SetRightFootDownEvent(true);
    EXPECT_TRUE(info.m_bRightFootDown);
    info.SetRightFootDownEvent(false);
    EXPECT_FALSE(info.m_bRightFootDown);

    const struct {
        float gap;
        bool second;
    } cases[] = {{0.05f, false}, {0.15f, true}};
    for (const auto& c : cases) {
        info.Reset();
        // Carries the timer past the filter time so that the first foot down counts. No time
        // passes while the flag is cleared, so the gap alone separates the two events: 0.05 is too
        // short and 0.15 is enough.
        info.Update(0.2f);
        info.SetLeftFootDownEvent(true);
        EXPECT_TRUE(info.m_bLeftFootDown);
        info.SetLeftFootDownEvent(false);
        info.Update(c.gap);
        info.SetLeftFootDownEvent(true);
        EXPECT_EQ(info.m_bLeftFootDown, c.second) << c.gap;
    }
}
