// The memory manager against glibc malloc/free on the same request streams:
// a ring of live blocks where every step frees the oldest and allocates anew.
// The manager zero-fills what it hands out, so besides plain malloc the glibc
// side is also shown clearing what it gets (malloc then memset, and calloc).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "base/MemoryMgr.h"

namespace {

constexpr size_t kRing = 1024;           // a power of two
constexpr size_t kSizeMask = kRing * 4 - 1;   // the streams hold kRing * 4 sizes

struct Stream {
    int memId;
    std::vector<size_t> sizes;
};

// Sizes from a fixed generator so both allocators see the same stream.
std::vector<size_t> MakeSizes(size_t smallest, size_t largest, int largePercent, size_t largeLargest) {
    std::vector<size_t> sizes(kRing * 4);
    uint32_t state = 12345;
    for (size_t& size : sizes) {
        state = state * 1103515245u + 12345u;
        uint32_t r = state >> 8;
        if (int(r % 100) < largePercent)
            size = largest + 1 + (r / 100) % (largeLargest - largest);
        else
            size = smallest + (r / 100) % (largest - smallest + 1);
    }
    return sizes;
}

const Stream& GetStream(int kind) {
    static const Stream streams[] = {
        {1, MakeSizes(1, 80, 0, 81)},           // simple heap's pool
        {8, MakeSizes(1, 4512, 0, 4513)},       // main heap's pool
        {1, MakeSizes(81, 16384, 0, 16385)},    // simple heap's free list
        {12, MakeSizes(4513, 65536, 0, 65537)}, // main heap's free list
        {1, MakeSizes(1, 80, 20, 16384)},       // mixed: mostly small, some large
    };
    return streams[kind];
}

struct Manager {
    static void* Alloc(size_t size) { return MemoryMgrMalloc(size); }
    static void Free(void* p) { MemoryMgrFree(p); }
};
// What the global operator new (nothrow: a full heap gives null here, as for
// the manager) and delete call.
struct Operators {
    static void* Alloc(size_t size) { return MemoryMgrNew(size, 0, true); }
    static void Free(void* p) { MemoryMgrDelete(p, 0); }
};
struct Glibc {
    static void* Alloc(size_t size) { return std::malloc(size); }
    static void Free(void* p) { std::free(p); }
};
struct GlibcMemset {
    static void* Alloc(size_t size) {
        void* p = std::malloc(size);
        std::memset(p, 0, size);
        return p;
    }
    static void Free(void* p) { std::free(p); }
};
struct GlibcCalloc {
    static void* Alloc(size_t size) { return std::calloc(1, size); }
    static void Free(void* p) { std::free(p); }
};

template <class Allocator>
void BM_Ring(benchmark::State& state) {
    InitMemoryMgr();
    const Stream& stream = GetStream(int(state.range(0)));
    CMemIdScope id(stream.memId);
    std::vector<void*> ring(kRing, nullptr);
    size_t step = 0;
    for (size_t i = 0; i < kRing; ++i) ring[i] = Allocator::Alloc(stream.sizes[i]);
    for (auto _ : state) {
        size_t slot = step & (kRing - 1);
        Allocator::Free(ring[slot]);
        ring[slot] = Allocator::Alloc(stream.sizes[step & kSizeMask]);
        benchmark::DoNotOptimize(ring[slot]);
        ++step;
    }
    for (void* p : ring) Allocator::Free(p);
    state.SetItemsProcessed(int64_t(state.iterations()));
}

// Allocate a batch of blocks, then free them in the same order: the pattern
// of per-frame temporaries.
template <class Allocator>
void BM_Batch(benchmark::State& state) {
    InitMemoryMgr();
    const Stream& stream = GetStream(int(state.range(0)));
    CMemIdScope id(stream.memId);
    constexpr size_t kBatch = 64;
    void* blocks[kBatch];
    size_t step = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < kBatch; ++i) blocks[i] = Allocator::Alloc(stream.sizes[(step + i) & kSizeMask]);
        benchmark::DoNotOptimize(blocks);
        for (size_t i = 0; i < kBatch; ++i) Allocator::Free(blocks[i]);
        step += kBatch;
    }
    state.SetItemsProcessed(int64_t(state.iterations() * kBatch));
}

// The manager's small-block pools skip the lock (and glibc its own
// single-thread shortcuts) while the process has one thread; the game has
// several. Once a thread has existed the lock is always taken, so these run
// last, glibc's side too.
template <class Allocator>
void BM_RingThreaded(benchmark::State& state) {
    static std::thread idle([] {});
    if (idle.joinable()) idle.join();
    BM_Ring<Allocator>(state);
}

// The game's thread runs the ring while a thread the game did not start (a
// driver's, say, compiling shaders) allocates beside it the whole time
// through Library: the manager under its lock, the system allocator, or
// the operators, which pick one of the two. The figure is the game
// thread's; the library thread's own rate is a counter.
template <class Game, class Library>
void BM_RingBesideLibrary(benchmark::State& state) {
    InitMemoryMgr();
    std::atomic<bool> stop{false};
    std::atomic<int64_t> done{0};
    std::thread library([&] {
        const Stream& stream = GetStream(4);
        constexpr size_t kLive = 256;
        void* live[kLive] = {};
        int64_t step = 0;
        while (!stop.load(std::memory_order_relaxed)) {
            size_t slot = size_t(step) % kLive;
            Library::Free(live[slot]);
            live[slot] = Library::Alloc(stream.sizes[size_t(step) & kSizeMask]);
            ++step;
        }
        for (void* p : live) Library::Free(p);
        done = step;
    });
    BM_Ring<Game>(state);
    stop = true;
    library.join();
    state.counters["library_ops"] = benchmark::Counter(double(done.load()), benchmark::Counter::kIsRate);
}

void Kinds(benchmark::internal::Benchmark* b) {
    b->ArgName("stream");
    for (int kind = 0; kind < 5; ++kind) b->Arg(kind);
}

}  // namespace

// stream 0: 1-80 bytes (simple pool), 1: 1-4512 (main pool), 2: 81-16384
// (simple heap), 3: 4513-65536 (main heap), 4: 80% 1-80 and 20% 81-16384.
BENCHMARK_TEMPLATE(BM_Ring, Manager)->Apply(Kinds);
BENCHMARK_TEMPLATE(BM_Ring, Operators)->Apply(Kinds);
BENCHMARK_TEMPLATE(BM_Ring, Glibc)->Apply(Kinds);
BENCHMARK_TEMPLATE(BM_Ring, GlibcMemset)->Apply(Kinds);
BENCHMARK_TEMPLATE(BM_Ring, GlibcCalloc)->Apply(Kinds);
BENCHMARK_TEMPLATE(BM_Batch, Manager)->Apply(Kinds);
BENCHMARK_TEMPLATE(BM_Batch, Glibc)->Apply(Kinds);
BENCHMARK_TEMPLATE(BM_Batch, GlibcMemset)->Apply(Kinds);
BENCHMARK_TEMPLATE(BM_Batch, GlibcCalloc)->Apply(Kinds);
BENCHMARK_TEMPLATE(BM_RingThreaded, Manager)->Apply(Kinds);
BENCHMARK_TEMPLATE(BM_RingThreaded, Operators)->Apply(Kinds);
BENCHMARK_TEMPLATE(BM_RingThreaded, Glibc)->Apply(Kinds);
BENCHMARK_TEMPLATE(BM_RingThreaded, GlibcMemset)->Apply(Kinds);
BENCHMARK_TEMPLATE(BM_RingThreaded, GlibcCalloc)->Apply(Kinds);
BENCHMARK_TEMPLATE(BM_RingBesideLibrary, Manager, Manager)->Apply(Kinds)->UseRealTime();
BENCHMARK_TEMPLATE(BM_RingBesideLibrary, Manager, GlibcCalloc)->Apply(Kinds)->UseRealTime();
BENCHMARK_TEMPLATE(BM_RingBesideLibrary, Operators, Operators)->Apply(Kinds)->UseRealTime();
BENCHMARK_TEMPLATE(BM_RingBesideLibrary, Glibc, Glibc)->Apply(Kinds)->UseRealTime();
