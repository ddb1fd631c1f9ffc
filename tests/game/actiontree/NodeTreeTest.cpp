/*
 * Checks the action tree's node classes on small trees built by hand: how banks store their
 * children, how leaves and references answer, how a node finds its top-level tree, and how a
 * shared reference picks a parent. A last test covers which texts a file record owns. Most nodes
 * are locals of their test, so the local banks that received such children are emptied with
 * m_Children.Clear() before the scope ends, which drops the pointers without deleting the nodes.
 * Calls that would depend on the running tree's id set the static current id and put it back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/TestSupport.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/ConditionGroup.h"

// Covers the child list's order, its growth steps, removal, null children and reserving. The heap
// capacity excludes the child stored inline, so three children need room for only two on the heap.
TEST(ActionNodeBank, ChildrenKeepOrderAndGrowByPolicy) {
    ActionNodeBank bank;
    ActionNodeBank children[10];
    for (int i = 0; i < 3; ++i) bank.AddChildActionNode(&children[i]);
    ASSERT_EQ(bank.GetChildCount(), 3);
    EXPECT_EQ(bank.GetChild(0), &children[0]);
    EXPECT_EQ(bank.GetChild(2), &children[2]);
    EXPECT_EQ(bank.GetChild(3), nullptr);
    EXPECT_EQ(children[1].m_pParent, &bank);
    // One child inline, the others in a heap array of capacity 3.
    EXPECT_EQ(bank.m_Children.GetHeapCapacity(), 3u);

    // Records a capacity only when it changes. 402 children put 401 on the heap, one more than the
    // step of 400 holds, so the last growth to 800 is reached too.
    std::vector<uint32_t> capacities;
    ActionNodeBank wide;
    ActionNodeBank leafs[402];
    for (ActionNodeBank& child : leafs) {
        uint32_t before = wide.m_Children.GetHeapCapacity();
        wide.AddChildActionNode(&child);
        if (wide.m_Children.GetHeapCapacity() != before) capacities.push_back(wide.m_Children.GetHeapCapacity());
    }
    EXPECT_EQ(capacities, (std::vector<uint32_t>{3, 6, 12, 30, 70, 125, 200, 400, 800}));
    wide.m_Children.Clear();

    // Removing keeps the order of the rest and neither deletes nor re-parents.
    EXPECT_FALSE(bank.RemoveChildActionNode(&children[5]));
    EXPECT_TRUE(bank.RemoveChildActionNode(&children[1]));
    ASSERT_EQ(bank.GetChildCount(), 2);
    EXPECT_EQ(bank.GetChild(1), &children[2]);
    // The removed child still names the bank as its parent, so m_pParent alone does not prove that
    // a node is in a bank's list.
    EXPECT_EQ(children[1].m_pParent, &bank);

    // A null child is ignored and does not take up a slot.
    bank.AddChildActionNode(nullptr);
    EXPECT_EQ(bank.GetChildCount(), 2);
    // Reserving counts the inline slot and takes the exact size: 12 children need 11 on the heap,
    // not the growth step of 12.
    bank.ReserveChildren(12);
    EXPECT_EQ(bank.m_Children.GetHeapCapacity(), 11u);
    bank.m_Children.Clear();
}

// The children must come from new here, because the bank deletes them. The probe is a local, so a
// node that deleted its conditions would free stack memory.
TEST(ActionNodeBank, DeleteChildActionNodesDeletesThem) {
    ActionNodeBank bank;
    bank.AddChildActionNode(new ActionNodePlayableLeafImplementation);
    auto* playable = new ActionNodePlayableImplementation;
    ProbeCondition probe(true);
    playable->AddCondition(&probe);  // the node's list goes with it, the condition stays
    bank.AddChildActionNode(playable);
    bank.DeleteChildActionNodes();
    EXPECT_EQ(bank.GetChildCount(), 0);
    EXPECT_EQ(probe.m_Calls, 0);
}

TEST(ActionNode, LeafIgnoresChildrenAndBaseAnswersNothing) {
    ActionNodePlayableLeafImplementation leaf;
    ActionNodeBank child;
    leaf.AddChildActionNode(&child);
    EXPECT_EQ(leaf.GetChildCount(), 0);
    // The refused child must not be given a parent it does not belong to.
    EXPECT_EQ(child.m_pParent, nullptr);
    EXPECT_EQ(leaf.GetTrackCount(), 0);
    EXPECT_EQ(leaf.DecompressTrack(0), nullptr);
    EXPECT_EQ(leaf.GetCompressedTrack(-1), nullptr);
    EXPECT_FALSE(leaf.RemoveChildActionNode(&child));

    ActionNodeBank bank;
    EXPECT_EQ(bank.GetTrackCount(), 0);
    EXPECT_EQ(bank.DecompressTrack(0), nullptr);
    EXPECT_EQ(bank.GetConditionGroup(), nullptr);
    // Reserving is enough to create the condition group, even while it holds no conditions.
    bank.ReserveConditions(3);
    ASSERT_NE(bank.GetConditionGroup(), nullptr);
    EXPECT_EQ(bank.GetConditionCount(), 0);
}

TEST(ActionNodeReference, ForwardsToItsTargetOrAnswersNothing) {
    ActionNodeReference reference;
    EXPECT_EQ(reference.GetChildCount(), 0);
    EXPECT_EQ(reference.GetConditionCount(), 0);
    EXPECT_EQ(reference.GetTrackCount(), 0);
    EXPECT_EQ(reference.Match(nullptr), nullptr);
    EXPECT_EQ(reference.GetConditionGroup(), nullptr);
    EXPECT_EQ(reference.GetName(), ActionTreeName("UNRESOLVED_NODE"));
    // The placeholder name is only what an unresolved reference reports; it cannot be found as a
    // child.
    EXPECT_EQ(reference.FindChildNode(ActionTreeName("UNRESOLVED_NODE")), nullptr);

    ActionNodeBank target;
    target.m_Name.SetString("Target");
    ActionNodePlayableLeafImplementation leaf;
    target.AddChildActionNode(&leaf);
    // The last argument decides whether the target's parent is changed: false leaves it null, true
    // makes the reference its parent.
    reference.SetActionNode(&target, -1, false);
    EXPECT_EQ(target.m_pParent, nullptr);
    EXPECT_EQ(reference.GetName(), ActionTreeName("target"));
    EXPECT_EQ(reference.GetChildCount(), 1);
    // Neither the bank nor the leaf has conditions, so the match succeeds even with a null context
    // and yields the leaf, not the bank.
    EXPECT_EQ(reference.Match(nullptr), &leaf);
    reference.SetActionNode(&target, -1, true);
    EXPECT_EQ(target.m_pParent, &reference);
    reference.ReleaseReference();
    EXPECT_EQ(reference.GetActionNode(-1), nullptr);

    // A reference to its own ancestor does not recurse without end.
    ActionNodeBank loopBank;
    ActionNodeReference loop;
    loopBank.AddChildActionNode(&loop);
    loop.SetActionNode(&loopBank, -1, false);
    EXPECT_EQ(loopBank.Match(nullptr), nullptr);
    loopBank.m_Children.Clear();
    target.m_Children.Clear();
}

// The root priority is the name value of the ancestor directly below the root. Walk therefore
// reports Player, Player reports itself, and the root or a node outside the tree reports -1.
TEST(ActionNode, RootPriorityAndDescendants) {
    RootScope scope;
    ActionNodeBank player, moves;
    ActionNodePlayableLeafImplementation walk;
    player.m_Name.SetString("Player");
    moves.m_Name.SetString("Moves");
    walk.m_Name.SetString("Walk");
    scope.root()->AddChildActionNode(&player);
    player.AddChildActionNode(&moves);
    moves.AddChildActionNode(&walk);

    EXPECT_EQ(walk.GetRootPriority(), static_cast<int32_t>(ActionTreeName("Player").m_Value));
    EXPECT_EQ(player.GetRootPriority(), static_cast<int32_t>(ActionTreeName("Player").m_Value));
    EXPECT_EQ(scope.root()->GetRootPriority(), -1);
    ActionNodeBank stray;
    EXPECT_EQ(stray.GetRootPriority(), -1);

    EXPECT_TRUE(walk.IsDescendantOf(&player, -1));
    EXPECT_TRUE(walk.IsDescendantOf(ActionTreeName("MOVES"), -1));
    // A node does not count as its own descendant.
    EXPECT_FALSE(walk.IsDescendantOf(&walk, -1));
    EXPECT_FALSE(player.IsDescendantOf(&moves, -1));
    EXPECT_EQ(player.FindFirstPlayable(), &walk);
    EXPECT_EQ(stray.FindFirstPlayable(), nullptr);
    player.m_Children.Clear();
    moves.m_Children.Clear();
}

// Parents are kept by top-level tree id. The one added under -1 is the default and is not counted
// in m_VirtualRefs; asking with -1 uses the current id first and falls back to the default.
TEST(ActionNodeMultiParentReference, ParentPerTopLevelTree) {
    ActionNodeMultiParentReference shared;
    ActionNodeBank defaultParent, p1, p2;
    shared.AddParentRef(&defaultParent, -1);
    shared.AddParentRef(&p1, 7);
    // The current id is static and shared with other tests, so it is restored below.
    const int32_t saved = ActionNode::m_CurrentVirtualID;
    ActionNode::m_CurrentVirtualID = -1;
    EXPECT_EQ(shared.GetParent(-1), &defaultParent);  // entries exist, no current id
    EXPECT_EQ(shared.GetParent(7), &p1);
    EXPECT_EQ(shared.GetParent(8), &defaultParent);
    ActionNode::m_CurrentVirtualID = 7;
    EXPECT_EQ(shared.GetParent(-1), &p1);
    ActionNode::m_CurrentVirtualID = saved;

    shared.AddParentRef(&p2, 7);  // same key: the later parent
    EXPECT_EQ(shared.m_VirtualRefs.GetSize(), 1u);
    EXPECT_EQ(shared.GetParent(7), &p2);
    shared.AddParentRef(&p2, 9);  // same parent: the key moves
    EXPECT_EQ(shared.m_VirtualRefs.GetSize(), 1u);
    EXPECT_EQ(shared.GetParent(9), &p2);
    // The entries go from 7:p1 to 7:p2, then 9:p2, and now 3:p1 joins them. Releasing p2 must
    // leave just the entry for 3.
    shared.AddParentRef(&p1, 3);
    shared.ReleaseParentRef(&p2);
    ASSERT_EQ(shared.m_VirtualRefs.GetSize(), 1u);
    EXPECT_EQ(shared.GetParent(3), &p1);
    shared.ReleaseParentRef(&p2);  // not there: nothing
    EXPECT_EQ(shared.m_VirtualRefs.GetSize(), 1u);
    EXPECT_STREQ(shared.TokenName(), "FileReference");
}

TEST(ArchiveFileRecord, OwnsOnlyTheTextsItCopied) {
    ArchiveFileRecord record;
    const char* outside = "Weapons.act";
    record.SetFileName(outside, false);
    // Compares the pointers, not the characters: without copying, the record keeps the caller's
    // own text, which must outlive it.
    EXPECT_EQ(record.m_FileName.GetString(), outside);
    EXPECT_FALSE(record.m_bOwnsFileName);
    record.SetPathName("Act/Weapons/", true);
    EXPECT_TRUE(record.m_bOwnsPathName);
    EXPECT_STREQ(record.m_PathName.GetString(), "Act/Weapons/");
    record.SetPathName(nullptr, true);  // frees the copy
    EXPECT_EQ(record.m_PathName.GetString(), nullptr);
    EXPECT_FALSE(record.m_bOwnsPathName);
    record.SetFileName("Copy.act", true);  // freed by the destructor
}
