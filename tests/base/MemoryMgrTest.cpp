#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

#include "base/MemoryMgr.h"
#include "host/OSThread.h"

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

// ---- threads the game did not start --------------------------------------------

namespace {

// A library's thread (a GL driver compiling shaders, say) allocating and
// freeing through the operators' heap-backed path the whole time. Each block
// must come zeroed and aligned; it is stamped, and the stamp checked before
// the block is freed.
class LibraryAllocator {
public:
    explicit LibraryAllocator(uint32_t stamp) : m_stamp(stamp) {}

    void Run(const std::atomic<bool>& stop) {
        uint32_t state = m_stamp;
        while (!stop.load(std::memory_order_relaxed)) {
            state = state * 1103515245u + 12345u;
            uint32_t r = state >> 8;
            Block& block = m_live[r % kLive];
            Release(block);
            // Mostly pool sizes, some heap blocks, a few large or over-aligned ones.
            size_t size = r % 10 < 6 ? 1 + r / 16 % 80 : r % 10 < 9 ? 81 + r / 16 % 3000 : 4513 + r / 16 % 40000;
            size_t alignment = r % 7 == 0 ? 64 : 0;
            auto* p = static_cast<uint32_t*>(MemoryMgrHeapNew(size, alignment, false));
            if (!AllZero(p, size) || reinterpret_cast<uintptr_t>(p) % (alignment ? alignment : 16)) ++m_faults;
            for (size_t k = 0; k < size / 4; ++k) p[k] = m_stamp;
            block = {p, size, alignment};
            m_made.fetch_add(1, std::memory_order_relaxed);
        }
        for (Block& block : m_live) Release(block);
    }
    int Made() const { return m_made.load(std::memory_order_relaxed); }
    int Faults() const { return m_faults; }

private:
    struct Block {
        uint32_t* data;
        size_t size;
        size_t alignment;
    };
    static constexpr size_t kLive = 64;

    void Release(Block& block) {
        if (!block.data) return;
        for (size_t k = 0; k < block.size / 4; ++k)
            if (block.data[k] != m_stamp) {
                ++m_faults;
                break;
            }
        MemoryMgrHeapDelete(block.data, block.alignment);
        block = {};
    }

    uint32_t m_stamp;
    Block m_live[kLive] = {};
    std::atomic<int> m_made{0};
    int m_faults = 0;
};

// In a process of its own, where the manager is not set up yet: a thread from
// std::thread and one from pthread_create allocate while the main thread sets
// the heaps up and then allocates under ids of its own. Exits 0 when the
// blocks were never shared, the heaps stay whole and each id counts exactly
// the main thread's blocks; 1, naming what failed, otherwise.
[[noreturn]] void LibraryThreadsBesideTheGame() {
    if (IsMemoryMgrReady()) {
        std::fprintf(stderr, "the manager was set up before the test\n");
        std::_Exit(1);
    }
    std::atomic<bool> stop{false};
    LibraryAllocator fromStd(0x51515151u);
    LibraryAllocator fromPthread(0x52525252u);
    struct Start {
        LibraryAllocator* allocator;
        std::atomic<bool>* stop;
    } start{&fromPthread, &stop};
    std::thread first([&] { fromStd.Run(stop); });
    pthread_t second;
    if (pthread_create(
            &second, nullptr,
            [](void* arg) -> void* {
                auto* s = static_cast<Start*>(arg);
                s->allocator->Run(*s->stop);
                return nullptr;
            },
            &start) != 0) {
        std::fprintf(stderr, "pthread_create failed\n");
        std::_Exit(1);
    }
    while (fromStd.Made() < 200 || fromPthread.Made() < 200) std::this_thread::yield();

    InitMemoryMgr();
    int failures = 0;
    auto fail = [&failures](const char* what, int id) {
        std::fprintf(stderr, "%s under id %d\n", what, id);
        ++failures;
    };
    struct Case {
        int id;
        CMemoryHeap* heap;
        int countedId;
    };
    const Case cases[] = {
        {1, &gSimpleHeap, 1}, {20, &gSimpleHeap, 20},       {12, &gMainHeap, 12},
        {35, &gLuaHeap, 35},  {33, &gActionTreeHeap, 33}, {48, &g_Mem1Heap, 1},
    };
    constexpr int kBlocks = 128;
    void* mine[kBlocks];
    for (int round = 0; round < 20; ++round) {
        for (const Case& c : cases) {
            CMemIdScope id(c.id);
            int counted = c.heap->GetMemoryUsed(c.countedId);
            uint32_t inUse = c.heap->GetMemoryInUse();
            for (int i = 0; i < kBlocks; ++i) {
                size_t size = 16 + size_t(i * 37 % 3000);
                mine[i] = MemoryMgrHeapNew(size, 0, false);
                if (!AllZero(mine[i], size)) fail("a block came dirty", c.id);
                std::memset(mine[i], 0xA5, size);
            }
            for (int i = 0; i < kBlocks; ++i) {
                auto* p = static_cast<uint8_t*>(mine[i]);
                size_t size = 16 + size_t(i * 37 % 3000);
                if (p[0] != 0xA5 || p[size - 1] != 0xA5) fail("a block was written by another thread", c.id);
                MemoryMgrHeapDelete(p, 0);
            }
            if (c.heap->GetMemoryUsed(c.countedId) != counted || c.heap->GetMemoryInUse() != inUse)
                fail("the heap counts blocks that are not the main thread's", c.id);
        }
    }
    stop = true;
    first.join();
    pthread_join(second, nullptr);
    if (fromStd.Faults() || fromPthread.Faults()) fail("a library thread's block came dirty or was overwritten", 0);
    for (CMemoryHeap* heap : {&g_Mem1Heap, &gMainHeap, &gSimpleHeap, &gLuaHeap, &gActionTreeHeap})
        if (!heap->IntegrityCheck()) fail("a heap is corrupt", heap->GetMemId());
    std::fflush(stderr);
    std::_Exit(failures ? 1 : 0);
}

}  // namespace

TEST(MemoryMgrLibraryThreads, AllocateSafelyWhileTheHeapsAreSetUpAndInUse) {
    // Each run re-executes the test in a fresh process: the heaps are set up
    // once per process, and the race with setting them up is what is tried.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EXIT(LibraryThreadsBesideTheGame(), ::testing::ExitedWithCode(0), "");
    }
}

namespace {

struct Exchange {
    void* given;   // made by the main thread, freed by the other one
    void* made;    // made by the other thread, freed by the main one
};

void* SwapBlocks(void* exchange) {
    auto& x = *static_cast<Exchange*>(exchange);
    MemoryMgrHeapDelete(x.given, 0);
    x.made = MemoryMgrHeapNew(5000, 0, false);
    return nullptr;
}

enum class Start { kStdThread, kPthread, kOSThread };

void SwapOnThread(Start start, Exchange& x) {
    if (start == Start::kStdThread) {
        std::thread(SwapBlocks, &x).join();
    } else if (start == Start::kPthread) {
        pthread_t thread;
        ASSERT_EQ(pthread_create(&thread, nullptr, SwapBlocks, &x), 0);
        pthread_join(thread, nullptr);
    } else {
        static OSThread thread;
        ASSERT_TRUE(OSCreateThread(&thread, SwapBlocks, &x, nullptr, 0, 16, 0));
        OSResumeThread(&thread);
        ASSERT_TRUE(OSJoinThread(&thread, nullptr));
    }
}

}  // namespace

// Which allocator serves a thread's operator new, and that a block made on
// one thread goes back to its own allocator when another frees it.
TEST_F(MemoryMgrTest, OnlyTheGamesThreadsAreServedByTheHeaps) {
    struct Case {
        const char* name;
        Start start;
        bool servedByHeaps;
    };
    const Case cases[] = {
        {"std::thread", Start::kStdThread, false},
        {"pthread_create", Start::kPthread, false},
        {"OSCreateThread", Start::kOSThread, true},
    };
    CMemIdScope id(20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The main thread's block is counted under an id of its own.
        int given = gSimpleHeap.GetMemoryUsed(21);
        Exchange x{nullptr, nullptr};
        {
            CMemIdScope own(21);
            x.given = MemoryMgrHeapNew(3000, 0, false);
        }
        ASSERT_EQ(gSimpleHeap.GetMemoryUsed(21) - given, 3008 + 32);
        SwapOnThread(c.start, x);
        EXPECT_EQ(gSimpleHeap.GetMemoryUsed(21), given);   // back in its heap
        ASSERT_NE(x.made, nullptr);
        EXPECT_TRUE(AllZero(x.made, 5000));
        EXPECT_EQ(gSimpleHeap.IsHeapMemory(x.made), c.servedByHeaps);
        // (Starting an OS thread allocates too, so only the block's own count is compared.)
        int counted = gSimpleHeap.GetMemoryUsed(20);
        MemoryMgrHeapDelete(x.made, 0);
        EXPECT_EQ(counted - gSimpleHeap.GetMemoryUsed(20), c.servedByHeaps ? 5024 + 32 : 0);
    }
    // The operators themselves: a library thread's block is never counted
    // under the game's id, in any build.
    int counted = gSimpleHeap.GetMemoryUsed(20);
    char* kept = nullptr;
    std::thread([&kept] { kept = new char[5000]; }).join();
    EXPECT_EQ(gSimpleHeap.GetMemoryUsed(20), counted);
    delete[] kept;
}
