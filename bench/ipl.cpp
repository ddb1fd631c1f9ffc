// The placement store streaming its slots in and out along a path across a
// generated level of slots, timed per step: the store's own bookkeeping
// (which slots the point needs, the requests and drops, the removal sweeps),
// the loads that turn the needed slots' files into buildings, and, in the
// same run, a plain parse of the same placement bytes with callbacks that do
// nothing, as the yardstick.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "base/Pool.h"
#include "game/flow/Game.h"
#include "game/core/Pools.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/DefaultStreamingStores.h"
#include "game/collision/ColModel.h"
#include "game/world/InStream.h"
#include "game/placement/IplDef.h"
#include "game/placement/IplFileFormat.h"
#include "game/placement/IplStore.h"
#include "game/world/TempColModels.h"
#include "game/world/Placeable.h"
#include "game/world/World.h"
#include "formats/IplStoreFile.h"
#include "formats/PlacementFile.h"

namespace {

// The streaming index space has room for 100 placement slots: a 10 × 10
// grid over the world, slot 0 (never streamed by position) included.
constexpr int kGrid = 10;
constexpr float kCell = 1800.0f / kGrid;
constexpr int kInstancesPerSlot = 60;
constexpr int kFirstModel = 6000;
constexpr int kModels = 8;
constexpr float kStepLength = 20.0f;

using Clock = std::chrono::steady_clock;

struct NullPlacement : IplFileFormat::IplLoader {
    struct Sections : IplFileFormat::SectionLoader {
        struct Objects : IplFileFormat::ObjectInstanceLoader {
            float sum = 0;
            void Create(IplFileFormat::ObjectInstanceFileObject* o) override { sum += o->pos[0]; }
        } objects;
        IplFileFormat::ObjectInstanceLoader* BeginObjectInstancesElement(int) override { return &objects; }
    } sections;
    using IplLoader::IplLoader;
    IplFileFormat::SectionLoader* BeginSectionsElement(int) override { return &sections; }
};

struct Level {
    std::vector<std::vector<uint8_t>> files;
    std::vector<CVector> path;
    CColModel col;

    Level() {
        CPools::Initialise();
        CPlaceable::InitMatrixArray();
        CTempColModels::Initialise();
        CWorld::Initialise();
        CModelInfo::Initialise();
        col.m_boundingBox.Set({-2, -2, 0}, {2, 2, 4});
        col.m_boundingSphere.Set(3.0f, CVector(0, 0, 2));
        for (int m = 0; m < kModels; ++m) {
            const std::string name = "bench_block" + std::to_string(m);
            CSimpleModelInfo* mi = CModelInfo::AddSimpleModel(kFirstModel + m, name.c_str());
            mi->SetLodDistances(100.0f);
            mi->SetColModel(col, false);
        }
        // The streaming records of the placement indices.
        CStreaming::ResetIndex();
        CStreaming::SetLists();
        CStreaming::NewStreamingInfoBlock(StreamIndex::kFirstTxd, 6124);
        for (CStreamingInfo* start : {CStreaming::ms_pStartLoadedList, CStreaming::ms_pStartRequestedList}) {
            start->m_next = start + 1;
            (start + 1)->m_prev = start;
        }
        SetStreamingStores(nullptr);

        std::vector<formats::IplSlotRecord> records;
        for (int gy = 0; gy < kGrid; ++gy) {
            for (int gx = 0; gx < kGrid; ++gx) {
                formats::IplSlotRecord r;
                r.name = "block_" + std::to_string(gx) + "_" + std::to_string(gy);
                const float left = -900.0f + kCell * float(gx), bottom = -900.0f + kCell * float(gy);
                r.bounds[0] = left, r.bounds[1] = bottom + kCell, r.bounds[2] = left + kCell, r.bounds[3] = bottom;
                records.push_back(r);
                std::vector<formats::PlacedObject> objects(kInstancesPerSlot);
                for (int i = 0; i < kInstancesPerSlot; ++i) {
                    formats::PlacedObject& o = objects[size_t(i)];
                    o.model = kFirstModel + i % kModels;
                    o.pos[0] = left + 5.0f + float(i % 10) * (kCell - 10.0f) / 9.0f;
                    o.pos[1] = bottom + 5.0f + float(i / 10) * (kCell - 10.0f) / 9.0f;
                    o.pos[2] = 1.0f;
                    if (i % 3 == 0) o.rotation[2] = 0.38268343f, o.rotation[3] = 0.9238795f;
                }
                files.push_back(formats::PlacementBuilder().Instances(objects).Build());
            }
        }
        const std::vector<uint8_t> store = formats::BuildIplStore(records);
        CIplStoreI::Shutdown();
        CIplStoreI::Initialise();
        CIplStoreI::LoadSlotFile(store.data(), uint32_t(store.size()), "bench IplStore.bin");
        // A serpentine across the grid, rows a cell apart.
        for (int row = 0; row < kGrid; ++row) {
            const float y = -900.0f + kCell * (float(row) + 0.5f);
            for (float t = -890.0f; t <= 890.0f; t += kStepLength)
                path.emplace_back(row % 2 == 0 ? t : -t, y, 0.0f);
        }
    }
};

Level& GetLevel() {
    static Level level;
    return level;
}

void StreamAlongPath(benchmark::State& state) {
    Level& level = GetLevel();
    CGame::currArea = 0;
    // Steps where no slot goes are the store's decisions alone; a step that
    // drops a slot also takes its entities out of the world.
    double deciding = 0, dropping = 0, loading = 0, parsing = 0;
    int64_t steps = 0, quietSteps = 0, dropSteps = 0, loads = 0;
    std::vector<uint8_t> wasLoaded(size_t(CIplStore::GetSize()), 0);
    size_t at = 0;
    for (auto _ : state) {
        const CVector p = level.path[at];
        at = (at + 1) % level.path.size();
        const auto t0 = Clock::now();
        CIplStore::LoadIpls(p, false);
        const auto t1 = Clock::now();
        bool dropped = false;
        for (int slot = 1; slot < CIplStore::GetSize(); ++slot)
            dropped = dropped || (wasLoaded[size_t(slot)] != 0 && CIplStore::GetIplDef(slot)->loaded == 0);
        // The streaming system would hand each requested file over; here the
        // files wait in memory and go straight to the store.
        std::vector<int> arrived;
        const auto t2 = Clock::now();
        for (int slot = 1; slot < CIplStore::GetSize(); ++slot) {
            const IplDef* def = CIplStore::GetIplDef(slot);
            if (def->loaded == 0 && def->bounds.IsInside(CVector2D(p.x, p.y))) {
                const std::vector<uint8_t>& f = level.files[size_t(slot)];
                CIplStore::LoadIpl(slot, f.data(), int(f.size()), true);
                arrived.push_back(slot);
            }
        }
        const auto t3 = Clock::now();
        // The yardstick: the same bytes parsed with callbacks that do nothing.
        for (int slot : arrived) {
            const std::vector<uint8_t>& f = level.files[size_t(slot)];
            IplDef def;
            def.loadWholeNext = 1;
            NullPlacement file(&def);
            InStream in(f.data(), int(f.size()));
            benchmark::DoNotOptimize(file.Read(&in));
            benchmark::DoNotOptimize(file.sections.objects.sum);
        }
        const auto t4 = Clock::now();
        for (int slot = 1; slot < CIplStore::GetSize(); ++slot)
            wasLoaded[size_t(slot)] = CIplStore::GetIplDef(slot)->loaded;
        const double store = std::chrono::duration<double, std::micro>(t1 - t0).count();
        if (dropped) {
            dropping += store;
            ++dropSteps;
        } else {
            deciding += store;
            ++quietSteps;
        }
        loading += std::chrono::duration<double, std::micro>(t3 - t2).count();
        parsing += std::chrono::duration<double, std::micro>(t4 - t3).count();
        loads += int64_t(arrived.size());
        ++steps;
    }
    if (steps == 0) return;
    const double n = double(steps);
    state.counters["store_us_per_step"] = (deciding + dropping) / n;
    state.counters["decide_us_per_quiet_step"] = quietSteps > 0 ? deciding / double(quietSteps) : 0.0;
    state.counters["drop_us_per_drop_step"] = dropSteps > 0 ? dropping / double(dropSteps) : 0.0;
    state.counters["load_us_per_step"] = loading / n;
    state.counters["parse_us_per_step"] = parsing / n;
    state.counters["store_per_parse"] = parsing > 0 ? (deciding + dropping) / parsing : 0.0;
    // The decisions of a step against the parse a step needs on average.
    state.counters["decide_per_parse"] =
        parsing > 0 && quietSteps > 0 ? (deciding / double(quietSteps)) / (parsing / n) : 0.0;
    state.counters["slot_loads_per_step"] = double(loads) / n;
}
BENCHMARK(StreamAlongPath)->Unit(benchmark::kMicrosecond);

// The plain parse of one slot's placement bytes, for scale.
void ParseOneSlot(benchmark::State& state) {
    const std::vector<uint8_t>& f = GetLevel().files[1];
    for (auto _ : state) {
        IplDef def;
        def.loadWholeNext = 1;
        NullPlacement file(&def);
        InStream in(f.data(), int(f.size()));
        benchmark::DoNotOptimize(file.Read(&in));
        benchmark::DoNotOptimize(file.sections.objects.sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.size()));
}
BENCHMARK(ParseOneSlot)->Unit(benchmark::kMicrosecond);

}  // namespace
