// A frame of local avoidance for 20 townsfolk crossing a small square with
// six crates standing in it: every ped bends its heading around the others
// (each knowing its 16 nearest), the crates and the parked van. Beside it the
// same 20 passes on open ground, nobody near: the floor of a pass.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/Random.h"
#include "base/Timer.h"
#include "game/ai/nav/ObstacleManager.h"
#include "game/collision/ColModel.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/SimpleModelInfo.h"
#include "game/vehicles/Automobile.h"
#include "game/world/Building.h"
#include "game/world/Placeable.h"
#include "game/world/World.h"

#include "BoxModelBench.h"

namespace {

// Times one avoidance query per ped per frame, over a scene that is either packed together or
// spread far apart. Each benchmark run builds its own scene, fills every ped's list of known peds,
// refreshes the nearby obstacles and then enters the timed loop. The loop advances the clock but
// does not step the peds, so every frame meets the same layout. Pools, world and models are global
// and set up once per process, while peds and obstacles go when the scene is destroyed.
constexpr int kPeds = 20;
constexpr int kCrate = 9701, kVan = 9702;

// The scene deletes the ped; the goal is its starting point mirrored through the origin, which
// sends the peds across one another's paths.
struct Walker {
    CPed* ped;
    CVector goal;
};

struct Square {
    explicit Square(bool crowded) {
        // The benchmark library may call a benchmark several times while it settles on an
        // iteration count, so the global set-up must be skipped after the first scene.
        static bool started = false;
        if (!started) {
            CPools::Initialise();
            CPlaceable::InitMatrixArray();
            CWorld::Initialise();
            CModelInfo::Initialise();
            CModelInfo::AddSimpleModel(kCrate, "bench_crate")->SetColModel(*BoxModel({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 1}), false);
            CModelInfo::GetSimpleModelInfo(kCrate)->m_flags |= CSimpleModelInfo::FLAG_PED_AVOID;
            CModelInfo::AddVehicleModel(kVan, "bench_van", false)->SetColModel(*BoxModel({-1, -2, 0}, {1, 2, 1.5f}), false);
            started = true;
        }
        // Reseeding for each scene repeats the same draws, so every run has the same layout and
        // the open one is the crowded one stretched by 400 / 12, about 33 times.
        base::SeedRandom(77);
        const float spread = crowded ? 12.0f : 400.0f;
        for (int i = 0; i < kPeds; ++i) {
            CPed* ped = new CPed;
            ped->m_nPedType = PedTypeEnum::TOWNPERSON;
            const CVector at(spread * (base::RandomReal() - 0.5f), spread * (base::RandomReal() - 0.5f), 0.0f);
            ped->SetPosition(at);
            ped->SetFlag(EF_USES_COLLISION, true);
            const CVector goal(-at.x, -at.y, 0.0f);
            CVector heading = goal - at;
            heading.Normalize();
            // A speed of 0.028 along the unit heading to the goal.
            ped->m_vecMoveSpeed = heading * (1.4f / 50.0f);
            walkers.push_back({ped, goal});
        }
        // Needs a second pass, since a ped's neighbours can be ranked only when all of them exist
        // and are placed.
        for (Walker& w : walkers) {
            std::vector<CPed*> others;
            for (const Walker& o : walkers) {
                if (o.ped != w.ped) others.push_back(o.ped);
            }
            const CVector at = w.ped->GetPosition();
            // Nearest first, so that when the list below fills up it is the farthest peds that are
            // left out: with room for 16, three of the 19 others. Squared distance gives the same
            // order without a square root.
            std::sort(others.begin(), others.end(), [&](CPed* a, CPed* b) {
                return (a->GetPosition() - at).MagnitudeSqr() < (b->GetPosition() - at).MagnitudeSqr();
            });
            PedMemory& memory = w.ped->m_PedMemory;
            for (CPed* o : others) {
                if (memory.m_nKnownPeds >= PedMemory::kMaxKnownPeds) break;
                memory.m_apKnownPeds[memory.m_nKnownPeds++] = o;
            }
        }
        if (crowded) {
            const CVector crates[] = {{-3, -1, 0}, {-1.8f, -1, 0}, {2, 2, 0}, {2, 3.2f, 0}, {0, -4, 0}, {-4, 3, 0}};
            for (const CVector& c : crates) {
                auto* b = new CBuilding();
                b->SetModelIndexNoCreate(kCrate);
                b->SetPosition(c);
                CWorld::Add(b);
                CObstacleManager::RegisterEntity(b);
                things.push_back(b);
            }
            auto* van = new CAutomobile;
            van->SetModelIndexNoCreate(kVan);
            van->SetPosition(CVector(4, -3, 0));
            things.push_back(van);
        }
        // Comes after the crates are placed and registered, so that the refresh can find them; it
        // is done once and stays out of the timing.
        for (Walker& w : walkers) w.ped->m_PathFollower.GetAvoidance().RefreshCloseObstacles();
        CTimer::m_snTimeInMilliseconds = 1000;
    }
    ~Square() {
        for (Walker& w : walkers) delete w.ped;
        // The manager lets go of its entities before they are deleted below, so it is not left
        // holding dead pointers.
        CObstacleManager::DeregisterAllEntities();
        for (CEntity* e : things) {
            CWorld::Remove(e);
            delete e;
        }
    }
    std::vector<Walker> walkers;
    std::vector<CEntity*> things;
};

void RunFrames(benchmark::State& state, bool crowded) {
    Square square(crowded);
    int avoiding = 0;
    for (auto _ : state) {
        CTimer::m_snTimeInMilliseconds += 20;
        for (Walker& w : square.walkers) {
            // Worked out afresh for each query, so one frame's result does not feed the next.
            CVector direction = w.goal - w.ped->GetPosition();
            direction.Normalize();
            w.ped->m_PathFollower.GetAvoidance().GetAvoidDirection(w.goal, direction, 1.0f, true);
            benchmark::DoNotOptimize(direction);
            // Read straight after the query, so it reflects this frame's answer.
            avoiding += w.ped->m_PathFollower.GetAvoidance().GetIsAvoiding() ? 1 : 0;
        }
    }
    // Mean number of peds avoiding per frame, from 0 to 20: 300 over 100 frames reads 3. The max
    // keeps the divisor from being zero.
    state.counters["avoiding/frame"] =
        benchmark::Counter(static_cast<double>(avoiding) / static_cast<double>(std::max<int64_t>(1, state.iterations())));
}

void BM_AvoidanceTwentyPedsInASquare(benchmark::State& state) { RunFrames(state, true); }
void BM_AvoidanceTwentyPedsOnOpenGround(benchmark::State& state) { RunFrames(state, false); }

// One iteration is a whole frame, so divide the time by 20 for the cost of one ped.
BENCHMARK(BM_AvoidanceTwentyPedsInASquare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AvoidanceTwentyPedsOnOpenGround)->Unit(benchmark::kMicrosecond);

}  // namespace
