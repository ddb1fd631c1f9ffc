#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <list>
#include <random>
#include <vector>

#include "base/BlockAllocator.h"
#include "base/MemoryMgr.h"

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

// The pool done the plain way: class chains with new blocks in front, and an
// item taken from the first block with a free item found by walking the
// chain from the block after the first, the first block last.
class ReferencePool {
public:
    ReferencePool(const BlockAllocInfo& info, uint32_t blocks, const std::vector<int32_t>& caps)
        : m_info(info), m_blocks(blocks), m_caps(caps) {
        for (uint32_t k = 0; k < blocks; ++k) m_spare.push_back(k);
        m_held.assign(caps.size(), 0);
    }

    // The item's offset from the block area, or -1 when the pool refuses.
    int64_t Malloc(size_t size) {
        uint32_t step = m_info.m_nStep;
        uint32_t rounded = (uint32_t(size) + step - 1) & ~(step - 1);
        if (rounded == 0) rounded = m_info.m_nSmallestSize;
        uint32_t sizeClass = rounded <= m_info.m_nSmallestSize ? 0 : (rounded - m_info.m_nSmallestSize + step - 1) / step;
        uint32_t itemSize = m_info.m_nSmallestSize + sizeClass * step;
        if (sizeClass >= m_chains.size()) m_chains.resize(sizeClass + 1);
        std::list<uint32_t>& chain = m_chains[sizeClass];
        int found = -1;
        if (!chain.empty()) {
            for (auto it = std::next(chain.begin()); it != chain.end() && found < 0; ++it)
                if (!m_blocks[*it].free.empty()) found = int(*it);
            if (found < 0 && !m_blocks[chain.front()].free.empty()) found = int(chain.front());
        }
        if (found < 0) {
            if (m_spare.empty() || (!m_caps.empty() && m_held[sizeClass] >= m_caps[sizeClass])) return -1;
            found = int(m_spare.front());
            m_spare.pop_front();
            chain.push_front(uint32_t(found));
            if (!m_caps.empty()) ++m_held[sizeClass];
            Block& block = m_blocks[found];
            block.sizeClass = sizeClass;
            uint32_t count = (m_info.m_nBlockSize - 32) / itemSize;
            for (uint32_t i = count; i-- > 0;) block.free.push_back(32 + i * itemSize);
        }
        Block& block = m_blocks[found];
        uint32_t offset = block.free.back();
        block.free.pop_back();
        ++block.used;
        return int64_t(found) * m_info.m_nBlockSize + offset;
    }

    void Free(int64_t item) {
        uint32_t index = uint32_t(item / m_info.m_nBlockSize);
        Block& block = m_blocks[index];
        block.free.push_back(uint32_t(item % m_info.m_nBlockSize));
        if (--block.used) return;
        m_chains[block.sizeClass].remove(index);
        if (!m_caps.empty()) --m_held[block.sizeClass];
        block.free.clear();
        m_spare.push_front(index);
    }

private:
    struct Block {
        uint32_t sizeClass = 0;
        uint32_t used = 0;
        std::vector<uint32_t> free;   // the next item at the back
    };
    BlockAllocInfo m_info;
    std::vector<Block> m_blocks;
    std::vector<int32_t> m_caps;
    std::vector<int32_t> m_held;
    std::vector<std::list<uint32_t>> m_chains;
    std::list<uint32_t> m_spare;
};

}  // namespace

TEST(BlockAllocator, ChoosesItemsAsAWalkOfTheClassChainWould) {
    struct Case {
        const char* name;
        BlockAllocInfo info;
        int32_t cap;   // per class, 0 for none
        size_t largestRequest;
        int liveTarget;
    };
    const Case cases[] = {
        // Few blocks: spare blocks run out and classes of one item per block.
        {"small", {256, 256 * 24, 16, 224, 16, nullptr}, 0, 224, 60},
        {"capped", {256, 256 * 40, 16, 112, 16, nullptr}, 3, 112, 80},
        {"simple heap", {2048, 614400, 4, 80, 4, nullptr}, 0, 80, 1500},
        {"main heap", {4544, 4544 * 64, 32, 4512, 32, nullptr}, 0, 600, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t classes = (c.info.m_nLargestSize - c.info.m_nSmallestSize + c.info.m_nStep - 1) / c.info.m_nStep + 1;
        std::vector<int32_t> caps(c.cap ? classes : 0, c.cap);
        BlockAllocInfo info = c.info;
        info.m_pClassCaps = caps.empty() ? nullptr : caps.data();
        BlockAllocator pool;
        pool.Init(c.name, nullptr, info);
        ReferencePool reference(info, pool.GetNumBlocks(), caps);
        std::mt19937 random(7);
        std::vector<std::pair<void*, int64_t>> live;
        // Grow towards the target and shrink back in waves, so that blocks
        // fill, reopen in the middle of their chains and empty, first blocks too.
        for (int op = 0; op < 20000; ++op) {
            int target = (op / 2500) % 2 ? c.liveTarget / 8 : c.liveTarget;
            bool allocate = live.empty() || int(random() % 100) < (int(live.size()) < target ? 70 : 30);
            if (allocate) {
                size_t size = 1 + random() % c.largestRequest;
                auto* item = static_cast<uint8_t*>(pool.Malloc(size, false));
                int64_t expected = reference.Malloc(size);
                ASSERT_EQ(item ? item - pool.GetBlockArea() : -1, expected) << "op " << op << " size " << size;
                if (item) live.emplace_back(item, expected);
            } else {
                size_t which = random() % live.size();
                pool.Free(live[which].first, false);
                reference.Free(live[which].second);
                live[which] = live.back();
                live.pop_back();
            }
        }
        for (auto& [item, offset] : live) pool.Free(item, false);
        EXPECT_EQ(pool.GetSpareBlockCount(), pool.GetNumBlocks());
    }
}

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
    // Memory that held something before: what a block never taken holds is
    // no header to go by.
    std::fill(buffer.bytes.begin(), buffer.bytes.end(), uint8_t(0x5A));
    BlockAllocator pool;
    pool.Init("pool", buffer.Aligned(), kMainPool);
    auto* item = static_cast<uint8_t*>(pool.Malloc(64, false));
    EXPECT_EQ(item[8], 0);   // a new block is cleared
    pool.Free(item + 8, false);                                // middle of an item
    pool.Free(const_cast<uint8_t*>(pool.GetBlockArea()), false);   // a block header
    uint8_t* spare = const_cast<uint8_t*>(pool.GetBlockArea()) + 4544 + 32;
    EXPECT_EQ(pool.GetItemSize(spare), 0u);
    pool.Free(spare, false);   // a spare block
    pool.Free(const_cast<uint8_t*>(pool.GetBlockArea()) + 4544 * 5 + 32 + 64, false);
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

TEST(BlockAllocator, UnusableParametersLeaveThePoolEmpty) {
    const BlockAllocInfo cases[] = {
        {2048, 8192, 4, 80, 3, nullptr},              // step not a power of two
        {32, 8192, 4, 80, 4, nullptr},                // no room behind the header
        {2048, 8192, 0, 80, 4, nullptr},              // no smallest size
        {2048, 8192, 80, 4, 4, nullptr},              // largest below smallest
        {1u << 20, 1u << 21, 4, 80, 4, nullptr},      // too many items for a block
    };
    for (const BlockAllocInfo& info : cases) {
        SCOPED_TRACE(info.m_nStep);
        BlockAllocator pool;
        pool.Init("bad", nullptr, info);
        EXPECT_EQ(pool.GetBlockArea(), nullptr);
        EXPECT_EQ(pool.Malloc(8, false), nullptr);
    }
}
