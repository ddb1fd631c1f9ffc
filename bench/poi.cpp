// The POI manager's frame over 500 static points in 250 lists (half of
// them scripted and switched on, all within range and in period, so every
// frame tests every one) and 20 dynamic points, with the patrol paths'
// update; beside a plain loop doing the same range and period tests over
// the same points held in a flat array. The manager is meant to cost at
// most one and a half times the plain loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "base/Random.h"
#include "base/Timer.h"
#include "game/ai/POIList.h"
#include "game/ai/POIManager.h"
#include "game/ai/PatrolManager.h"
#include "game/areas/DATManager.h"
#include "game/core/Pools.h"
#include "game/peds/Population.h"
#include "game/world/Placeable.h"
#include "game/world/World.h"

namespace {

constexpr int kLists = 250;
constexpr int kPointsPerList = 2;
constexpr int kDynamic = 20;

struct POIField {
    POIField() {
        CPools::Initialise();
        CPlaceable::InitMatrixArray();
        CWorld::Initialise();
        DATManager::Init();
        POIManager::Initialise();
        const float ranges[CPopulation::kNumRanges] = {40.0f, 10.0f, 30.0f, 60.0f, 20.0f, 50.0f};
        for (int i = 0; i < CPopulation::kNumRanges; ++i) CPopulation::ms_afRanges[i] = ranges[i];
        base::SeedRandom(5757);
        for (int l = 0; l < kLists; ++l) {
            auto* list = new POIList(-2);
            list->m_nName = static_cast<uint32_t>(l + 1);
            for (int p = 0; p < kPointsPerList; ++p) {
                auto* poi = new CStaticPOI();
                const float angle = 6.2831853f * base::RandomReal();
                const float d = 55.0f * base::RandomReal();
                poi->SetPosition(CVector(d * std::cos(angle), d * std::sin(angle), 0.0f));
                poi->m_nType = p == 0 ? 4 : 1;  // a brawl and a spectator spot
                for (bool& on : poi->m_abPeriods) on = true;
                poi->m_bActivated = true;
                list->PushPointBack(poi);
                points.push_back(poi);
            }
        }
        for (int i = 0; i < kDynamic; ++i)
            POIManager::CreateDynamicPOI(1.0e9f, CVector(float(i), 0.0f, 0.0f), 0.0f);
        CTimer::ms_fTimeStep = 1.0f;
    }
    std::vector<CStaticPOI*> points;
};

POIField& Field() {
    static POIField field;
    return field;
}

void BM_POIManagerFrame(benchmark::State& state) {
    Field();
    for (auto _ : state) {
        POIManager::Update();
        CPatrolManager::Update();
    }
}
BENCHMARK(BM_POIManagerFrame);

// The same tests written out over a flat array: each scripted point's
// period flag and horizontal distance against the cull distance, and each
// dynamic point's lifetime.
void BM_PlainPOILoop(benchmark::State& state) {
    POIField& field = Field();
    std::vector<float> lifetimes(kDynamic, 1.0e9f);
    const CVector player(0.0f, 0.0f, 0.0f);
    const float cull = CPopulation::GetRange(CPopulation::RANGE_HIDDEN_CULL);
    int off = 0;
    for (auto _ : state) {
        for (float& life : lifetimes) life -= CTimer::ms_fTimeStep / 50.0f;
        for (CStaticPOI* poi : field.points) {
            if (poi->m_nType <= 2 || poi->m_nType >= 16 || !poi->m_bActivated) continue;
            if (!poi->m_abPeriods[0]) {
                ++off;
                continue;
            }
            const CVector& at = poi->GetPosition();
            const float dx = at.x - player.x, dy = at.y - player.y;
            off += std::sqrt(dx * dx + dy * dy) > cull ? 1 : 0;
        }
        benchmark::DoNotOptimize(lifetimes.data());
    }
    benchmark::DoNotOptimize(off);
}
BENCHMARK(BM_PlainPOILoop);

}  // namespace
