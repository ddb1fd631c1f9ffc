// The frame of the ambient traffic, the car generators and the garages with
// the vehicle pool full: fifty generators and eight garages round the
// player, the generators in reach holding the cars they made and any room
// left in the pool taken by parked script cars. Beside it a plain loop measuring each vehicle's and
// each generator's distance to the player. The frame is meant to cost at
// most twice the plain loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/Timer.h"
#include "game/core/GameState.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/physics/Object.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/SimpleModelInfo.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/vehicles/AmbientVehicles.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/CarGenerators.h"
#include "game/vehicles/Garages.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/vehicles/TrafficPopulation.h"
#include "game/vehicles/VehicleListEnum.h"
#include "game/world/World.h"
#include "support/ColTestModels.h"
#include "support/TestVehicle.h"
#include "support/WorldTestSupport.h"

namespace {

constexpr int kBenchCar = 340, kBenchDoor = 341;
const CVector kBenchPlayerAt(0.0f, 0.0f, 0.0f);

// Peds are always welcome and always seen; no driver is ever needed (the
// pool is full, so the traffic refuses before asking).
class BenchTrafficPopulation : public ITrafficPopulation {
public:
    bool StopPedProduction() const override { return false; }
    bool RoomForAnotherAmbientPed() const override { return true; }
    float CreationRange() const override { return 60.0f; }
    bool PedIsVisible(const CVector&) const override { return true; }
};

void BenchFail(const char* what) {
    std::fprintf(stderr, "bench_traffic: %s\n", what);
    std::exit(1);
}

struct TrafficScene {
    BenchTrafficPopulation population;
    std::unique_ptr<coltest::Model> body, door;
    CPed* player = nullptr;
};

CVector OnRing(int i, int count, float radius) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
    return CVector(kBenchPlayerAt.x + radius * std::cos(a), kBenchPlayerAt.y + radius * std::sin(a), 0.0f);
}

TrafficScene& TheTrafficScene() {
    static TrafficScene* scene = [] {
        auto* s = new TrafficScene;
        test_world::StartPoolsAndWorld();
        CModelInfo::Initialise();
        if (!testvehicle::LoadSampleHandling()) BenchFail("the sample handling table did not load");
        CTimer::ms_fTimeStep = 1.0f;
        CTimer::m_snTimeInMilliseconds = 100000;
        CGameState::currArea = 0;

        coltest::ModelDesc body;
        body.boxes.push_back(coltest::Box({-0.9f, -2.2f, 0.0f}, {0.9f, 2.2f, 1.3f}));
        body.spheres.push_back(CColSphere(CVector(0.0f, 1.2f, 0.7f), 0.9f));
        body.spheres.push_back(CColSphere(CVector(0.0f, -1.2f, 0.7f), 0.9f));
        s->body = coltest::MakeModel(body);
        CVehicleModelInfo* car = CModelInfo::AddVehicleModel(kBenchCar, "benchsaloon", false);
        if (car == nullptr) BenchFail("no car model");
        car->m_vehicleClass = 0;
        car->m_wheelScale = 0.6f;
        car->m_handlingId = static_cast<int16_t>(cHandlingDataMgr::GetHandlingId("saloon"));
        car->m_vehicleListType = VehicleListEnum::CAR;
        car->m_tableValue = 4;
        car->SetColModel(s->body->col, false);
        MI_FIRSTCAR = MI_LASTCAR = kBenchCar;

        coltest::ModelDesc door;
        door.boxes.push_back(coltest::Box({-2.0f, -0.1f, 0.0f}, {2.0f, 0.1f, 2.5f}));
        s->door = coltest::MakeModel(door);
        CModelInfo::AddSimpleModel(kBenchDoor, "benchshutter")->SetColModel(s->door->col, false);
        MI_GARAGEDOOR = kBenchDoor;

        s->player = new CPed;
        s->player->m_nPedType = 0;
        s->player->SetPosition(kBenchPlayerAt);
        CWorld::Add(s->player);
        CWorld::Player.m_pPed = s->player;
        SetTrafficPopulation(&s->population);
        CAmbientVehicles::ReInitialise();
        const int wanted[] = {40, 40, 0, 0};
        CAmbientVehicles::Override(wanted);

        // Eight garages on a ring 30 m out, each with its door at the front;
        // one stored bike waits, so each asks whether the player is near.
        for (int i = 0; i < CGarages::kMaxGarages; ++i) {
            const CVector c = OnRing(i, CGarages::kMaxGarages, 30.0f);
            const CVector place = c;
            const float heading = 0.0f;
            CGarages::Add(c - CVector(2.5f, 3.5f, 0.0f), c + CVector(2.5f, 3.5f, 3.0f), &place, &heading, 1);
            auto* shutter = new CObject(kBenchDoor, false);
            if (shutter == nullptr) BenchFail("no door could be made");
            shutter->SetPosition(c + CVector(0.0f, -3.5f, 0.0f));
            CWorld::Add(shutter);
        }
        CGarages::SetStoredVehicle(0, kBenchCar);

        // Fifty generators on two rings; those in reach make their car once
        // (delays equal: four seconds on).
        CTheCarGenerators::Init();
        for (int i = 0; i < CTheCarGenerators::kMaxGenerators; ++i) {
            const float radius = i % 2 == 0 ? 20.0f : 45.0f;
            const CVector at = OnRing(i, CTheCarGenerators::kMaxGenerators, radius);
            if (CTheCarGenerators::CreateCarGenerator(at.x, at.y, 0.0f, static_cast<float>(i * 7), kBenchCar, -1, -1,
                                                      false, false, false, 0, 0, false) < 0)
                BenchFail("a generator was refused");
        }
        CTimer::m_snTimeInMilliseconds += CTheCarGenerators::kEqualDelaysMs;
        for (int i = 0; i < 4; ++i) CTheCarGenerators::Update();

        // The rest of the pool: script cars parked on a grid round the player.
        auto* pool = CPools::ms_pVehiclePool;
        for (int i = 0; pool->GetNoOfUsedSpaces() < pool->GetSize(); ++i) {
            auto* parked = new CAutomobile(kBenchCar, CREATOR_SCRIPT);
            if (parked == nullptr) BenchFail("the pool did not fill");
            parked->SetPosition(CVector(-60.0f + 8.0f * static_cast<float>(i % 16), 60.0f + 8.0f * static_cast<float>(i / 16),
                                        0.0f));
            CWorld::Add(parked);
        }
        CGarages::Update();
        for (int i = 0; i < CGarages::GetNumGarages(); ++i)
            if (CGarages::GetGarage(i)->m_pDoor.GetEntity() == nullptr) BenchFail("a garage found no door");
        return s;
    }();
    return *scene;
}

void TrafficFrame() {
    ++CTimer::m_FrameCounter;
    CTimer::m_snTimeInMilliseconds += 20;
    CAmbientVehicles::Update();
    CTheCarGenerators::Update();
    CGarages::Update();
}

void BM_TrafficFrame(benchmark::State& state) {
    TheTrafficScene();
    for (auto _ : state) {
        // A hundred frames a round: the full-pool scan of every eighth frame
        // and each quarter of the generators come round evenly.
        for (int i = 0; i < 100; ++i) TrafficFrame();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_TrafficFrame)->Unit(benchmark::kMicrosecond);

// Each vehicle's and each generator's distance to the player, a hundred
// frames a round.
void BM_TrafficPlainDistances(benchmark::State& state) {
    TheTrafficScene();
    auto* pool = CPools::ms_pVehiclePool;
    for (auto _ : state) {
        for (int frame = 0; frame < 100; ++frame) {
            const CVector player = CWorld::Player.m_pPed->GetPosition();
            float sum = 0.0f;
            for (int i = 0; i < pool->GetSize(); ++i) {
                if (const CVehicle* v = pool->GetSlot(i)) {
                    const CVector d = v->GetPosition() - player;
                    sum += std::sqrt(d.x * d.x + d.y * d.y);
                }
            }
            for (int i = 0; i < CTheCarGenerators::m_iNumOfCarGenerators; ++i) {
                const CVector d = CTheCarGenerators::CarGeneratorArray[i].m_vecPos - player;
                sum += std::sqrt(d.x * d.x + d.y * d.y);
            }
            benchmark::DoNotOptimize(sum);
        }
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_TrafficPlainDistances)->Unit(benchmark::kMicrosecond);

}  // namespace
