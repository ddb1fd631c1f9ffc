/*
 * Checks four containers by comparing contents, counts and capacities after each step: a fixed
 * array, a growable array, an array that keeps its first entries inline, and an intrusive singly
 * linked list. The steps within a test build on one another, so each expected value depends on the
 * calls above it. Capacities are compared exactly, which makes the growth and shrink rules part of
 * what is tested. The list test tracks the head, tail and count together, because a pop can change
 * all three.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/containers/DynamicSizeVector.h"
#include "base/containers/FixedSizedVector.h"
#include "base/containers/HybridVector.h"
#include "base/containers/ListSL.h"

TEST(FixedSizedVector, RefusesToGrowPastCapacity) {
    FixedSizedVector<int, 3> v;
    EXPECT_TRUE(v.PushBack(1));
    EXPECT_TRUE(v.PushBack(2));
    EXPECT_TRUE(v.PushBack(3));
    EXPECT_FALSE(v.PushBack(4));
    // A full vector refuses an insert before shifting anything, so the first and last values below
    // are still 1 and 3.
    EXPECT_FALSE(v.Insert(0, 9));
    ASSERT_EQ(v.GetSize(), 3u);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[2], 3);
}

TEST(FixedSizedVector, EraseKeepsOrderQuickEraseMovesLast) {
    FixedSizedVector<int, 8> v;
    for (int i = 0; i < 5; ++i) v.PushBack(i * 10);  // 0 10 20 30 40
    EXPECT_TRUE(v.Insert(1, 5));                      // 0 5 10 20 30 40
    v.Erase(2);                                       // 0 5 20 30 40
    EXPECT_EQ(std::vector<int>(v.begin(), v.end()), (std::vector<int>{0, 5, 20, 30, 40}));
    v.QuickErase(1);                                  // 0 40 20 30
    EXPECT_EQ(std::vector<int>(v.begin(), v.end()), (std::vector<int>{0, 40, 20, 30}));
    EXPECT_EQ(v.Find(20), 2);
    EXPECT_EQ(v.Find(5), -1);
    v.Erase(99);  // out of range: nothing happens
    EXPECT_EQ(v.GetSize(), 4u);
    // Four of eight slots are used, so there is room, but index 9 lies beyond the end and would
    // leave a gap.
    EXPECT_FALSE(v.Insert(9, 1));
}

TEST(DynamicSizeVector, GrowsByDoublingAndShrinksOnErase) {
    DynamicSizeVector<int> v;
    std::vector<uint32_t> capacities;
    for (int i = 0; i < 9; ++i) {
        v.PushBack(i);
        capacities.push_back(v.GetCapacity());
    }
    // Growth happens only when a push finds the vector full: the fifth push takes 4 to 8, the
    // ninth 8 to 16.
    EXPECT_EQ(capacities, (std::vector<uint32_t>{1, 2, 4, 4, 8, 8, 8, 8, 16}));
    // Erasing to fewer than half the capacity halves it; order is kept.
    v.Erase(0);
    EXPECT_EQ(v.GetCapacity(), 16u);  // 8 of 16: not below half
    v.Erase(0);
    EXPECT_EQ(v.GetCapacity(), 8u);  // 7 of 16
    v.Erase(0);
    EXPECT_EQ(v.GetCapacity(), 8u);
    EXPECT_EQ(v.GetSize(), 6u);
    EXPECT_EQ(v[0], 3);
    EXPECT_EQ(v[5], 8);
    while (v.GetSize() > 1) v.Erase(v.GetSize() - 1);
    v.Erase(0);
    // Removing the last element gives up the storage altogether instead of halving the capacity
    // once more.
    EXPECT_EQ(v.GetCapacity(), 0u);
    EXPECT_EQ(v.Data(), nullptr);
}

TEST(DynamicSizeVector, ReserveFindInsertAndChangeMaxSize) {
    DynamicSizeVector<int> v;
    v.Reserve(5);
    EXPECT_EQ(v.GetCapacity(), 5u);
    v.Reserve(2);
    EXPECT_EQ(v.GetCapacity(), 5u);
    v.PushBack(1);
    v.PushBack(3);
    // The arguments are index, then value: 1 3 becomes 1 2 3.
    v.InsertBefore(1, 2);
    EXPECT_EQ(v.Find(2), 1);
    EXPECT_EQ(v.Find(7), -1);
    v.ChangeMaxSize(2, false);  // drops what does not fit
    EXPECT_EQ(v.GetSize(), 2u);
    // With true, the two added entries count as elements and read as zero.
    v.ChangeMaxSize(4, true);  // the count becomes the capacity
    EXPECT_EQ(v.GetSize(), 4u);
    EXPECT_EQ(v[1], 2);
    EXPECT_EQ(v[3], 0);

    DynamicSizeVector<int> copy(v);
    copy[0] = 42;
    EXPECT_EQ(v[0], 1);
    DynamicSizeVector<int> initial(3);
    EXPECT_EQ(initial.GetSize(), 3u);
}

// Sizes the heap part only, inline entries not counted: 0 gives 3, and 3 gives 6.
struct TestPolicy {
    static uint32_t NextCapacity(uint32_t c) { return c < 3 ? 3 : c * 2; }
};

TEST(CHybridVector, InlineEntriesThenHeapByPolicy) {
    CHybridVector<int, 1, TestPolicy> v;
    v.PushBack(10);
    EXPECT_EQ(v.GetHeapCapacity(), 0u);
    v.PushBack(11);
    v.PushBack(12);
    EXPECT_EQ(v.GetHeapCapacity(), 3u);
    v.PushBack(13);  // heap holds 11, 12, 13
    EXPECT_EQ(v.GetHeapCapacity(), 3u);
    v.PushBack(14);
    EXPECT_EQ(v.GetHeapCapacity(), 6u);
    // The inline slot takes 11 from the heap, and 12, 13, 14 move down behind it.
    v.Erase(0);  // across the inline/heap boundary
    ASSERT_EQ(v.GetSize(), 4u);
    EXPECT_EQ(v[0], 11);
    EXPECT_EQ(v[3], 14);
    EXPECT_EQ(v.Find(13), 2);
    // The request covers all entries: one is inline, so the heap gets exactly 19, not a policy
    // step.
    v.Reserve(20);
    EXPECT_EQ(v.GetHeapCapacity(), 19u);
    EXPECT_EQ(v[3], 14);
    v.Clear();
    EXPECT_EQ(v.GetSize(), 0u);
}

TEST(CHybridVector, NullVectorWithDoublingPolicy) {
    CHybridNullVector<int, CDoublingResizePolicy<3>> v;
    std::vector<uint32_t> capacities;
    for (int i = 0; i < 7; ++i) {
        v.PushBack(i);
        capacities.push_back(v.GetHeapCapacity());
    }
    // The very first push already needs the heap, as no entry is held inline.
    EXPECT_EQ(capacities, (std::vector<uint32_t>{3, 3, 3, 6, 6, 6, 12}));
    EXPECT_EQ(v[6], 6);
}

// The link lives inside the item, so the list allocates nothing and the items must outlive their
// membership.
struct Item : NodeSL {
    explicit Item(int v) : value(v) {}
    int value;
};

static std::vector<int> Values(const ListSL<Item>& list) {
    std::vector<int> out;
    for (_IteratorSL it = list.Begin(); !it.AtEnd(); ++it) out.push_back(ListSL<Item>::Get(it)->value);
    return out;
}

TEST(ListSL, PushPopAndTailBookkeeping) {
    Item a(1), b(2), c(3), d(4);
    ListSL<Item> list;
    EXPECT_EQ(list.PopFront(), nullptr);  // empty: nothing to pop
    list.PushBack(&b);
    list.PushBack(&c);
    list.PushFront(&a);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.GetCount(), 3);

    // Popping the tail through an iterator moves the tail back.
    EXPECT_EQ(list.Pop(list.Find(&c)), &c);
    EXPECT_EQ(list.Back(), &b);
    EXPECT_EQ(c.m_pNext, nullptr);
    // Had the tail still named c, d would be linked behind a removed node and missing from the
    // walk.
    list.PushBack(&d);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 4}));

    // An iterator without its previous link still pops the right node.
    _IteratorSL it{&b, nullptr};
    // With no previous link given, the pop has to find a itself to join it to d.
    EXPECT_EQ(list.Pop(it), &b);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 4}));
    // A node that is not in the list is not popped.
    EXPECT_EQ(list.Pop(_IteratorSL{&c, &a}), nullptr);
    EXPECT_EQ(list.GetCount(), 2);

    EXPECT_EQ(list.Begin().Advance(1).m_pCurrent, &d);
    EXPECT_EQ(list.PopFront(), &a);
    EXPECT_EQ(list.PopFront(), &d);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.Back(), nullptr);
}
