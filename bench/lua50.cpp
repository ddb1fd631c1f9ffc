// A compute-heavy script (loops, table constructors, concatenation, closures)
// run from its translated 5.0 chunk beside the same script compiled for 5.1;
// the translation of the 5.0 chunk (read, translate, load) beside a plain
// load of the 5.1 chunk; and the load of every sample script, in both forms,
// beside the chunk verifier's share of it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/script/ChunkVerifier.h"
#include "engine/script/Lua50Translator.h"
#include "engine/script/ScriptVM.h"
#include "formats/Lua50Chunk.h"
#include "writers/formats/Lua50Downgrade.h"
#include "writers/formats/SampleScripts.h"

namespace {

// Prepares Lua scripts as 5.1 and 5.0 chunks and times running, loading and verifying them. Each
// 5.0 chunk is made by downgrading the compiled 5.1 one, so both forms come from a single compile
// of the same source. Script() and Samples() build their chunks once, on first call, and the
// benchmarks pass one form to a shared runner, so a pair differs only in its input bytes. A script
// that fails to compile or convert aborts the process, while a failure inside a runner is reported
// through SkipWithError.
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
            // Only the n bytes just read are appended, so a short last block adds nothing stale; a
            // count of zero ends the loop.
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
            std::fclose(file);
        }
        std::string error;
        formats::lua50::Proto p;
        // Downgrade runs only if the compile succeeded, as it needs the finished 5.1 chunk; error
        // then holds the message of whichever step failed.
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
    // Running the chunk's main body once, outside the timing, is what defines the global Crunch
    // that the loop looks up.
    if (ScriptVM::LoadChunk(L, chunk.data(), chunk.size(), "crunch") != 0 || ScriptVM::PCall(L, 0, 0, 0) != 0) {
        // The message lives on the Lua stack, so it has to be handed over before Close frees the
        // state.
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
        // The call leaves two results on the stack, so -2 is the first of them.
        benchmark::DoNotOptimize(ScriptVM::ToNumber(L, -2));
        // Removes both results; otherwise the stack would grow by two values with each iteration.
        ScriptVM::Pop(L, 2);
    }
    ScriptVM::Close(L);
}

void BM_Crunch51(benchmark::State& state) { RunCrunch(state, Script().v51); }
void BM_Crunch50(benchmark::State& state) { RunCrunch(state, Script().v50); }

void Load(benchmark::State& state, const std::vector<uint8_t>& chunk) {
    lua_State* L = ScriptVM::Open();
    for (auto _ : state) {
        // Both forms go through this same call, so the gap between the two load benchmarks is the
        // extra work LoadChunk does for a 5.0 chunk.
        if (ScriptVM::LoadChunk(L, chunk.data(), chunk.size(), "crunch") != 0) {
            state.SkipWithError("load failed");
            break;
        }
        // The loaded function is dropped without being called. Freeing it is left to Lua's garbage
        // collector, whose steps can fall inside the timed loop.
        ScriptVM::Pop(L, 1);
    }
    ScriptVM::Close(L);
}

void BM_Load51(benchmark::State& state) { Load(state, Script().v51); }
void BM_Translate50(benchmark::State& state) { Load(state, Script().v50); }

// The sample disc's scripts as its two variants carry them, and the 5.1
// chunks the 5.0 ones are translated into (what the verifier reads).
struct SampleChunks {
    // The three lists run in parallel: one index means the same script in each.
    std::vector<std::vector<uint8_t>> v51;
    std::vector<std::vector<uint8_t>> v50;
    std::vector<std::vector<uint8_t>> translated;
};

const SampleChunks& Samples() {
    static const SampleChunks chunks = [] {
        SampleChunks c;
        // Directory order is unspecified, which does no harm because all three lists are filled in
        // the same pass.
        for (const auto& entry : std::filesystem::directory_iterator(MARROWFEN_SOURCE_DIR "/data/scripts")) {
            if (entry.path().extension() != ".lua") continue;
            std::ifstream file(entry.path());
            std::stringstream text;
            text << file.rdbuf();
            std::vector<uint8_t> chunk;
            std::string error;
            formats::lua50::Proto p;
            Lua50::Function read;
            Lua50::Translation translation;
            if (!tools::CompileLua(text.str(), entry.path().filename().string(), chunk, error) ||
                !formats::lua50::Downgrade(chunk, p, error)) {
                std::fprintf(stderr, "bench_lua50: %s\n", error.c_str());
                std::abort();
            }
            c.v50.push_back(formats::lua50::WriteLua50Chunk(p));
            // Reads back the stored bytes, so the 5.0 chunk has to be in the list before this
            // step.
            if (!Lua50::Read(c.v50.back().data(), c.v50.back().size(), read, error) ||
                !Lua50::Translate(read, translation, error)) {
                std::fprintf(stderr, "bench_lua50: %s\n", error.c_str());
                std::abort();
            }
            // Moved only now, since Downgrade above still needed the 5.1 chunk.
            c.v51.push_back(std::move(chunk));
            c.translated.push_back(std::move(translation.chunk));
        }
        return c;
    }();
    return chunks;
}

void LoadAll(benchmark::State& state, const std::vector<std::vector<uint8_t>>& chunks) {
    lua_State* L = ScriptVM::Open();
    for (auto _ : state) {
        for (const std::vector<uint8_t>& chunk : chunks) {
            if (ScriptVM::LoadChunk(L, chunk.data(), chunk.size(), "sample") != 0) {
                state.SkipWithError(ScriptVM::ToString(L, -1));
                break;
            }
            // Takes the function off again, so the stack is back at its starting height before the
            // next chunk.
            ScriptVM::Pop(L, 1);
        }
    }
    ScriptVM::Close(L);
}

// Needs no Lua state, because the verifier works on the chunk's bytes alone.
void VerifyAll(benchmark::State& state, const std::vector<std::vector<uint8_t>>& chunks) {
    std::string error;
    for (auto _ : state) {
        for (const std::vector<uint8_t>& chunk : chunks) {
            if (!Lua51::VerifyChunk(chunk.data(), chunk.size(), error)) {
                state.SkipWithError(error.c_str());
                break;
            }
        }
    }
}

// Loading all of them (verified, then the library's loader; for 5.0 read
// and translated first), and the verifier alone on the same chunks.
void BM_LoadSampleScripts51(benchmark::State& state) { LoadAll(state, Samples().v51); }
void BM_VerifySampleScripts51(benchmark::State& state) { VerifyAll(state, Samples().v51); }
void BM_LoadSampleScripts50(benchmark::State& state) { LoadAll(state, Samples().v50); }
void BM_VerifySampleScripts50(benchmark::State& state) { VerifyAll(state, Samples().translated); }

}  // namespace

// Benchmarks run in the order they are registered, so figures meant to be compared come out on
// neighbouring lines.
BENCHMARK(BM_Crunch51)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Crunch50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load51)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Translate50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadSampleScripts51)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VerifySampleScripts51)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadSampleScripts50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VerifySampleScripts50)->Unit(benchmark::kMicrosecond);
