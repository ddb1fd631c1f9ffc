/*
 * Pins down which hierarchy GetQvlHierarchy answers for a clump, by growing one small frame tree
 * and setting and clearing hierarchies on it step by step, so each expectation rests on the state
 * the earlier steps left.
 */
#include <gtest/gtest.h>

#include "engine/render/scenegraph/AnimHierarchy.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "game/anim/AnimModels.h"

namespace {

TEST(QvlHierarchy, TheLastHierarchyFoundBelowTheRootAnswers) {
    CClump clump;
    EXPECT_EQ(GetQvlHierarchy(&clump), nullptr) << "no root frame";
    EXPECT_EQ(GetQvlHierarchy(nullptr), nullptr);
    CFrame root, arm, hand, leg;
    root.AddChild(&arm);
    arm.AddChild(&hand);
    root.AddChild(&leg);
    clump.SetFrame(&root);
    EXPECT_EQ(GetQvlHierarchy(&clump), nullptr);
    CAnimHierarchy* deep = CAnimHierarchy::Create(2);
    hand.SetAnimHierarchy(deep);
    EXPECT_EQ(GetQvlHierarchy(&clump), deep);
    CAnimHierarchy* upper = CAnimHierarchy::Create(3);
    arm.SetAnimHierarchy(upper);
    EXPECT_EQ(GetQvlHierarchy(&clump), upper) << "a frame with a hierarchy is not descended into";
    CAnimHierarchy* lower = CAnimHierarchy::Create(3);
    leg.SetAnimHierarchy(lower);
    // A new child goes first in its parent's list, so the arm is met last.
    EXPECT_EQ(GetQvlHierarchy(&clump), upper) << "the last one met";
    arm.SetAnimHierarchy(nullptr);
    EXPECT_EQ(GetQvlHierarchy(&clump), deep) << "the hand, met after the leg";
    root.SetAnimHierarchy(CAnimHierarchy::Create(1));
    EXPECT_EQ(GetQvlHierarchy(&clump), deep) << "the root's own is not below it";
    // The frames are declared after the clump and so are destroyed before it; taking the root off
    // here keeps the clump from pointing to a dead frame.
    clump.SetFrame(nullptr);
}

}  // namespace
