// A race's frame with eight racers in cars on a circuit of 32 nodes over
// flat ground: the player's node passing and the race's sort, then for
// each of the seven opponents its update (node passing, lanes, boost pads),
// its smoothed target and its speed factor; the racers move on a little
// every frame, so nodes are passed and places change.
// Beside it a plain loop makes the same node-distance tests and sorts the
// same racers with std::sort. The frame is meant to cost at most 1.5 times
// the loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/Random.h"
#include "base/Timer.h"
#include "game/ai/PathManager.h"
#include "game/areas/DATManager.h"
#include "game/core/Pools.h"
#include "game/minigames/race/Race.h"
#include "game/peds/Ped.h"
#include "game/vehicles/Automobile.h"
#include "game/world/Building.h"
#include "game/world/Placeable.h"
#include "game/world/World.h"

#include "BoxModelBench.h"

namespace {

constexpr int kRacers = 8, kNodes = 32, kGroundModel = 9721;
constexpr float kRadius = 80.0f, kTwoPi = 6.2831853f;

CVector OnCircle(float angle) { return CVector(kRadius * std::cos(angle), kRadius * std::sin(angle), 1.0f); }

struct Track {
    Track() {
        CPools::Initialise();
        CPlaceable::InitMatrixArray();
        CWorld::Initialise();
        CModelInfo::Initialise();
        DATManager::Init();
        CModelInfo::AddSimpleModel(kGroundModel, "bench_ground")
            ->SetColModel(*BoxModel({-150, -150, -2}, {150, 150, 0}), false);
        auto* ground = new CBuilding;
        ground->SetModelIndexNoCreate(kGroundModel);
        ground->SetPosition(CVector(0, 0, 0));
        ground->SetFlag(EF_USES_COLLISION, true);
        CWorld::Add(ground);
        base::SeedRandom(31);
        CTimer::m_snTimeInMilliseconds = 100000;
        CTimer::ms_fTimeStep = 1.0f;

        Path* path = PathManager::NewPlaced(3, 0xBE4C, 5);
        for (int i = 0; i < kNodes; ++i) {
            WorldPathPoint point;
            point.m_vecPosition = OnCircle(kTwoPi * static_cast<float>(i) / kNodes);
            point.m_nId = i + 1;
            path->PushPointBack(point);
        }
        for (int i = 0; i < kRacers; ++i) {
            CPed* ped = new CPed;
            auto* car = new CAutomobile;
            ped->m_pMyVehicle = car;
            ped->m_bInVehicle = true;
            angles.push_back(0.02f * static_cast<float>(i));
            peds.push_back(ped);
        }
        CWorld::Player.m_pPed = peds[0];
        race = new CRace;
        Minigame::ms_pCurMinigame = race;
        race->Start();
        race->Create(PathManager::GetPathIndexFromHash(0xBE4C), 1000, kRacers - 1, false);
        for (int p = 4; p <= kNodes; p += 4) race->AddHightlightNodeId(p);
        race->AddHightlightNodeId(-2);  // checkpoints unmarked: no effects or blips
        for (int i = 1; i < kRacers; ++i) race->AddRacer(peds[static_cast<size_t>(i)]);
        for (int k = 0; k < 4; ++k) {
            const CVector at = OnCircle(kTwoPi * (0.125f + 0.25f * static_cast<float>(k)));
            race->AddBoostPoint(CVector(at.x, at.y, 0.0f));
        }
        Place();
        race->StartRace();
    }
    // Each racer on the circle, facing along it, moving.
    void Place() {
        for (size_t i = 0; i < peds.size(); ++i) {
            const float a = angles[i];
            const CVector at = OnCircle(a), along(-std::sin(a), std::cos(a), 0.0f);
            CVehicle* car = peds[i]->m_pMyVehicle.Get();
            peds[i]->SetPosition(at);
            peds[i]->SetHeading(std::atan2(-along.x, along.y), false);
            car->SetPosition(at);
            car->SetHeading(std::atan2(-along.x, along.y), false);
            car->m_vecMoveSpeed = 0.3f * along;
        }
    }
    void Move() {
        // Even speeds on the whole, each racer surging and falling back in
        // turn, so that places change but nobody laps the field.
        ++frame;
        for (size_t i = 0; i < angles.size(); ++i)
            angles[i] += 0.004f + 0.002f * std::sin(0.01f * static_cast<float>(frame) + static_cast<float>(i));
        Place();
        CTimer::m_snTimeInMilliseconds += 20;
    }

    CRace* race = nullptr;
    std::vector<CPed*> peds;
    std::vector<float> angles;
    int frame = 0;
};

Track& TheTrack() {
    static Track track;
    return track;
}

void BM_RaceFrame(benchmark::State& state) {
    Track& t = TheTrack();
    for (auto _ : state) {
        t.Move();
        t.race->Update();
        for (size_t i = 1; i < t.peds.size(); ++i) {
            CPed* ped = t.peds[i];
            if (!t.race->UpdateRacer(ped)) continue;
            CVector target = ped->GetPosition();
            t.race->GetSmoothedTarget(target, ped, 0.5f);
            benchmark::DoNotOptimize(target);
            benchmark::DoNotOptimize(t.race->GetRacerSpeed(ped));
        }
    }
}
BENCHMARK(BM_RaceFrame);

void BM_RacePlainLoop(benchmark::State& state) {
    Track& t = TheTrack();
    struct Plain {
        int lap, node;
        float d2;
        CPed* ped;
    };
    std::vector<Plain> plain(kRacers);
    std::vector<int> nodes(kRacers, 0), laps(kRacers, 0);
    for (auto _ : state) {
        t.Move();
        for (int i = 0; i < kRacers; ++i) {
            const CVector p = t.peds[static_cast<size_t>(i)]->GetPosition();
            const CVector n = OnCircle(kTwoPi * static_cast<float>(nodes[static_cast<size_t>(i)]) / kNodes);
            const float dx = p.x - n.x, dy = p.y - n.y;
            const float d2 = dx * dx + dy * dy;
            if (d2 <= 36.0f && ++nodes[static_cast<size_t>(i)] == kNodes) {
                nodes[static_cast<size_t>(i)] = 0;
                ++laps[static_cast<size_t>(i)];
            }
            plain[static_cast<size_t>(i)] = {laps[static_cast<size_t>(i)], nodes[static_cast<size_t>(i)], d2,
                                             t.peds[static_cast<size_t>(i)]};
        }
        std::sort(plain.begin(), plain.end(), [](const Plain& a, const Plain& b) {
            if (a.lap != b.lap) return a.lap > b.lap;
            if (a.node != b.node) return a.node > b.node;
            return a.d2 < b.d2;
        });
        benchmark::DoNotOptimize(plain.data());
    }
}
BENCHMARK(BM_RacePlainLoop);

}  // namespace
