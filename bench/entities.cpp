// Entities added, moved and removed across sectors and sector scans: the
// grid of one-word pool nodes against the same work on a plain vector of
// entity pointers per sector.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "base/Random.h"
#include "game/core/Pools.h"
#include "game/streaming/ModelInfo.h"
#include "game/world/Building.h"
#include "game/collision/ColModel.h"
#include "game/world/World.h"

namespace {

constexpr int kModel = 9002;
constexpr int kEntities = 2000;
constexpr int kMovesPerRound = 500;
constexpr int kScansPerRound = 200;

// The entities and positions that both benchmarks share. Between rounds no entity is in either
// grid.
struct Scene {
    std::vector<CBuilding*> entities;
    std::vector<CVector> targets;
    CColModel col;

    Scene() {
        CPools::Initialise();
        CPlaceable::InitMatrixArray();
        CWorld::Initialise();
        // A block is 6 by 6 on the ground, so one standing across a sector border belongs to more
        // than one sector.
        col.m_boundingBox.Set({-3, -3, 0}, {3, 3, 4});
        col.m_boundingSphere.Set(4.0f, CVector());
        CModelInfo::Initialise();
        CModelInfo::AddSimpleModel(kModel, "bench_block")->SetColModel(col, false);
        // A fixed seed gives both grids the same positions in every run.
        base::SeedRandom(12345);
        for (int i = 0; i < kEntities; ++i) {
            auto* e = new CBuilding();
            e->SetModelIndexNoCreate(kModel);
            entities.push_back(e);
        }
        for (int i = 0; i < kMovesPerRound * 4; ++i) {
            targets.emplace_back(static_cast<float>(base::Random(-880, 880)),
                                 static_cast<float>(base::Random(-880, 880)), 0.0f);
        }
    }
    ~Scene() {
        for (CBuilding* e : entities) delete e;
    }
};

Scene& TheScene() {
    // Never deleted, so the destructor above does not run for this scene at exit.
    static Scene* scene = new Scene();
    return *scene;
}

// The same work on vectors: one vector per sector, the same sector ranges.
struct VectorGrid {
    std::vector<CEntity*> sectors[CWorld::kNumSectors];

    // Calls fn with the index of each sector that the entity's bounds touch, both ends included.
    // The range comes from the current position, so an entity must be removed before it is moved;
    // afterwards Remove would search the wrong sectors.
    template <typename Fn>
    static void ForRange(CEntity* e, Fn fn) {
        int x0, y0, x1, y1;
        CWorld::GetSectorRange(e->GetBoundRect(), x0, y0, x1, y1);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) fn(x + CWorld::kSectorsX * y);
        }
    }
    void Add(CEntity* e) {
        ForRange(e, [&](int s) { sectors[s].push_back(e); });
    }
    void Remove(CEntity* e) {
        ForRange(e, [&](int s) {
            auto& v = sectors[s];
            // The last element fills the gap, which saves shifting the rest but loses the order:
            // removing B from A, B, C, D leaves A, D, C. An entity that is not found changes
            // nothing.
            auto it = std::find(v.begin(), v.end(), e);
            if (it != v.end()) {
                *it = v.back();
                v.pop_back();
            }
        });
    }
};

// One round: every entity added at a spot, a batch moved (remove, place,
// add), scans of 3 x 3 sector blocks, then everything removed.
template <typename AddFn, typename RemoveFn, typename ScanFn>
void Round(Scene& scene, AddFn add, RemoveFn remove, ScanFn scan, int round) {
    for (int i = 0; i < kEntities; ++i) {
        // There are 2000 targets and 7 shares no factor with 2000, so each entity gets a different
        // one. In round 0 entity 300 takes target 2100 % 2000 = 100.
        const CVector& p = scene.targets[static_cast<size_t>((i * 7 + round) % scene.targets.size())];
        scene.entities[i]->SetPosition(p);
        add(scene.entities[i]);
    }
    for (int m = 0; m < kMovesPerRound; ++m) {
        // Since 13 shares no factor with 2000 either, the 500 moves pick 500 different entities.
        CBuilding* e = scene.entities[static_cast<size_t>((m * 13 + round) % kEntities)];
        remove(e);
        e->SetPosition(scene.targets[static_cast<size_t>((m + round * 31) % scene.targets.size())]);
        add(e);
    }
    for (int s = 0; s < kScansPerRound; ++s) {
        // Centres run from 1 to 34, so the block around them stays within sectors 0 to 35 on both
        // axes.
        const int cx = 1 + (s * 5 + round) % 34, cy = 1 + (s * 11 + round) % 34;
        scan(cx, cy);
    }
    // Leaves the lists empty for the next round, which would otherwise add the same entities
    // twice.
    for (CBuilding* e : scene.entities) remove(e);
}

void BM_SectorGrid(benchmark::State& state) {
    Scene& scene = TheScene();
    int round = 0;
    size_t seen = 0;
    for (auto _ : state) {
        Round(
            scene, [](CEntity* e) { CWorld::Add(e); }, [](CEntity* e) { CWorld::Remove(e); },
            [&](int cx, int cy) {
                // A new code for each scan makes an entity count once, even if several of the nine
                // sectors list it: a block across a border is met twice but raises seen by one.
                CWorld::AdvanceCurrentScanCode();
                for (int y = cy - 1; y <= cy + 1; ++y) {
                    for (int x = cx - 1; x <= cx + 1; ++x) {
                        for (CPtrNode* n = CWorld::GetSector(x, y)->m_lists[0].GetFirst(); n != nullptr;
                             n = n->GetNextPtr()) {
                            CEntity* e = n->GetEntity();
                            if (e->m_nScanCode == CWorld::ms_nCurrentScanCode) continue;
                            e->m_nScanCode = CWorld::ms_nCurrentScanCode;
                            ++seen;
                        }
                    }
                }
            },
            round++);
    }
    benchmark::DoNotOptimize(seen);
}
BENCHMARK(BM_SectorGrid)->Unit(benchmark::kMillisecond);

void BM_VectorGrid(benchmark::State& state) {
    Scene& scene = TheScene();
    // Being static, the grid can be used by the lambdas without a capture, and its vectors keep
    // their capacity from round to round.
    static VectorGrid grid;
    int round = 0;
    size_t seen = 0;
    for (auto _ : state) {
        Round(
            scene, [](CEntity* e) { grid.Add(e); }, [](CEntity* e) { grid.Remove(e); },
            [&](int cx, int cy) {
                CWorld::AdvanceCurrentScanCode();
                for (int y = cy - 1; y <= cy + 1; ++y) {
                    for (int x = cx - 1; x <= cx + 1; ++x) {
                        for (CEntity* e : grid.sectors[x + CWorld::kSectorsX * y]) {
                            // The same marking as in the sector grid, so that the two loops differ
                            // only in how they store and walk the entities.
                            if (e->m_nScanCode == CWorld::ms_nCurrentScanCode) continue;
                            e->m_nScanCode = CWorld::ms_nCurrentScanCode;
                            ++seen;
                        }
                    }
                }
            },
            round++);
    }
    benchmark::DoNotOptimize(seen);
}
BENCHMARK(BM_VectorGrid)->Unit(benchmark::kMillisecond);

}  // namespace
