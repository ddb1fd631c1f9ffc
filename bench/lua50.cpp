// A compute-heavy script (loops, table constructors, concatenation, closures)
// run from its translated 5.0 chunk beside the same script compiled for 5.1;
// and the translation of the 5.0 chunk (read, translate, load) beside a plain
// load of the 5.1 chunk.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/script/ScriptVM.h"
#include "formats/Lua50Chunk.h"
#include "writers/formats/Lua50Downgrade.h"
#include "writers/formats/SampleScripts.h"

namespace {

struct Chunks {
    std::vector<uint8_t> v51;
    std::vector<uint8_t> v50;
};

const Chunks& Script() {
    static const Chunks chunks = [] {
        Chunks c;
        std::string text;
        if (std::FILE* file = std::fopen(MARROWFEN_SOURCE_DIR "/data/bench/crunch.lua", "rb")) {
            char buffer[4096];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
            std::fclose(file);
        }
        std::string error;
        formats::lua50::Proto p;
        if (!tools::CompileLua(text, "crunch.lua", c.v51, error) || !formats::lua50::Downgrade(c.v51, p, error)) {
            std::fprintf(stderr, "bench_lua50: %s\n", error.c_str());
            std::abort();
        }
        c.v50 = formats::lua50::WriteLua50Chunk(p);
        return c;
    }();
    return chunks;
}

void RunCrunch(benchmark::State& state, const std::vector<uint8_t>& chunk) {
    lua_State* L = ScriptVM::Open();
    if (ScriptVM::LoadChunk(L, chunk.data(), chunk.size(), "crunch") != 0 || ScriptVM::PCall(L, 0, 0, 0) != 0) {
        state.SkipWithError(ScriptVM::ToString(L, -1));
        ScriptVM::Close(L);
        return;
    }
    for (auto _ : state) {
        ScriptVM::GetGlobal(L, "Crunch");
        ScriptVM::PushNumber(L, 400);
        if (ScriptVM::PCall(L, 1, 2, 0) != 0) {
            state.SkipWithError("Crunch failed");
            break;
        }
        benchmark::DoNotOptimize(ScriptVM::ToNumber(L, -2));
        ScriptVM::Pop(L, 2);
    }
    ScriptVM::Close(L);
}

void BM_Crunch51(benchmark::State& state) { RunCrunch(state, Script().v51); }
void BM_Crunch50(benchmark::State& state) { RunCrunch(state, Script().v50); }

void Load(benchmark::State& state, const std::vector<uint8_t>& chunk) {
    lua_State* L = ScriptVM::Open();
    for (auto _ : state) {
        if (ScriptVM::LoadChunk(L, chunk.data(), chunk.size(), "crunch") != 0) {
            state.SkipWithError("load failed");
            break;
        }
        ScriptVM::Pop(L, 1);
    }
    ScriptVM::Close(L);
}

void BM_Load51(benchmark::State& state) { Load(state, Script().v51); }
void BM_Translate50(benchmark::State& state) { Load(state, Script().v50); }

}  // namespace

BENCHMARK(BM_Crunch51)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Crunch50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load51)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Translate50)->Unit(benchmark::kMicrosecond);
