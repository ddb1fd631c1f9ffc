/*
 * Exercises the link bookkeeping of RV::List: a list takes its links from a pool of fixed size,
 * its own or one shared from another list, and gives them back on Clear, Remove or
 * ReleaseSharedMemory. Splicing moves a link between lists on the same pool, so the free count
 * stays put. The items are addresses inside g_items, whose contents play no part.
 */
#include <gtest/gtest.h>

#include "game/anim/RVList.h"

namespace {

int g_items[400];

TEST(RVList, ClearReturnsEveryLinkAndPushesReuseThem) {
    RV::List<int*> list(3);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(list.PushBack(&g_items[i]));
    EXPECT_FALSE(list.PushBack(&g_items[3])) << "a full pool refuses instead of handing out nothing";
    EXPECT_EQ(list.Count(), 3);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.FreeCount(), 3);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(list.PushBack(&g_items[i + 5]));
    int expected = 5;
    for (int* item : list) EXPECT_EQ(item, &g_items[expected++]);
}

TEST(RVList, SharedPoolIsExhaustedAcrossItsLists) {
    RV::List<int*> owner(300);
    RV::List<int*> other;
    other.ShareMemoryPool(&owner);
    EXPECT_EQ(owner.ShareCount(), 1);
    EXPECT_EQ(other.Capacity(), 300);
    // Even i go to other and odd i to owner, so each list ends up with 150 of the 300 links.
    for (int i = 0; i < 300; ++i) ASSERT_TRUE((i % 2 ? owner : other).PushBack(&g_items[i]));
    EXPECT_FALSE(owner.PushBack(&g_items[300]));
    EXPECT_FALSE(other.PushBack(&g_items[300]));
    other.ReleaseSharedMemory();
    EXPECT_EQ(owner.ShareCount(), 0);
    EXPECT_EQ(owner.FreeCount(), 150);
    EXPECT_TRUE(owner.PushBack(&g_items[300]));
}

TEST(RVList, SpliceMovesOneLinkWithoutAllocating) {
    RV::List<int*> active(4);
    RV::List<int*> spare;
    spare.ShareMemoryPool(&active);
    for (int i = 0; i < 3; ++i) spare.PushBack(&g_items[i]);
    // The end iterator moves the last entry.
    active._Splice(nullptr, &spare, spare.RV::BaseList::end());
    EXPECT_EQ(active.Count(), 1);
    EXPECT_EQ(spare.Count(), 2);
    EXPECT_EQ(active.Front(), &g_items[2]);
    EXPECT_EQ(spare.Back(), &g_items[1]);
    // The head moves before the existing entry.
    active._Splice(active.Head(), &spare, spare.RV::BaseList::begin());
    EXPECT_EQ(active.Front(), &g_items[0]);
    EXPECT_EQ(active.Back(), &g_items[2]);
    EXPECT_EQ(spare.Front(), &g_items[1]);
    // Three pushes into a pool of four left one link free, and two splices did not change that.
    EXPECT_EQ(active.FreeCount(), 1);
    EXPECT_TRUE(spare.Remove(&g_items[1]));
    EXPECT_FALSE(spare.Remove(&g_items[1]));
    EXPECT_EQ(active.FreeCount(), 2);
}

TEST(RVList, IteratorsCompareByItem) {
    RV::List<int*> list(4);
    list.PushBack(&g_items[7]);
    list.PushBack(&g_items[7]);
    RV::BaseList::_Iterator a{list.Head()};
    RV::BaseList::_Iterator b{list.Tail()};
    // Two separate links holding the same item compare equal, so != cannot tell duplicates in a
    // list apart.
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(a != list.RV::BaseList::end());
    EXPECT_FALSE(list.RV::BaseList::end() != RV::BaseList::_Iterator{});
}

}  // namespace
