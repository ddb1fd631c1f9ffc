// A frame of target upkeep and selection for 24 peds brawling in the sample
// town's square: two gangs of twelve who abhor each other, each ped with the
// 16 nearest as its close peds, tethered to the square, and due to re-pick
// every frame, so that each one draws by weight over the enemies around it
// and checks sight and tether. Beside it, a plain loop that gives every ped
// its nearest visible enemy over the same peds and sight tests. The target
// part is meant to cost at most twice the plain loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/Random.h"
#include "base/Timer.h"
#include "game/ai/PedSense.h"
#include "game/ai/PedTarget.h"
#include "game/ai/PedTargetLinks.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"

#include "TownBuildingsBench.h"

namespace {

constexpr int kBrawlers = 24;
constexpr float kPi = 3.1415927f;
const CVector kSquare(-80.0f, -400.0f, 1.0f);

// The square as every brawler's tether.
class SquareTether : public PedTargetLinks {
public:
    bool IsInsideTether(CPed&, const CVector& point, float margin) override {
        return (point - kSquare).MagnitudeSqr() <= (25.0f + margin) * (25.0f + margin);
    }
};

struct BrawlTown {
    BrawlTown() {
        StartWorldWithTownBuildings();
        base::SeedRandom(5151);
        for (int i = 0; i < kBrawlers; ++i) {
            CPed* ped = new CPed;
            ped->m_nPedType = i % 2 == 0 ? PedTypeEnum::GREASER : PedTypeEnum::PREPPY;
            ped->SetAttitudeTo(PedTypeEnum::GREASER, i % 2 == 0 ? AttitudeEnum::Adore : AttitudeEnum::Abhor);
            ped->SetAttitudeTo(PedTypeEnum::PREPPY, i % 2 == 0 ? AttitudeEnum::Abhor : AttitudeEnum::Adore);
            const float x = kSquare.x - 10.0f + 20.0f * base::RandomReal();
            const float y = kSquare.y - 10.0f + 20.0f * base::RandomReal();
            ped->SetPosition(CVector(x, y, 1.0f));
            ped->SetHeading(2.0f * kPi * base::RandomReal());
            ped->m_PedSense.SetVision(kPi * 2.0f / 3.0f, 30.0f);
            brawlers.push_back(ped);
        }
        // Each ped's close peds: the 16 nearest others.
        for (CPed* ped : brawlers) {
            std::vector<CPed*> others;
            for (CPed* o : brawlers)
                if (o != ped) others.push_back(o);
            std::sort(others.begin(), others.end(), [ped](CPed* a, CPed* b) {
                return (a->GetPosition() - ped->GetPosition()).MagnitudeSqr() <
                       (b->GetPosition() - ped->GetPosition()).MagnitudeSqr();
            });
            PedMemory& memory = ped->m_PedMemory;
            memory.m_nKnownPeds = PedMemory::kMaxKnownPeds;
            for (int k = 0; k < PedMemory::kMaxKnownPeds; ++k) memory.m_apKnownPeds[k] = others[size_t(k)];
        }
        SetPedTargetLinks(&tether);
        CTimer::m_snTimeInMilliseconds = 1000;
        CTimer::ms_fTimeStep = 50.0f / 30.0f;
    }
    std::vector<CPed*> brawlers;
    SquareTether tether;
};

BrawlTown& Brawl() {
    static BrawlTown town;
    return town;
}

void BM_TargetUpkeepAndWeightedSelection(benchmark::State& state) {
    BrawlTown& town = Brawl();
    int held = 0;
    for (auto _ : state) {
        for (CPed* ped : town.brawlers) {
            ped->m_PedSense.Update();
            ped->m_PedTarget.m_nRepickTime = 0;  // due: a weighted draw every frame
            ped->m_PedTarget.UpdateTarget();
            held += ped->GetTarget() != nullptr ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(held);
    state.counters["held"] = benchmark::Counter(held, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TargetUpkeepAndWeightedSelection);

void BM_PlainNearestVisibleEnemy(benchmark::State& state) {
    BrawlTown& town = Brawl();
    int held = 0;
    for (auto _ : state) {
        for (CPed* ped : town.brawlers) {
            ped->m_PedSense.Update();
            CPed* best = nullptr;
            float bestSq = 30.0f * 30.0f;
            for (CPed* other : town.brawlers) {
                if (other == ped || ped->GetAttitudeTo(other) > AttitudeEnum::Abhor) continue;
                const float sq = (other->GetPosition() - ped->GetPosition()).MagnitudeSqr();
                if (sq < bestSq && ped->m_PedSense.CanSee(other)) {
                    best = other;
                    bestSq = sq;
                }
            }
            held += best != nullptr ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(held);
    state.counters["held"] = benchmark::Counter(held, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlainNearestVisibleEnemy);

}  // namespace
