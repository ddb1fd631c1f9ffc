// The case-blind name hash against the standard library's string hash over
// the kind of names the game hashes.
#include <benchmark/benchmark.h>

#include <functional>
#include <string_view>

#include "base/Hash.h"

namespace {

const char* const kNames[] = {
    "Config/Dat/OBJECT.DAT", "nerd_jock_01", "DRM_BedDuvet01", "Dat/Trigger.IMG",
    "Config/Extra/IplStore.bin", "Coll/collision.pak", "Config/Dat/default.dat",
    "MowerGrind", "Config/Dat/SURFACE.DAT", "LOCKER",
};

void BM_HashUCstring(benchmark::State& state) {
    for (auto _ : state) {
        for (const char* name : kNames) benchmark::DoNotOptimize(HashUCstring(name));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(kNames)));
}
BENCHMARK(BM_HashUCstring);

void BM_StdHashStringView(benchmark::State& state) {
    std::hash<std::string_view> hasher;
    for (auto _ : state) {
        // The length is part of the work: the game hashes zero-terminated names.
        for (const char* name : kNames) benchmark::DoNotOptimize(hasher(std::string_view(name)));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(kNames)));
}
BENCHMARK(BM_StdHashStringView);

}  // namespace
