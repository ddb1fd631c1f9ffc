/*
 * Exercises a fixed-capacity slot pool through handles, pointers and slot numbers. Each slot has a
 * flag byte, with a free bit on top and a seven-bit reuse counter below, and a handle is the slot
 * number times 256 plus that byte. Taking a slot advances the counter, so handles kept from before
 * a deletion stop resolving. The later tests cover the used count, slot sizing, storage allocated
 * on demand, and pools chained into one index range. Every test builds its own pools, so slot
 * numbers and counters start afresh.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/Pool.h"

namespace {

struct Item {
    int a;
    int b;
};

// Larger than Item, so a pool sized for it has slots wider than its element type.
struct BigItem : Item {
    char extra[40];
};

using ItemPool = CPool<Item, Item>;

TEST(Pool, HandlesCarryTheReuseCounter) {
    ItemPool pool(8, "Items");
    Item* first = pool.New();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pool.GetIndexFromPool(first), 0);
    // Slot 0 with counter 1 gives 0 * 256 + 1; the counter has already moved from 0 to 1 on first
    // use.
    EXPECT_EQ(pool.GetIndex(first), 1);
    first->a = 42;

    pool.Delete(first);
    // The freed slot keeps its counter but gains the free bit, so the old handle no longer
    // matches.
    EXPECT_EQ(pool.GetAt(1), nullptr);
    Item* second = pool.New();
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->a, 0) << "a reused slot must come back zero-filled";
    EXPECT_EQ(pool.GetIndex(second), 2);
    EXPECT_EQ(pool.GetAt(1), nullptr);
    EXPECT_EQ(pool.GetAt(2), second);
}

TEST(Pool, CounterWrapsAfter128Reuses) {
    ItemPool pool(2, "Items");
    Item* item = pool.New();
    const int handle = pool.GetIndex(item);
    // The handle starts with counter 1. These 127 reuses pass through 2 to 127 and then 0, so none
    // repeats it; the reuse after the loop reaches 1 again and the old handle resolves once more.
    for (int i = 0; i < 127; ++i) {
        pool.Delete(item);
        item = pool.New();
        EXPECT_NE(pool.GetIndex(item), handle);
        EXPECT_EQ(pool.GetAt(handle), nullptr);
    }
    pool.Delete(item);
    item = pool.New();
    EXPECT_EQ(pool.GetIndex(item), handle);
    EXPECT_EQ(pool.GetAt(handle), item);
    // The counter runs 1..127 then 0 within the low seven bits.
    pool.SetReference(0, 127);
    pool.Delete(item);
    item = pool.New();
    // Slot 0 with counter 0 makes handle 0, which is a valid handle and must not be read as
    // "none"; -1 serves for that.
    EXPECT_EQ(pool.GetIndex(item), 0);
    EXPECT_EQ(pool.GetAt(0), item);
}

TEST(Pool, FullPoolAndLowestFreedSlot) {
    ItemPool pool(10, "Items");
    std::vector<Item*> items;
    for (int i = 0; i < 10; ++i) items.push_back(pool.New());
    for (int i = 0; i < 10; ++i) EXPECT_EQ(pool.GetIndexFromPool(items[i]), i);
    EXPECT_EQ(pool.GetNoOfUsedSpaces(), 10);
    EXPECT_EQ(pool.New(), nullptr);
    // A second refusal shows that a failed search leaves the pool full and consistent.
    EXPECT_EQ(pool.New(), nullptr);

    pool.Delete(items[5]);
    EXPECT_EQ(pool.New(), items[5]);
    EXPECT_EQ(pool.New(), nullptr);

    // The hint moves back to the lowest freed slot; the search then runs
    // forward and wraps round to slot 0.
    pool.Delete(items[7]);
    pool.Delete(items[2]);
    EXPECT_EQ(pool.New(), items[2]);
    EXPECT_EQ(pool.New(), items[7]);
    pool.Delete(items[0]);
    // Freeing a higher slot must not move the hint up from 0, or slot 9 would be handed out first.
    pool.Delete(items[9]);
    Item* a = pool.New();
    Item* b = pool.New();
    EXPECT_EQ(a, items[0]);
    EXPECT_EQ(b, items[9]);
    EXPECT_EQ(pool.GetNoOfUsedSpaces(), 10);
}

TEST(Pool, SearchWrapsFromHintToStart) {
    ItemPool pool(4, "Items");
    Item* s[4];
    for (Item*& p : s) p = pool.New();
    pool.Delete(s[1]);
    pool.Delete(s[3]);
    EXPECT_EQ(pool.New(), s[1]);  // hint now 1
    pool.Delete(s[0]);            // hint back to 0
    EXPECT_EQ(pool.New(), s[0]);
    EXPECT_EQ(pool.New(), s[3]);
    EXPECT_EQ(pool.New(), nullptr);
}

TEST(Pool, LookupsRefuseWhatIsNotALiveSlot) {
    ItemPool pool(4, "Items");
    Item* live = pool.New();
    Item* dead = pool.New();
    const int deadHandle = pool.GetIndex(dead);
    pool.Delete(dead);

    // Slot 0 is live with flag byte 0x01. Slot 1 is free with 0x81, so its old handle 257 fails on
    // the free bit. Slots 2 and 3 have never been taken.
    const int badHandles[] = {
        -1,              // none
        -256,            // negative slot
        4 * 256 + 1,     // slot beyond the pool
        0x7FFFFFFF,      // far beyond
        deadHandle,      // freed object
        3 * 256 + 0x80,  // matches a never-used slot's flag byte (free, counter 0)
        0 * 256 + 0x81,  // the live slot's counter with the free bit
    };
    for (int h : badHandles) EXPECT_EQ(pool.GetAt(h), nullptr) << "handle " << h;
    EXPECT_EQ(pool.GetAt(pool.GetIndex(live)), live);

    EXPECT_EQ(pool.GetSlot(0), live);
    // Slot 1 was freed, slot 3 was never taken, and -1 and 4 lie outside the pool; all give null
    // alike.
    for (int i : {-1, 1, 3, 4}) EXPECT_EQ(pool.GetSlot(i), nullptr) << "slot " << i;
    EXPECT_EQ(pool.GetStorage(-1), nullptr);
    EXPECT_EQ(pool.GetStorage(4), nullptr);
    EXPECT_NE(pool.GetStorage(3), nullptr) << "storage ignores the free bit";

    Item outside{};
    // Four bytes into an eight-byte slot: within the storage but not on a slot boundary, so it
    // must be refused.
    auto* inside = reinterpret_cast<Item*>(reinterpret_cast<char*>(live) + 4);
    for (const Item* p : {static_cast<const Item*>(nullptr), static_cast<const Item*>(&outside),
                          static_cast<const Item*>(inside)}) {
        EXPECT_EQ(pool.GetIndexFromPool(p), -1);
        EXPECT_EQ(pool.GetIndex(p), -1);
        EXPECT_FALSE(pool.GetIsValid(p));
    }
    EXPECT_TRUE(pool.GetIsValid(dead)) << "a free slot is still a valid slot start";
    EXPECT_EQ(pool.GetJustIndex_NoFreeAssert(dead), 1);

    // Deleting a foreign pointer leaves the pool alone.
    pool.Delete(&outside);
    pool.Delete(nullptr);
    EXPECT_EQ(pool.GetNoOfUsedSpaces(), 1);
}

TEST(Pool, FlagByteAccessors) {
    ItemPool pool(3, "Items");
    EXPECT_TRUE(pool.GetIsFree(0));
    Item* item = pool.New();
    EXPECT_FALSE(pool.GetIsFree(0));
    // 0x85 & 0x7F is 5, and the slot stays in use because the free bit is not taken from the
    // argument.
    pool.SetReference(0, 0x85);  // only the low seven bits are taken
    EXPECT_FALSE(pool.GetIsFree(0));
    EXPECT_EQ(pool.GetIndex(item), 5);
    pool.SetReference(1, 9);  // free slot keeps its free bit
    EXPECT_TRUE(pool.GetIsFree(1));
    EXPECT_EQ(pool.GetReference(1), 9);
    // Out-of-range slots report as free, so a caller cannot take that answer as proof that the
    // slot exists.
    EXPECT_TRUE(pool.GetIsFree(-1));
    EXPECT_TRUE(pool.GetIsFree(3));
}

// The used count is kept, not counted: it must agree with the flag bytes
// however a slot was taken or freed (a load marks slots by hand).
TEST(Pool, TheUsedCountFollowsEveryWayASlotIsTakenOrFreed) {
    ItemPool pool(4, "Items");
    auto countFlags = [&pool] {
        int used = 0;
        for (int i = 0; i < pool.GetSize(); ++i) used += pool.GetIsFree(i) ? 0 : 1;
        return used;
    };
    Item* a = pool.New();
    pool.New();
    pool.Delete(a);
    pool.Delete(a);  // twice: freed once
    // The count goes 2 after two News, 1 after the deletions, 2 when slot 3 is marked used, and 1
    // when slot 1 is marked free. Repeating a mark must not count twice.
    pool.SetIsFree(3, false);
    pool.SetIsFree(3, false);
    pool.SetIsFree(1, true);
    pool.SetIsFree(1, true);
    pool.SetIsFree(7, false);  // out of range: nothing
    pool.SetReference(3, 5);
    EXPECT_EQ(pool.GetNoOfUsedSpaces(), 1);
    EXPECT_EQ(pool.GetNoOfUsedSpaces(), countFlags());
    // Slot 3 was marked by hand, so New has to skip it and fill the other three before returning
    // null.
    while (pool.New() != nullptr) {
    }
    EXPECT_EQ(pool.GetNoOfUsedSpaces(), 4);
    ItemPool later(3, "Items", false);
    EXPECT_EQ(later.GetNoOfUsedSpaces(), 0) << "no slots yet";
    later.AllocateMemory();
    later.New();
    EXPECT_EQ(later.GetNoOfUsedSpaces(), 1);
}

TEST(Pool, SlotSizeComesFromTheLargestClass) {
    CPool<Item, BigItem> pool(3, "Mixed");
    EXPECT_EQ(pool.GetSlotSize(), static_cast<int>(sizeof(BigItem)));
    Item* a = pool.New();
    Item* b = pool.New();
    EXPECT_EQ(reinterpret_cast<char*>(b) - reinterpret_cast<char*>(a),
              static_cast<std::ptrdiff_t>(sizeof(BigItem)));
    // The whole slot is cleared, not only sizeof(T).
    auto* big = reinterpret_cast<BigItem*>(a);
    // These bytes lie beyond sizeof(Item), so clearing just the element type would leave 0xAB
    // behind.
    std::memset(big->extra, 0xAB, sizeof big->extra);
    pool.Delete(a);
    ASSERT_EQ(pool.New(), a);
    for (char c : big->extra) ASSERT_EQ(c, 0);
}

struct Counted {
    Counted() { ++constructed; }
    ~Counted() { ++destroyed; }
    int value = 7;
    static inline int constructed = 0;
    static inline int destroyed = 0;
};

TEST(Pool, ConstructedStorageAndDeferredAllocation) {
    // The tallies are static and outlive a run, so they are reset for the test to hold when
    // repeated in one process.
    Counted::constructed = Counted::destroyed = 0;
    {
        // The third argument allocates the storage at once and the fourth constructs an object in
        // each slot. Construction is tied to the storage, not to New: all five slots are built
        // while still free, and destroyed with the pool.
        CPool<Counted, Counted> pool(5, "Constructed", true, true);
        EXPECT_EQ(Counted::constructed, 5);
        EXPECT_EQ(static_cast<Counted*>(pool.GetStorage(4))->value, 7);
        EXPECT_TRUE(pool.GetIsFree(4));
    }
    EXPECT_EQ(Counted::destroyed, 5);

    ItemPool later(2, "Later", false);
    EXPECT_EQ(later.GetStorage(0), nullptr);
    // Before AllocateMemory there are no slots, so New returns null just as a full pool does.
    EXPECT_EQ(later.New(), nullptr);
    later.AllocateMemory();
    EXPECT_NE(later.New(), nullptr);
}

// Three pools chained the way the object pool is: objects, then
// projectiles, then cutscene objects.
TEST(Pool, DerivedChainCountsAcrossPools) {
    ItemPool objects(275, "Objects");
    ItemPool projectiles(35, "Projectiles");
    ItemPool cutscene(30, "CutScene");
    objects.SetDerived(&projectiles);
    // The second call appends to the end of the chain instead of replacing projectiles, which is
    // why projectiles then counts 35 + 30 = 65.
    objects.SetDerived(&cutscene);
    EXPECT_EQ(objects.GetNumSlotsDerived(), 340);
    EXPECT_EQ(projectiles.GetNumSlotsDerived(), 65);

    // Index 280 is 275 + 5, slot 5 of projectiles. With true the slot must be in use; with false
    // its storage is returned even when free.
    EXPECT_EQ(objects.GetSlotDerived(280, true), nullptr);
    EXPECT_EQ(objects.GetSlotDerived(280, false), projectiles.GetStorage(5));
    Item* p[6];
    for (Item*& q : p) q = projectiles.New();
    EXPECT_EQ(objects.GetSlotDerived(280, true), p[5]);
    // The low byte here is 0 although the slot's counter is 1, so the chained lookup goes by slot
    // number and does not compare the counter.
    EXPECT_EQ(objects.GetAtDerived(280 << 8), p[5]);
    EXPECT_EQ(objects.GetSlotDerived(339, false), cutscene.GetStorage(29));
    for (int i : {-1, 340, 1000}) EXPECT_EQ(objects.GetSlotDerived(i, false), nullptr) << i;

    EXPECT_EQ(objects.GetJustIndex_NoFreeAssertDerived(objects.GetStorage(3)), 3);
    EXPECT_EQ(objects.GetJustIndex_NoFreeAssertDerived(p[5]), 280);
    // 275 + 35 + 2 = 312: the sizes of the earlier pools are added to the local index.
    EXPECT_EQ(objects.GetJustIndex_NoFreeAssertDerived(cutscene.GetStorage(2)), 312);
    Item stray{};
    // A pointer found in no pool yields the total slot count, one past the last index, not -1, so
    // callers must test against the upper bound.
    EXPECT_EQ(objects.GetJustIndex_NoFreeAssertDerived(&stray), 340);
}

}  // namespace
