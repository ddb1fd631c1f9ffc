// Loading a level of a few thousand model-information records and placement
// instances, next to a plain read of the same bytes from memory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/AlignedBufferFactory.h"
#include "base/BufferedStream.h"
#include "writers/formats/SampleLevel.h"
#include "game/streaming/ModelInfo.h"
#include "game/world/FileLoader.h"
#include "base/FileMgr.h"
#include "game/world/InStream.h"
#include "game/placement/IplDef.h"
#include "game/placement/IplFileFormat.h"
#include "game/core/ModelIndices.h"

namespace {

// Measures the level loaders on a generated sample level, with copies of the same bytes as a
// yardstick. Level() builds the files once, on first use, and hands them to AlignedBufferFactory
// as its cache, so every benchmark reaches it before its timed loop. Parsing a placement file
// calls back through Placement, Sections and Objects, which add up one coordinate per instance so
// that the work leaves a result. LoadLevel and PlainRead report throughput over the same byte
// total, so their rates can be set side by side.
constexpr int kModels = 3000;
constexpr int kInstances = 4000;

struct Sections : IplFileFormat::SectionLoader {
    struct Objects : IplFileFormat::ObjectInstanceLoader {
        float sum = 0;
        void Create(IplFileFormat::ObjectInstanceFileObject* o) override { sum += o->pos[0]; }
    } objects;
    // The same member serves whatever index is asked for, so sum runs on over all elements of one
    // parse. The pointer leads into this object, which must therefore outlive the Read call that
    // uses it.
    IplFileFormat::ObjectInstanceLoader* BeginObjectInstancesElement(int) override { return &objects; }
};
struct Placement : IplFileFormat::IplLoader {
    Sections sections;
    using IplLoader::IplLoader;
    IplFileFormat::SectionLoader* BeginSectionsElement(int) override { return &sections; }
};

struct Fixture {
    std::vector<formats::CachedFile> files = formats::BuildSampleLevel(kModels, kInstances);
    size_t bytes = 0;
    Fixture() {
        if (!formats::AddSampleLevelSources(std::string(MARROWFEN_SOURCE_DIR) + "/data/disc", files)) {
            std::fputs("bench_level: the level files are missing from data/disc\n", stderr);
            std::exit(1);
        }
        // Counted after the disc sources have joined the list, since PlainRead sizes its buffer
        // from this total.
        for (const auto& f : files) bytes += f.bytes.size();
        CFileMgr::Initialise();
        // The file list is kept after the cache is built, because PlacementBytes and PlainRead
        // read straight from it.
        AlignedBufferFactory::Instance().AdoptCache(formats::BuildFileCache(files), "bench");
    }
};

Fixture& Level() {
    static Fixture fixture;
    return fixture;
}

void LoadLevel(benchmark::State& state) {
    Fixture& level = Level();
    for (auto _ : state) {
        // Initialisation is repeated inside the loop, so its cost is part of each measured pass.
        CModelInfo::Initialise();
        InitModelIndices();
        CFileLoader::LoadLevel("Config/Dat/default.dat");
        CFileLoader::LoadLevel("Config/world.dat");
        // The placement file read whole into a buffer, as the game streams it.
        BufferedStream* s = BufferedStream::OpenForRead(formats::kSamplePlacementFile, 0x20000);
        const uint32_t size = s->GetFileSize();
        // Plain new leaves the array unset, so no time goes on clearing bytes before Read fills
        // them.
        std::unique_ptr<unsigned char[]> bytes(new unsigned char[size]);
        s->Read(bytes.get(), static_cast<int32_t>(size));
        s->Close();
        IplDef slot;
        slot.loadWholeNext = 1;
        slot.worldDataEnabled = 1;
        Placement file(&slot);
        InStream in(bytes.get(), static_cast<int>(size));
        benchmark::DoNotOptimize(file.Read(&in));
        benchmark::DoNotOptimize(file.sections.objects.sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * level.bytes));
    state.counters["models"] = CModelInfo::CountModels();
}
BENCHMARK(LoadLevel)->Unit(benchmark::kMicrosecond);

// The model-information part alone.
void ModelInfoOnly(benchmark::State& state) {
    // Called only for its side effect of setting up the file manager and the cache; the reference
    // is not needed.
    Level();
    for (auto _ : state) {
        CModelInfo::Initialise();
        CFileLoader::LoadLevel("Config/world.dat");
    }
}
BENCHMARK(ModelInfoOnly)->Unit(benchmark::kMicrosecond);


// The placement file alone: parsed with callbacks that do nothing, and read
// plainly.
const std::vector<uint8_t>& PlacementBytes() {
    for (const auto& f : Level().files) {
        if (f.path == formats::kSamplePlacementFile) return f.bytes;
    }
    // Static, so the returned reference stays valid when no path matches; callers then work on
    // zero bytes.
    static const std::vector<uint8_t> none;
    return none;
}

void PlacementParse(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = PlacementBytes();
    for (auto _ : state) {
        IplDef slot;
        slot.loadWholeNext = 1;
        Placement file(&slot);
        InStream in(bytes.data(), static_cast<int>(bytes.size()));
        benchmark::DoNotOptimize(file.Read(&in));
        benchmark::DoNotOptimize(file.sections.objects.sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(PlacementParse)->Unit(benchmark::kMicrosecond);

void PlacementPlainRead(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = PlacementBytes();
    std::vector<uint8_t> out(bytes.size());
    for (auto _ : state) {
        std::memcpy(out.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(out.data());
        // Makes the compiler assume that memory is read here, so the copy cannot be dropped as a
        // dead store.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(PlacementPlainRead)->Unit(benchmark::kMicrosecond);

// The same bytes copied out of memory, file by file.
void PlainRead(benchmark::State& state) {
    Fixture& level = Level();
    std::vector<uint8_t> out(level.bytes);
    for (auto _ : state) {
        size_t at = 0;
        for (const auto& f : level.files) {
            // The sizes add up to level.bytes, the length of out, so the last copy ends exactly at
            // its end.
            std::memcpy(out.data() + at, f.bytes.data(), f.bytes.size());
            at += f.bytes.size();
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * level.bytes));
}
BENCHMARK(PlainRead)->Unit(benchmark::kMicrosecond);

}  // namespace
