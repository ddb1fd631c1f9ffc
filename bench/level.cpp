// Loading a level of a few thousand model-information records and placement
// instances, next to a plain read of the same bytes from memory.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/AlignedBufferFactory.h"
#include "core/BufferedStream.h"
#include "formats/SampleLevel.h"
#include "render/ModelInfo.h"
#include "world/FileLoader.h"
#include "core/FileMgr.h"
#include "world/InStream.h"
#include "world/IplDef.h"
#include "world/IplFileFormat.h"
#include "world/ModelIndices.h"

namespace {

constexpr int kModels = 3000;
constexpr int kInstances = 4000;

struct Sections : IplFileFormat::SectionLoader {
    struct Objects : IplFileFormat::ObjectInstanceLoader {
        float sum = 0;
        void Create(IplFileFormat::ObjectInstanceFileObject* o) override { sum += o->pos[0]; }
    } objects;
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
        for (const auto& f : files) bytes += f.bytes.size();
        CFileMgr::Initialise();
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
        CModelInfo::ShutDown();
        InitModelIndices();
        CFileLoader::LoadLevel("Config/Dat/default.dat");
        CFileLoader::LoadLevel("Config/world.dat");
        BufferedStream* s = BufferedStream::OpenForRead(formats::kSamplePlacementFile, 0x20000);
        std::vector<unsigned char> bytes(s->GetFileSize());
        s->Read(bytes.data(), static_cast<int32_t>(bytes.size()));
        s->Close();
        IplDef slot;
        slot.loadWholeNext = 1;
        slot.worldDataEnabled = 1;
        Placement file(&slot);
        InStream in(bytes.data(), static_cast<int>(bytes.size()));
        benchmark::DoNotOptimize(file.Read(&in));
        benchmark::DoNotOptimize(file.sections.objects.sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * level.bytes));
    state.counters["models"] = CModelInfo::CountModels();
}
BENCHMARK(LoadLevel)->Unit(benchmark::kMicrosecond);

// The model-information part alone.
void ModelInfoOnly(benchmark::State& state) {
    Level();
    for (auto _ : state) {
        CModelInfo::ShutDown();
        CFileLoader::LoadLevel("Config/world.dat");
    }
}
BENCHMARK(ModelInfoOnly)->Unit(benchmark::kMicrosecond);


// The same bytes copied out of memory, file by file.
void PlainRead(benchmark::State& state) {
    Fixture& level = Level();
    std::vector<uint8_t> out(level.bytes);
    for (auto _ : state) {
        size_t at = 0;
        for (const auto& f : level.files) {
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
