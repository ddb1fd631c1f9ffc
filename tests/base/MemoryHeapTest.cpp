#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/MemoryHeap.h"

namespace {

constexpr uint32_t kHeapBytes = 64 * 1024;
// Init takes two count tables of 49 ids (196 bytes, held as 224) first.
constexpr uint32_t kTables = 2 * (224 + 32);

class MemoryHeapTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto address = reinterpret_cast<uintptr_t>(buffer_.data());
        base_ = reinterpret_cast<uint8_t*>((address + 31) & ~uintptr_t(31));
        heap_.Init(base_, kHeapBytes);
    }
    void TearDown() override { EXPECT_TRUE(heap_.IntegrityCheck()); }

    uint8_t* Alloc(size_t size) { return static_cast<uint8_t*>(heap_.Malloc(size)); }

    std::vector<uint8_t> buffer_ = std::vector<uint8_t>(kHeapBytes + 32);
    uint8_t* base_ = nullptr;
    CMemoryHeap heap_;
};

}  // namespace

TEST_F(MemoryHeapTest, InitLaysOutTheCountTablesThenOneFreeBlock) {
    EXPECT_EQ(heap_.GetMemId(), 1);
    EXPECT_EQ(heap_.GetMemoryInUse(), kTables);
    EXPECT_EQ(heap_.GetMemoryUsed(1), 0);   // the tables are not counted per id
    // Start and end descriptors, the two tables, then everything else free.
    EXPECT_EQ(heap_.GetLargestFreeBlock(), kHeapBytes - 64 - kTables);
    EXPECT_EQ(Alloc(1), base_ + kTables + 32);
    EXPECT_EQ(heap_.Malloc(0), nullptr);
    EXPECT_EQ(heap_.Malloc(kHeapBytes), nullptr);
    EXPECT_EQ(heap_.Malloc(size_t(1) << 31), nullptr);
}

TEST_F(MemoryHeapTest, RoundsTo32AndCountsPerId) {
    struct Case {
        size_t request;
        uint32_t rounded;
    };
    const Case cases[] = {{1, 32}, {32, 32}, {33, 64}, {4513, 4544}};
    const uint32_t largest = heap_.GetLargestFreeBlock();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        heap_.PushMemId(12);
        uint8_t* p = Alloc(c.request);
        heap_.PopMemId();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(heap_.GetBlockSize(p), c.rounded);
        EXPECT_EQ(heap_.GetMemoryUsed(12), int(c.rounded + 32));
        EXPECT_EQ(heap_.GetBlocksUsed(12), 1);
        EXPECT_EQ(heap_.GetMemoryUsed(1), 0);
        heap_.Free(p);
        EXPECT_EQ(heap_.GetMemoryUsed(12), 0);
        EXPECT_EQ(heap_.GetBlocksUsed(12), 0);
        EXPECT_EQ(heap_.GetLargestFreeBlock(), largest);
        EXPECT_EQ(heap_.GetMemoryInUse(), kTables);
    }
}

TEST_F(MemoryHeapTest, FreeMergesWithBothNeighbours) {
    uint8_t* a = Alloc(64);
    uint8_t* b = Alloc(64);
    uint8_t* c = Alloc(64);
    uint8_t* guard = Alloc(64);
    heap_.Free(a);
    heap_.Free(c);
    ASSERT_TRUE(heap_.IntegrityCheck());
    heap_.Free(b);
    ASSERT_TRUE(heap_.IntegrityCheck());
    // One free block covers all three and the two descriptors between them;
    // being smaller than the rest of the heap it is the best fit.
    EXPECT_EQ(Alloc(3 * 64 + 2 * 32), a);
    heap_.Free(a);
    heap_.Free(guard);
    EXPECT_EQ(heap_.GetLargestFreeBlock(), kHeapBytes - 64 - kTables);
}

TEST_F(MemoryHeapTest, TakesTheSmallestFreeBlockThatFits) {
    uint8_t* small = Alloc(64);
    uint8_t* used1 = Alloc(32);
    uint8_t* large = Alloc(128);
    uint8_t* used2 = Alloc(32);
    heap_.Free(large);
    heap_.Free(small);
    EXPECT_EQ(Alloc(100), large);
    EXPECT_EQ(Alloc(64), small);
    EXPECT_NE(Alloc(64), small);
    (void)used1;
    (void)used2;
}

TEST_F(MemoryHeapTest, ReallocShrinksInPlaceAndMovesToGrow) {
    heap_.PushMemId(20);
    uint8_t* p = Alloc(1024);
    uint8_t* guard = Alloc(32);
    heap_.PopMemId();
    for (int i = 0; i < 1024; ++i) p[i] = uint8_t(i);

    // Smaller: same address; the tail becomes a free block of its own.
    EXPECT_EQ(heap_.Realloc(p, 100), p);
    EXPECT_EQ(heap_.GetBlockSize(p), 128u);
    EXPECT_EQ(heap_.GetMemoryUsed(20), 128 + 32 + 32 + 32);
    EXPECT_EQ(Alloc(1024 - 128 - 32), p + 128 + 32);
    heap_.Free(p + 128 + 32);

    // Larger: a new block under the block's own id, the contents copied.
    auto* q = static_cast<uint8_t*>(heap_.Realloc(p, 3000));
    ASSERT_NE(q, nullptr);
    EXPECT_NE(q, p);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(q[i], uint8_t(i));
    EXPECT_EQ(heap_.GetMemoryUsed(20), 3008 + 32 + 32 + 32);
    EXPECT_EQ(heap_.GetMemoryUsed(1), 0);

    // No room: null, and the block stays as it was.
    EXPECT_EQ(heap_.Realloc(q, kHeapBytes), nullptr);
    EXPECT_EQ(heap_.GetBlockSize(q), 3008u);
    EXPECT_EQ(q[99], 99);

    uint8_t* fresh = static_cast<uint8_t*>(heap_.Realloc(nullptr, 40));
    EXPECT_EQ(heap_.GetBlockSize(fresh), 64u);
    heap_.Free(fresh);
    heap_.Free(q);
    heap_.Free(guard);
}

TEST_F(MemoryHeapTest, SmallBlockPoolServesSmallRequests) {
    // Three blocks of 25 items of 80 bytes.
    heap_.InitCommonBlock("TestCommonBlock", 80, {2048, 3 * 2048, 4, 80, 4, nullptr});
    heap_.PushMemId(30);
    std::vector<void*> items;
    for (int i = 0; i < 75; ++i) {
        items.push_back(heap_.Malloc(80));
        ASSERT_TRUE(heap_.IsCommonMemory(items.back()));
    }
    EXPECT_EQ(heap_.GetMemoryUsed(30), 0);   // pool items are not counted
    // A full pool, or a request above the limit, is served by the heap.
    uint8_t* overflow = Alloc(80);
    uint8_t* large = Alloc(81);
    EXPECT_EQ(heap_.GetBlockSize(overflow), 96u);
    EXPECT_EQ(heap_.GetBlockSize(large), 96u);
    EXPECT_EQ(heap_.GetMemoryUsed(30), 2 * (96 + 32));
    heap_.PopMemId();

    // Pool items grow into the heap and shrink within the pool; their bytes go along.
    auto* item = static_cast<uint8_t*>(items[0]);
    std::memset(item, 0x5A, 80);
    for (int i = 50; i < 75; ++i) heap_.Free(items[i]);   // a whole block becomes spare
    items.resize(50);
    auto* grown = static_cast<uint8_t*>(heap_.Realloc(item, 200));
    ASSERT_FALSE(heap_.IsCommonMemory(grown));
    EXPECT_EQ(grown[0], 0x5A);
    EXPECT_EQ(grown[79], 0x5A);
    auto* back = static_cast<uint8_t*>(heap_.Realloc(grown, 8));
    EXPECT_EQ(back, grown);   // a heap block never moves into the pool
    std::memset(items[2], 0x66, 80);
    auto* small = static_cast<uint8_t*>(heap_.Realloc(items[2], 8));
    EXPECT_TRUE(heap_.IsCommonMemory(small));
    EXPECT_EQ(heap_.GetCommonSize().GetAllocator()->GetItemSize(small), 8u);
    EXPECT_EQ(small[7], 0x66);

    heap_.Free(back);
    heap_.Free(small);
    heap_.Free(items[1]);
    for (size_t i = 3; i < items.size(); ++i) heap_.Free(items[i]);
    heap_.Free(overflow);
    heap_.Free(large);
    EXPECT_EQ(heap_.GetCommonSize().GetAllocator()->GetSpareBlockCount(), 3u);
}

TEST_F(MemoryHeapTest, MemoryIdStack) {
    EXPECT_EQ(heap_.GetMemId(), 1);
    heap_.PushMemId(5);
    heap_.PushMemId(7);
    EXPECT_EQ(heap_.PopMemId(), 7);
    EXPECT_EQ(heap_.GetMemId(), 5);
    EXPECT_EQ(heap_.PopMemId(), 5);
    EXPECT_EQ(heap_.GetMemId(), 1);
    EXPECT_EQ(heap_.PopMemId(), 1);   // nothing pushed: stays
    EXPECT_EQ(heap_.GetMemId(), 1);
}

TEST_F(MemoryHeapTest, IdsOutsideTheTableAreNotCountedAndNeverMarkFree) {
    for (int id : {0, 49, 1000, -7}) {
        SCOPED_TRACE(id);
        heap_.PushMemId(id);
        uint8_t* a = Alloc(64);
        uint8_t* b = Alloc(64);
        heap_.PopMemId();
        heap_.Free(b);
        // Block a must not have been taken for free and merged away.
        EXPECT_EQ(heap_.GetBlockSize(a), 64u);
        EXPECT_TRUE(heap_.IntegrityCheck());
        heap_.Free(a);
        heap_.Free(a);   // a second free is ignored
        EXPECT_EQ(heap_.GetMemoryInUse(), kTables);
    }
}

TEST_F(MemoryHeapTest, MoveMemoryCompactsIntoACloseFit) {
    struct Case {
        uint32_t holeSize;
        bool closeFit;
        bool moves;
    };
    const Case cases[] = {{64, true, true}, {128, true, false}, {128, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holeSize);
        void* memory = heap_.Malloc(16 * 1024);
        {
            CMemoryHeap heap;
            heap.Init(memory, 16 * 1024);
            heap.SetCloseFit(c.closeFit);
            auto* hole = static_cast<uint8_t*>(heap.Malloc(c.holeSize));
            void* x = heap.Malloc(64);
            void* g = heap.Malloc(64);
            auto* b = static_cast<uint8_t*>(heap.Malloc(64));
            void* f = heap.Malloc(256);
            void* y = heap.Malloc(64);
            heap.Free(hole);
            heap.Free(f);
            std::memset(b, 0x3C, 64);

            EXPECT_EQ(heap.MoveMemory(g), g);   // no free neighbour: stays
            auto* moved = static_cast<uint8_t*>(heap.MoveMemory(b));
            EXPECT_EQ(moved, c.moves ? hole : b);
            EXPECT_EQ(moved[0], 0x3C);
            EXPECT_EQ(moved[63], 0x3C);
            EXPECT_TRUE(heap.IntegrityCheck());
            heap.Free(moved);
            heap.Free(x);
            heap.Free(g);
            heap.Free(y);
            EXPECT_EQ(heap.GetMemoryInUse(), kTables);
        }
        heap_.Free(memory);
    }
}

namespace {
struct MakeRoomLog {
    int calls = 0;
    int freeOnAttempt = 0;
    void* held = nullptr;
    bool nest = false;
};
MakeRoomLog gMakeRoomLog;

void TestMakeRoom(CMemoryHeap& heap, uint32_t, int attempt) {
    ++gMakeRoomLog.calls;
    if (gMakeRoomLog.nest) {
        gMakeRoomLog.nest = false;
        EXPECT_EQ(heap.Malloc(kHeapBytes), nullptr);   // the clean-up's own failing request
    }
    if (attempt == gMakeRoomLog.freeOnAttempt) heap.Free(gMakeRoomLog.held);
}
}  // namespace

TEST_F(MemoryHeapTest, FailedAllocationMakesRoomAndRetriesBoundedly) {
    heap_.SetMakeRoomFunc(TestMakeRoom);
    const uint32_t all = heap_.GetLargestFreeBlock();

    // The clean-up frees the space on its third attempt.
    gMakeRoomLog = {0, 3, heap_.Malloc(all), false};
    void* p = heap_.Malloc(1000);
    EXPECT_NE(p, nullptr);
    EXPECT_EQ(gMakeRoomLog.calls, 3);
    heap_.Free(p);

    // It never does: null after the last attempt, also with nested failures.
    for (bool nest : {false, true}) {
        gMakeRoomLog = {0, 0, nullptr, nest};
        void* held = heap_.Malloc(all);
        EXPECT_EQ(heap_.Malloc(1000), nullptr);
        EXPECT_EQ(gMakeRoomLog.calls, CMemoryHeap::kMaxMallocAttempts);
        heap_.Free(held);
    }
    // The count starts again with the next allocation.
    gMakeRoomLog = {0, 1, heap_.Malloc(all), false};
    p = heap_.Malloc(1000);
    EXPECT_EQ(gMakeRoomLog.calls, 1);
    heap_.Free(p);
}

#if defined(__SANITIZE_ADDRESS__)
TEST_F(MemoryHeapTest, UseOfFreedOrForeignHeapMemoryIsCaught) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto* p = static_cast<volatile uint8_t*>(heap_.Malloc(100));
    p[127] = 1;   // the whole rounded block is usable
    heap_.Free(const_cast<uint8_t*>(p));
    EXPECT_DEATH(p[40] = 1, "use-after-poison");
    auto* q = static_cast<volatile uint8_t*>(heap_.Malloc(100));
    EXPECT_DEATH(q[-4] = 1, "use-after-poison");   // its descriptor
    heap_.Free(const_cast<uint8_t*>(q));
}
#endif
