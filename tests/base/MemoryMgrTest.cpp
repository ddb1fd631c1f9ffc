#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

#include "base/MemoryMgr.h"

namespace {

class MemoryMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitMemoryMgr();
        ASSERT_EQ(gMainHeap.GetMemId(), 1);
    }
    void TearDown() override {
        EXPECT_EQ(gMainHeap.GetMemId(), 1);
        for (CMemoryHeap* heap : {&g_Mem1Heap, &gMainHeap, &gSimpleHeap, &gLuaHeap, &gActionTreeHeap})
            EXPECT_TRUE(heap->IntegrityCheck());
    }
};

bool AllZero(const void* block, size_t size) {
    auto* p = static_cast<const uint8_t*>(block);
    for (size_t i = 0; i < size; ++i)
        if (p[i]) return false;
    return true;
}

}  // namespace

TEST_F(MemoryMgrTest, HeapsHaveTheirSizes) {
    EXPECT_TRUE(gMainHeap.GetCommonSize().IsInited());
    EXPECT_EQ(gMainHeap.GetCommonSizeLimit(), 4512);
    EXPECT_EQ(gSimpleHeap.GetCommonSizeLimit(), 80);
    EXPECT_EQ(gActionTreeHeap.GetCommonSizeLimit(), 80);
    EXPECT_EQ(gLuaHeap.GetCommonSizeLimit(), -1);
    EXPECT_EQ(g_Mem1Heap.GetCommonSizeLimit(), -1);
    EXPECT_EQ(gLuaHeap.GetMemId(), 35);
    EXPECT_EQ(gActionTreeHeap.GetMemId(), 33);
    // The Lua and action-tree heaps are blocks of the first bank.
    EXPECT_GE(g_Mem1Heap.GetMemoryInUse(), 580000u + 390016u + 64u);
    // The main pool lies in the main heap under id 8.
    EXPECT_GT(gMainHeap.GetMemoryUsed(8), 7130317);
}

TEST_F(MemoryMgrTest, RefusesEmptyAndHugeRequests) {
    EXPECT_EQ(MemoryMgrMalloc(0), nullptr);
    EXPECT_EQ(MemoryMgrMalloc(size_t(1) << 31), nullptr);
    EXPECT_EQ(MemoryMgrRealloc(nullptr, 0), nullptr);
    EXPECT_EQ(QvlMallocAlign(0, 64), nullptr);
    EXPECT_EQ(MemOneMalloc(0), nullptr);
}

TEST_F(MemoryMgrTest, ByteUnderId8ComesZeroedFromTheMainPool) {
    CMemIdScope id(8);
    auto* first = static_cast<uint8_t*>(MemoryMgrMalloc(1));
    ASSERT_TRUE(gMainHeap.IsCommonMemory(first));
    EXPECT_EQ(gMainHeap.GetCommonSize().GetAllocator()->GetItemSize(first), 32u);
    std::memset(first, 0xAB, 32);
    MemoryMgrFree(first);
    // The same item comes back with the requested bytes cleared.
    auto* again = static_cast<uint8_t*>(MemoryMgrMalloc(20));
    EXPECT_EQ(again, first);
    EXPECT_TRUE(AllZero(again, 20));
    MemoryMgrFree(again);
}

TEST_F(MemoryMgrTest, HeapBlockUnderId12IsRoundedAndCounted) {
    CMemIdScope id(12);
    int before = gMainHeap.GetMemoryUsed(12);
    void* block = MemoryMgrMalloc(4513);
    ASSERT_TRUE(gMainHeap.IsHeapMemory(block));
    EXPECT_FALSE(gMainHeap.IsCommonMemory(block));
    EXPECT_EQ(gMainHeap.GetBlockSize(block), 4544u);
    EXPECT_EQ(gMainHeap.GetMemoryUsed(12) - before, 4576);
    EXPECT_TRUE(AllZero(block, 4513));
    MemoryMgrFree(block);
    EXPECT_EQ(gMainHeap.GetMemoryUsed(12), before);
}

TEST_F(MemoryMgrTest, RoutesByMemoryId) {
    struct Case {
        int id;
        CMemoryHeap* heap;
        int countedId;
    };
    const Case cases[] = {
        {1, &gSimpleHeap, 1},       {20, &gSimpleHeap, 20},   {47, &gSimpleHeap, 47},
        {8, &gMainHeap, 8},         {12, &gMainHeap, 12},     {17, &gMainHeap, 17},
        {33, &gActionTreeHeap, 33}, {35, &gLuaHeap, 35},      {48, &g_Mem1Heap, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CMemIdScope id(c.id);
        int before = c.heap->GetMemoryUsed(c.countedId);
        void* block = MemoryMgrMalloc(5000);
        ASSERT_TRUE(c.heap->IsHeapMemory(block));
        EXPECT_EQ(c.heap->GetMemoryUsed(c.countedId) - before, 5024 + 32);
        // The address decides where it goes back, whatever id is current.
        CMemIdScope other(c.id == 8 ? 1 : 8);
        MemoryMgrFree(block);
        EXPECT_EQ(c.heap->GetMemoryUsed(c.countedId), before);
    }
}

TEST_F(MemoryMgrTest, FullLuaHeapFallsBackToTheSimpleHeapUnderId35) {
    CMemIdScope id(35);
    std::vector<void*> filler;
    while (uint32_t largest = gLuaHeap.GetLargestFreeBlock()) filler.push_back(MemoryMgrMalloc(largest));
    int before = gSimpleHeap.GetMemoryUsed(35);
    void* block = MemoryMgrMalloc(1000);
    EXPECT_TRUE(gSimpleHeap.IsHeapMemory(block));
    EXPECT_EQ(gSimpleHeap.GetMemoryUsed(35) - before, 1024 + 32);
    MemoryMgrFree(block);
    for (void* p : filler) {
        EXPECT_TRUE(gLuaHeap.IsHeapMemory(p));
        MemoryMgrFree(p);
    }
}

TEST_F(MemoryMgrTest, MainHeapIdsHaveNoFallback) {
    CMemIdScope id(9);
    uint32_t simpleUsed = gSimpleHeap.GetMemoryInUse();
    EXPECT_EQ(MemoryMgrMalloc(kMainHeapSize), nullptr);
    EXPECT_EQ(gSimpleHeap.GetMemoryInUse(), simpleUsed);
}

TEST_F(MemoryMgrTest, ReallocFollowsTheOldBlock) {
    // A null block comes from the simple heap whatever id is current.
    {
        CMemIdScope id(8);
        void* fresh = MemoryMgrRealloc(nullptr, 5000);
        EXPECT_TRUE(gSimpleHeap.IsHeapMemory(fresh));
        MemoryMgrFree(fresh);
    }
    // A Lua block stays in the Lua heap (the first bank holds it too).
    void* lua;
    {
        CMemIdScope id(35);
        lua = MemoryMgrMalloc(200);
    }
    std::memset(lua, 0x11, 200);
    auto* grown = static_cast<uint8_t*>(MemoryMgrRealloc(lua, 3000));
    ASSERT_TRUE(gLuaHeap.IsHeapMemory(grown));
    EXPECT_EQ(grown[199], 0x11);
    EXPECT_GE(gLuaHeap.GetMemoryUsed(35), 3008 + 32);
    MemoryMgrFree(grown);
}

TEST_F(MemoryMgrTest, AlignedAllocationKeepsTheRawBlockBelow) {
    for (size_t alignment : {4, 16, 64, 4096}) {
        SCOPED_TRACE(alignment);
        for (int id : {22, 15}) {
            CMemIdScope scope(id);
            uint32_t mainUsed = gMainHeap.GetMemoryInUse(), simpleUsed = gSimpleHeap.GetMemoryInUse();
            auto* p = static_cast<uint8_t*>(QvlMallocAlign(1000, alignment));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u);
            void* raw;
            std::memcpy(&raw, p - 8, sizeof raw);
            EXPECT_LT(raw, static_cast<void*>(p));
            EXPECT_TRUE((id == 15 ? gMainHeap : gSimpleHeap).Contains(raw));
            std::memset(p, 0xEE, 1000);
            QvlFreeAlign(p);
            EXPECT_EQ(gMainHeap.GetMemoryInUse(), mainUsed);
            EXPECT_EQ(gSimpleHeap.GetMemoryInUse(), simpleUsed);
        }
    }
}

TEST_F(MemoryMgrTest, FirstBankFunctions) {
    uint32_t largest = g_Mem1Heap.GetLargestFreeBlock();
    EXPECT_EQ(MemOneMalloc(largest), nullptr);   // must be strictly larger
    void* one = MemOneMalloc(0x2000);
    ASSERT_TRUE(g_Mem1Heap.IsHeapMemory(one));

    // Whatever id is current, a first-bank pointer goes back to the first bank.
    uint32_t mainUsed = gMainHeap.GetMemoryInUse(), simpleUsed = gSimpleHeap.GetMemoryInUse();
    {
        CMemIdScope id(8);
        MemoryMgrFree(one);
    }
    EXPECT_EQ(gMainHeap.GetMemoryInUse(), mainUsed);
    EXPECT_EQ(gSimpleHeap.GetMemoryInUse(), simpleUsed);
    EXPECT_EQ(g_Mem1Heap.GetLargestFreeBlock(), largest);

    // Not first-bank memory: refused. Lua blocks lie in the bank but are not its own.
    void* simple = MemoryMgrMalloc(500);
    EXPECT_FALSE(MemOneFree(simple));
    void* lua;
    {
        CMemIdScope id(35);
        lua = MemoryMgrMalloc(500);
    }
    EXPECT_FALSE(MemOneFree(lua));
    MemOneTwoFree(lua);
    MemOneTwoFree(simple);

    // Too big for the first bank: the caller's heap serves.
    {
        CMemIdScope id(8);
        void* big = MemOneTwoMalloc(largest + 1);
        EXPECT_TRUE(gMainHeap.IsHeapMemory(big));
        MemOneTwoFree(big);
        void* small = MemOneTwoMalloc(0x2000);
        EXPECT_TRUE(g_Mem1Heap.IsHeapMemory(small));
        MemOneTwoFree(small);
    }
    EXPECT_EQ(g_Mem1Heap.GetLargestFreeBlock(), largest);
}

TEST_F(MemoryMgrTest, GlobalOperatorsGiveZeroedCountedBlocks) {
    CMemIdScope id(12);
    int before = gMainHeap.GetMemoryUsed(12);
    char* text = new char[5000];
    EXPECT_TRUE(AllZero(text, 5000));
    EXPECT_EQ(gMainHeap.GetMemoryUsed(12) - before, 5024 + 32);
    delete[] text;
    EXPECT_EQ(gMainHeap.GetMemoryUsed(12), before);

    struct alignas(128) Wide {
        int values[40];
    };
    auto* wide = new Wide;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 128, 0u);
    EXPECT_TRUE(AllZero(wide, sizeof(Wide)));
    delete wide;

    int* none = new int[0];   // a distinct object even for nothing
    EXPECT_NE(none, nullptr);
    delete[] none;
    EXPECT_EQ(operator new(size_t(1) << 31, std::nothrow), nullptr);
}

TEST_F(MemoryMgrTest, ThreadsShareTheManager) {
    auto work = [](int id) {
        std::vector<void*> blocks;
        for (int i = 0; i < 2000; ++i) {
            blocks.push_back(MemoryMgrMalloc(size_t(16 + (i * 37 + id) % 3000)));
            if (blocks.size() > 50) {
                MemoryMgrFree(blocks.front());
                blocks.erase(blocks.begin());
            }
        }
        for (void* p : blocks) MemoryMgrFree(p);
    };
    uint32_t used = gSimpleHeap.GetMemoryInUse();
    std::thread a(work, 1), b(work, 2);
    work(3);
    a.join();
    b.join();
    EXPECT_EQ(gSimpleHeap.GetMemoryInUse(), used);
}

TEST_F(MemoryMgrTest, ConcurrentCallsNeverShareOrLoseABlock) {
    // Each thread stamps its blocks and checks the stamp before freeing: a
    // block handed out twice or cleared under its owner shows up at once.
    constexpr int kThreads = 4;
    auto work = [](int thread, int* faults) {
        std::vector<std::pair<uint32_t*, size_t>> blocks;
        uint32_t state = uint32_t(thread) * 2654435761u + 1;
        auto check = [&](std::pair<uint32_t*, size_t> block, int stamp) {
            for (size_t i = 0; i < block.second / 4; ++i)
                if (block.first[i] != uint32_t(stamp)) ++*faults;
        };
        for (int i = 0; i < 4000; ++i) {
            state = state * 1103515245u + 12345u;
            // Mostly pool sizes, a few heap blocks.
            size_t size = (state >> 8) % 10 ? 4 + (state >> 12) % 77 : 100 + (state >> 12) % 2000;
            auto* p = static_cast<uint32_t*>(MemoryMgrMalloc(size));
            if (!p || !AllZero(p, size)) ++*faults;
            if (!p) continue;
            for (size_t k = 0; k < size / 4; ++k) p[k] = uint32_t(thread);
            blocks.emplace_back(p, size);
            if (blocks.size() > 64) {
                size_t which = (state >> 4) % blocks.size();
                check(blocks[which], thread);
                MemoryMgrFree(blocks[which].first);
                blocks[which] = blocks.back();
                blocks.pop_back();
            }
        }
        for (auto& block : blocks) {
            check(block, thread);
            MemoryMgrFree(block.first);
        }
    };
    uint32_t used = gSimpleHeap.GetMemoryInUse();
    int faults[kThreads] = {};
    std::vector<std::thread> threads;
    for (int t = 1; t < kThreads; ++t) threads.emplace_back(work, t + 1, &faults[t]);
    work(1, &faults[0]);
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(faults[t], 0) << "thread " << t;
    EXPECT_EQ(gSimpleHeap.GetMemoryInUse(), used);
}

TEST_F(MemoryMgrTest, SmallRequestsGoToTheirHeapsPool) {
    struct Case {
        int id;
        size_t size;
        CMemoryHeap* heap;
        bool pooled;
    };
    const Case cases[] = {
        {1, 80, &gSimpleHeap, true},    {20, 17, &gSimpleHeap, true},    {1, 81, &gSimpleHeap, false},
        {8, 1, &gMainHeap, true},       {17, 4512, &gMainHeap, true},    {12, 4513, &gMainHeap, false},
        {33, 80, &gActionTreeHeap, true}, {35, 16, &gLuaHeap, false},    {48, 16, &g_Mem1Heap, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " size " << c.size);
        CMemIdScope id(c.id);
        void* block = MemoryMgrMalloc(c.size);
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(c.heap->Contains(block));
        EXPECT_EQ(c.heap->IsCommonMemory(block), c.pooled);
        EXPECT_TRUE(AllZero(block, c.size));
        MemoryMgrFree(block);
    }
}

TEST_F(MemoryMgrTest, FullSimplePoolLeavesSmallRequestsToTheHeap) {
    BlockAllocator* pool = gSimpleHeap.GetCommonSize().GetAllocator();
    uint32_t spare = pool->GetSpareBlockCount();
    std::vector<void*> items;
    items.reserve(pool->GetNumBlocks() * 32);   // outside the id, which counts every allocation
    CMemIdScope id(39);
    int before = gSimpleHeap.GetMemoryUsed(39);
    // Take every 64-byte item the pool can give, and one more.
    void* item = nullptr;
    while ((item = MemoryMgrMalloc(64)) && gSimpleHeap.IsCommonMemory(item)) items.push_back(item);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(pool->GetSpareBlockCount(), 0u);
    EXPECT_EQ(gSimpleHeap.GetMemoryUsed(39) - before, 64 + 32);   // a heap block, counted
    EXPECT_TRUE(AllZero(item, 64));
    MemoryMgrFree(item);
    EXPECT_EQ(gSimpleHeap.GetMemoryUsed(39), before);
    // Emptied blocks go back to the spare chain as their last item returns.
    for (void* p : items) MemoryMgrFree(p);
    EXPECT_EQ(pool->GetSpareBlockCount(), spare);
}
