// Pool New/Delete against the general heap for objects of the same size.
#include <benchmark/benchmark.h>

#include <cstring>
#include <new>
#include <vector>

#include "base/Pool.h"

namespace {

struct Element {
    unsigned char bytes[256];
};

constexpr int kPoolSlots = 1024;
constexpr int kBatch = 64;

// One object made and freed at a time: the common case of a slot coming
// straight back.
void BM_PoolNewDelete(benchmark::State& state) {
    CPool<Element, Element> pool(kPoolSlots, "Bench");
    for (auto _ : state) {
        Element* e = pool.New();
        benchmark::DoNotOptimize(e);
        pool.Delete(e);
    }
}
BENCHMARK(BM_PoolNewDelete);

void BM_HeapNewDelete(benchmark::State& state) {
    for (auto _ : state) {
        void* e = ::operator new(sizeof(Element));
        benchmark::DoNotOptimize(e);
        ::operator delete(e);
    }
}
BENCHMARK(BM_HeapNewDelete);

// The pool hands out cleared slots; this is the heap doing the same work.
void BM_HeapNewZeroDelete(benchmark::State& state) {
    for (auto _ : state) {
        void* e = ::operator new(sizeof(Element));
        std::memset(e, 0, sizeof(Element));
        benchmark::DoNotOptimize(e);
        ::operator delete(e);
    }
}
BENCHMARK(BM_HeapNewZeroDelete);

// A batch made, then freed in order, in a pool already half full of
// scattered live objects (every other slot of the first half).
void BM_PoolBatch(benchmark::State& state) {
    CPool<Element, Element> pool(kPoolSlots, "Bench");
    std::vector<Element*> live;
    for (int i = 0; i < kPoolSlots / 2; ++i) live.push_back(pool.New());
    for (int i = 0; i < kPoolSlots / 2; i += 2) pool.Delete(live[i]);
    Element* batch[kBatch];
    for (auto _ : state) {
        for (Element*& e : batch) e = pool.New();
        benchmark::DoNotOptimize(batch);
        for (Element* e : batch) pool.Delete(e);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_PoolBatch);

void BM_HeapBatch(benchmark::State& state) {
    std::vector<void*> live;
    for (int i = 0; i < kPoolSlots / 2; ++i) live.push_back(::operator new(sizeof(Element)));
    for (int i = 0; i < kPoolSlots / 2; i += 2) ::operator delete(live[i]);
    void* batch[kBatch];
    for (auto _ : state) {
        for (void*& e : batch) {
            e = ::operator new(sizeof(Element));
            std::memset(e, 0, sizeof(Element));
        }
        benchmark::DoNotOptimize(batch);
        for (void* e : batch) ::operator delete(e);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    for (int i = 1; i < kPoolSlots / 2; i += 2) ::operator delete(live[i]);
}
BENCHMARK(BM_HeapBatch);

}  // namespace
