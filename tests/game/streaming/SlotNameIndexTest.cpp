/*
 * Checks a balanced search tree that keeps slot numbers in the order of their 64-bit keys. The
 * tree gets the keys through KeyOfSlot, which reads the shared array g_keys, so a slot's key must
 * be written before the slot is inserted and must not change while it is in the tree. The large
 * random test runs the same operations on a std::map and compares the answers, while the smaller
 * ones pin down duplicates, bounds, heights and the lookup across seasons.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "game/streaming/detail/SlotNameIndex.h"

namespace {

// Sized for the largest index used here; the tests share it and each sets the keys it needs.
uint64_t g_keys[ModelInfoIndex::kSlots];
uint64_t KeyOfSlot(int16_t slot) {
    return g_keys[slot];
}

// Checks every search type against a sorted copy of the keys in the tree.
void ExpectSearchesMatch(const SlotNameIndex& index, const std::map<uint64_t, int16_t>& inTree, uint64_t probe) {
    auto eq = inTree.find(probe);
    EXPECT_EQ(index.search(probe, SlotNameIndex::kEqual), eq != inTree.end() ? eq->second : -1);
    auto ge = inTree.lower_bound(probe);
    EXPECT_EQ(index.search(probe, SlotNameIndex::kGreaterOrEqual), ge != inTree.end() ? ge->second : -1);
    auto gt = inTree.upper_bound(probe);
    EXPECT_EQ(index.search(probe, SlotNameIndex::kGreater), gt != inTree.end() ? gt->second : -1);
    // The last key not above the probe is the one before upper_bound, and begin means there is
    // none, so it is tested before stepping back. With keys 10 and 20 and probe 10, less-or-equal
    // gives 10, greater gives 20 and less gives -1.
    auto le = inTree.upper_bound(probe);
    EXPECT_EQ(index.search(probe, SlotNameIndex::kLessOrEqual), le != inTree.begin() ? std::prev(le)->second : -1);
    auto lt = inTree.lower_bound(probe);
    EXPECT_EQ(index.search(probe, SlotNameIndex::kLess), lt != inTree.begin() ? std::prev(lt)->second : -1);
}

TEST(SlotNameIndex, EmptyTreeAnswersEverySearchWithNone) {
    SlotNameIndex index(16, KeyOfSlot);
    EXPECT_EQ(index.root(), -1);
    for (int type : {1, 2, 3, 4, 5}) EXPECT_EQ(index.search(7, type), -1);
    EXPECT_EQ(index.removeKey(7), -1);
    // Four bytes for each slot and two more for the block. The sizes below follow the same rule:
    // 12200 slots give 48802 bytes and 4260 slots give 17042.
    EXPECT_EQ(index.blockBytes(), 16u * 4 + 2);
    EXPECT_EQ(ModelInfoIndex(KeyOfSlot).blockBytes(), 48802u);
    EXPECT_EQ(TxdDefIndex(KeyOfSlot).blockBytes(), 17042u);
}

TEST(SlotNameIndex, DuplicateKeyKeepsTheFirstSlot) {
    SlotNameIndex index(8, KeyOfSlot);
    g_keys[2] = 50;
    g_keys[5] = 50;
    EXPECT_EQ(index.insert(2), 2);
    // insert returns the slot that holds the key, so a result other than the slot passed in means
    // that the new slot was not linked.
    EXPECT_EQ(index.insert(5), 2);
    EXPECT_EQ(index.search(50, SlotNameIndex::kEqual), 2);
    EXPECT_EQ(index.insert(8), -1);  // outside the tree
    EXPECT_EQ(index.removeKey(49), -1);
    EXPECT_EQ(index.root(), 2);
    // Slot 5 never entered the tree, so removing the one key empties it.
    EXPECT_EQ(index.removeKey(50), 2);
    EXPECT_EQ(index.root(), -1);
}

// Many names inserted and removed in random order, with keys whose top bit
// is set (unsigned order) and many neighbours: the tree stays an AVL tree
// and answers every search type like an ordered map.
TEST(SlotNameIndex, StaysBalancedThroughManyInsertsAndRemovals) {
    ModelInfoIndex index(KeyOfSlot);
    std::mt19937 rng(1234);
    std::vector<int16_t> slots(ModelInfoIndex::kSlots);
    for (int i = 0; i < ModelInfoIndex::kSlots; ++i) {
        slots[i] = static_cast<int16_t>(i);
        // Keys are multiples of 3 up to 119997, half of them raised by 0xF0000000. The gaps let a
        // probe fall between two keys, and with 80000 possible values for 12200 slots some keys
        // are likely to repeat.
        g_keys[i] = (rng() & 1 ? 0xF0000000u : 0u) + (rng() % 40000u) * 3;
    }
    std::shuffle(slots.begin(), slots.end(), rng);
    std::map<uint64_t, int16_t> inTree;
    for (int16_t s : slots) {
        auto it = inTree.find(g_keys[s]);
        const int16_t expected = it != inTree.end() ? it->second : s;
        ASSERT_EQ(index.insert(s), expected);
        // emplace leaves an existing entry alone, so the map keeps the first slot of a repeated
        // key just as the tree does.
        inTree.emplace(g_keys[s], s);
    }
    const int height = index.checkedHeight();
    ASSERT_GT(height, 0);
    // For 12200 keys log2 is about 13.6, and 1.44 times that is about 19.6.
    EXPECT_LE(height, 20);  // 1.44 log2(n) bounds an AVL tree
    for (int probe = 0; probe < 300; ++probe) {
        const uint64_t key = (probe & 1 ? 0xF0000000u : 0u) + rng() % 120010u;
        ExpectSearchesMatch(index, inTree, key);
    }
    // Remove two thirds, by slot, checking the shape as it shrinks.
    std::shuffle(slots.begin(), slots.end(), rng);
    int removed = 0;
    for (int16_t s : slots) {
        auto it = inTree.find(g_keys[s]);
        // A slot whose key was already taken was never linked, so it cannot be removed by slot.
        if (it == inTree.end() || it->second != s) continue;
        ASSERT_EQ(index.remove(s), s);
        inTree.erase(it);
        if (++removed % 1000 == 0) {
            ASSERT_GT(index.checkedHeight(), 0);
        }
        if (inTree.size() < slots.size() / 3) break;
    }
    ASSERT_GT(index.checkedHeight(), 0);
    for (int probe = 0; probe < 300; ++probe) {
        const uint64_t key = (probe & 1 ? 0xF0000000u : 0u) + rng() % 120010u;
        ExpectSearchesMatch(index, inTree, key);
    }
    // Empty it and fill it again.
    for (auto& [key, slot] : inTree) ASSERT_EQ(index.removeKey(key), slot);
    EXPECT_EQ(index.root(), -1);
    EXPECT_EQ(index.insert(3), 3);
    EXPECT_EQ(index.checkedHeight(), 1);
}

TEST(SlotNameIndex, AscendingInsertsStayBalanced) {
    SlotNameIndex index(1024, KeyOfSlot);
    for (int i = 0; i < 1024; ++i) {
        g_keys[i] = static_cast<uint64_t>(i) * 2;
        ASSERT_EQ(index.insert(static_cast<int16_t>(i)), i);
    }
    // Ten levels hold at most 1023 nodes, so 11 is the least height possible for 1024.
    EXPECT_EQ(index.checkedHeight(), 11);
    for (int i = 1023; i >= 0; i -= 2) ASSERT_EQ(index.removeKey(static_cast<uint64_t>(i) * 2), i);
    EXPECT_GT(index.checkedHeight(), 0);
}

TEST(SlotNameIndex, AnySeasonFindsTheLowestSeasonOfTheHash) {
    TxdDefIndex index(KeyOfSlot);
    // The hash weighs more than the season in the key, so the seasons of one hash lie side by
    // side, lowest first.
    g_keys[0] = TxdDefIndex::MakeKey(0x100, 3);
    g_keys[1] = TxdDefIndex::MakeKey(0x100, 1);
    g_keys[2] = TxdDefIndex::MakeKey(0x101, 0);
    g_keys[3] = TxdDefIndex::MakeKey(0xFFFFFFFFu, 4);
    for (int16_t s = 0; s < 4; ++s) index.insert(s);
    EXPECT_EQ(index.searchAnySeason(0x100), 1);
    EXPECT_EQ(index.searchAnySeason(0x101), 2);
    EXPECT_EQ(index.searchAnySeason(0xFF), -1);   // the next hash is found and refused
    EXPECT_EQ(index.searchAnySeason(0x102), -1);  // nothing above but 0xFFFFFFFF
    EXPECT_EQ(index.searchAnySeason(0xFFFFFFFFu), 3);
    EXPECT_EQ(index.remove(1), 1);
    // With season 1 gone, the next season of the hash is 3, held by slot 0.
    EXPECT_EQ(index.searchAnySeason(0x100), 0);
}

}  // namespace
