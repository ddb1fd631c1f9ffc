#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/BlockAllocator.h"
#include "core/MemoryMgr.h"

namespace {

// The main heap's pool over a buffer of its own.
constexpr BlockAllocInfo kMainPool = {4544, 4544 * 8 + 576, 32, 4512, 32, nullptr};

struct PoolBuffer {
    explicit PoolBuffer(const BlockAllocInfo& info) : bytes(info.m_nTotalBytes + 64) {}
    void* Aligned() {
        auto address = reinterpret_cast<uintptr_t>(bytes.data());
        return reinterpret_cast<void*>((address + 31) & ~uintptr_t(31));
    }
    std::vector<uint8_t> bytes;
};

int BlockOf(const BlockAllocator& pool, const void* item, uint32_t blockSize) {
    return int((static_cast<const uint8_t*>(item) - pool.GetBlockArea()) / blockSize);
}

}  // namespace

TEST(BlockAllocator, LaysOutBlocksAfterTheRoundedClassTable) {
    PoolBuffer buffer(kMainPool);
    BlockAllocator pool;
    pool.Init("MainHeapCommonBlock", buffer.Aligned(), kMainPool);
    EXPECT_EQ(pool.GetNumClasses(), 141u);
    // 141 four-byte links round to 576 bytes; eight blocks remain.
    EXPECT_EQ(pool.GetBlockArea(), static_cast<uint8_t*>(buffer.Aligned()) + 576);
    EXPECT_EQ(pool.GetNumBlocks(), 8u);
    EXPECT_EQ(pool.GetSpareBlockCount(), 8u);

    // Items are cut in address order behind the block header.
    void* first = pool.Malloc(33, false);
    void* second = pool.Malloc(40, false);
    EXPECT_EQ(first, pool.GetBlockArea() + 32);
    EXPECT_EQ(second, pool.GetBlockArea() + 32 + 64);
    pool.Free(first, false);
    pool.Free(second, false);
}

TEST(BlockAllocator, SizeClassesOfTheMainPool) {
    struct Case {
        size_t request;
        uint32_t itemSize;
        int itemsPerBlock;
    };
    const Case cases[] = {
        {0, 32, 141},      // a request of 0 bytes is class 0
        {1, 32, 141},
        {33, 64, 70},      // class 1
        {4480, 4480, 1},
        {4512, 4512, 1},   // class 140, one item per block
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        PoolBuffer buffer(kMainPool);
        BlockAllocator pool;
        pool.Init("pool", buffer.Aligned(), kMainPool);
        std::vector<void*> items;
        for (int i = 0; i < c.itemsPerBlock; ++i) items.push_back(pool.Malloc(c.request, false));
        EXPECT_EQ(pool.GetItemSize(items[0]), c.itemSize);
        // One block holds exactly that many items; the next item opens another.
        EXPECT_EQ(pool.GetSpareBlockCount(), 7u);
        EXPECT_EQ(BlockOf(pool, items.back(), 4544), BlockOf(pool, items.front(), 4544));
        items.push_back(pool.Malloc(c.request, false));
        EXPECT_EQ(pool.GetSpareBlockCount(), 6u);
        for (void* item : items) pool.Free(item, false);
        EXPECT_EQ(pool.GetSpareBlockCount(), 8u);
    }
}

TEST(BlockAllocator, RefusesWhatItCannotServe) {
    PoolBuffer buffer(kMainPool);
    BlockAllocator pool;
    pool.Init("pool", buffer.Aligned(), kMainPool);
    EXPECT_EQ(pool.Malloc(4513, false), nullptr);

    // Once every block is taken the pool answers null.
    std::vector<void*> items;
    for (int i = 0; i < 8; ++i) items.push_back(pool.Malloc(4512, false));
    EXPECT_EQ(pool.GetSpareBlockCount(), 0u);
    EXPECT_EQ(pool.Malloc(32, false), nullptr);

    // With the fallback the request goes to operator new[], and back.
    void* outside = pool.Malloc(32, true);
    ASSERT_NE(outside, nullptr);
    EXPECT_FALSE(pool.InBlockMemory(outside));
    pool.Free(outside, true);
    for (void* item : items) pool.Free(item, false);
}

TEST(BlockAllocator, EmptyBlockReturnsToTheSpareChainForAnyClass) {
    PoolBuffer buffer(kMainPool);
    BlockAllocator pool;
    pool.Init("pool", buffer.Aligned(), kMainPool);
    void* a = pool.Malloc(64, false);
    void* b = pool.Malloc(64, false);
    int block = BlockOf(pool, a, 4544);
    pool.Free(a, false);
    EXPECT_EQ(pool.GetSpareBlockCount(), 7u);   // still holds b
    pool.Free(b, false);
    EXPECT_EQ(pool.GetSpareBlockCount(), 8u);
    // The freed block is first on the spare chain: another class takes it.
    void* c = pool.Malloc(1000, false);
    EXPECT_EQ(BlockOf(pool, c, 4544), block);
    EXPECT_EQ(pool.GetItemSize(c), 1024u);
    pool.Free(c, false);
}

TEST(BlockAllocator, ClassCapsLimitTheBlocksOfAClass) {
    std::vector<int32_t> caps(141, 100);
    caps[0] = 1;
    BlockAllocInfo info = kMainPool;
    info.m_pClassCaps = caps.data();
    BlockAllocator pool;
    pool.Init("capped", nullptr, info);
    std::vector<void*> items;
    for (int i = 0; i < 141; ++i) items.push_back(pool.Malloc(32, false));
    EXPECT_EQ(pool.Malloc(32, false), nullptr);   // class 0 holds its one block
    void* other = pool.Malloc(64, false);         // other classes still get blocks
    EXPECT_NE(other, nullptr);
    pool.Free(items.back(), false);
    items.pop_back();
    EXPECT_NE(pool.Malloc(32, false), nullptr);
    pool.Free(other, false);
}

TEST(BlockAllocator, StrayPointersAreIgnored) {
    PoolBuffer buffer(kMainPool);
    BlockAllocator pool;
    pool.Init("pool", buffer.Aligned(), kMainPool);
    auto* item = static_cast<uint8_t*>(pool.Malloc(64, false));
    pool.Free(item + 8, false);                                // middle of an item
    pool.Free(const_cast<uint8_t*>(pool.GetBlockArea()), false);   // a block header
    pool.Free(const_cast<uint8_t*>(pool.GetBlockArea()) + 4544 + 32, false);   // a spare block
    int local = 0;
    pool.Free(&local, false);   // outside, no fallback
    EXPECT_EQ(pool.GetSpareBlockCount(), 7u);
    EXPECT_EQ(pool.Malloc(64, false), item + 64);
    pool.Free(item, false);
}

TEST(BlockAllocator, TakesItsOwnMemoryThroughTheManager) {
    InitMemoryMgr();
    CMemIdScope id(39);
    int before = gSimpleHeap.GetMemoryUsed(39);
    {
        BlockAllocator pool;
        pool.Init("SimpleHeapCommonBlock", nullptr, {2048, 614400, 4, 80, 4, nullptr});
        EXPECT_EQ(pool.GetNumClasses(), 20u);
        EXPECT_EQ(pool.GetNumBlocks(), 300u);
        EXPECT_EQ(pool.GetSpareBlockCount(), 300u);
        // 614,400 + 96 bytes, held as one heap block plus its descriptor.
        EXPECT_EQ(gSimpleHeap.GetMemoryUsed(39) - before, 614496 + 32);
    }
    EXPECT_EQ(gSimpleHeap.GetMemoryUsed(39), before);
}
