// Fifteen cars on the sample town's streets through the world's frame step
// (control, shift, pre-render): ten driven by the AI with physics and five
// on rails, cruising the town's road graph; beside the same fifteen bodies
// advanced by the plain physical step with four vertical line probes each.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/Timer.h"
#include "game/collision/ColModel.h"
#include "game/peds/Ped.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/CarCtrl.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/world/World.h"
#include "support/ColTestModels.h"
#include "support/PathGraphs.h"
#include "support/TestVehicle.h"
#include "writers/formats/GridsWriter.h"

#include "TownBuildingsBench.h"

namespace {

// Times one step of a fixed set of cars in two ways, as two benchmarks over one shared set-up. The
// first call to TheStreets builds the town, the road graph, the car model and the cars, lets them
// drive for 30 frames and stores where each stands and how fast it moves. Both benchmarks put a
// car back to that stored state before stepping it, so an iteration does not start where the last
// one left the car. The set-up runs ahead of the timed loop and lives until the program ends.
constexpr int kCars = 15;
constexpr int kOnRails = 5;
constexpr int kCarModel = 11990;
constexpr float kFacingEast = -1.5707964f;

// A driver who leaves the pedals to the AI.
class Driver : public CPed {
public:
    CVector GetMotionIntentionDirection() const override { return CVector(0.0f, 1.0f, 0.0f); }
};

// One car with the pose and speeds it had after the warm-up; TheStreets fills them once and
// Restore only reads them.
struct Driven {
    CAutomobile* car = nullptr;
    CMatrix matrix;
    CVector move, turn;
};

struct Streets {
    std::vector<Driven> cars;
    std::unique_ptr<coltest::Model> body;
};

void Fail(const char* what) {
    std::fprintf(stderr, "bench_cars: %s\n", what);
    std::exit(1);
}

// The static is initialised on the first call, so whichever benchmark runs first builds the cars
// and the other gets the same ones. The town and the road graph must stand before a car is placed
// on the ground and joined to a road.
Streets& TheStreets() {
    static Streets* streets = [] {
        auto* s = new Streets;
        StartTownWorld();
        StandTownTiles();
        if (!testvehicle::LoadSampleHandling()) Fail("the sample handling table did not load");
        if (!path_fixture::Load(formats::SampleTownGrids())) Fail("the town's road graph did not load");
        coltest::ModelDesc body;
        // Four balls of radius 0.4 centred 0.4 up, so their undersides are level with the box's
        // floor at z = 0.
        for (float x : {-0.8f, 0.8f})
            for (float y : {-2.0f, 2.0f}) body.spheres.push_back(coltest::Ball({x, y, 0.4f}, 0.4f));
        body.boxes.push_back(coltest::Box({-0.9f, -2.2f, 0.0f}, {0.9f, 2.2f, 1.2f}));
        s->body = coltest::MakeModel(body);
        CVehicleModelInfo* mi = CModelInfo::AddVehicleModel(kCarModel, "benchcar", false);
        if (mi == nullptr) Fail("no car model");
        mi->m_vehicleClass = 0;
        mi->m_wheelScale = 0.6f;
        mi->m_handlingId = static_cast<int16_t>(cHandlingDataMgr::GetHandlingId("saloon"));
        mi->SetColModel(s->body->col, false);
        CTimer::ms_fTimeStep = 1.0f;
        CTimer::m_snTimeInMilliseconds = 100000;
        for (int i = 0; i < kCars; ++i) {
            auto* car = new CAutomobile(kCarModel, CREATOR_AMBIENT);
            if (car == nullptr) Fail("no car could be made");
            // Cars stand 8 apart along x, from -100 for the first to 12 for the last, and
            // alternate between two rows, so neighbours in one row are 16 apart against a body 4.4
            // long.
            car->PlaceOnGround(-100.0f + 8.0f * static_cast<float>(i), i % 2 == 0 ? -388.5f : -386.5f, 0.0f,
                               kFacingEast);
            CWorld::Add(car);
            car->m_seatList.SetDriver(new Driver());
            car->SetStatus(i < kOnRails ? VEHSTATUS_ON_RAILS : VEHSTATUS_PHYSICS);
            CAutoPilot& pilot = car->m_autoPilot;
            pilot.m_nMission = CARMISSION_CRUISE;
            pilot.m_nDrivingMode = DRIVINGMODE_STOP_FOR_CARS;
            pilot.m_nCruiseSpeed = 8;
            CCarCtrl::JoinCarWithRoadSystem(car, nullptr);
            s->cars.push_back({car, {}, {}, {}});
        }
        // A few frames under way, then every round starts from there.
        for (int frame = 0; frame < 30; ++frame) {
            // The frame counter and clock are moved by hand, 20 ms a frame, so the 30 frames take
            // the clock from 100000 to 100600.
            ++CTimer::m_FrameCounter;
            for (Driven& d : s->cars) {
                d.car->ProcessControl();
                d.car->ProcessShift(false);
            }
            CTimer::m_snTimeInMilliseconds += 20;
        }
        for (Driven& d : s->cars) {
            d.car->GetTransform(&d.matrix);
            d.move = d.car->m_vecMoveSpeed;
            d.turn = d.car->m_vecTurnSpeed;
        }
        return s;
    }();
    return *streets;
}

// Winds back the matrix and the two speeds only; the autopilot and the car's other state are not
// touched here.
void Restore(Driven& d) {
    d.car->SetMatrix(d.matrix, true);
    d.car->m_vecMoveSpeed = d.move;
    d.car->m_vecTurnSpeed = d.turn;
}

// The frame counter advances here but the millisecond clock stands still. The reported time covers
// all 15 cars, so divide by the counter for the cost of one.
void BM_DrivenCars(benchmark::State& state) {
    Streets& streets = TheStreets();
    for (auto _ : state) {
        ++CTimer::m_FrameCounter;
        for (Driven& d : streets.cars) {
            Restore(d);
            d.car->ProcessControl();
            d.car->ProcessShift(false);
            d.car->PreRender();
        }
    }
    state.counters["cars"] = kCars;
}

void BM_PlainBodies(benchmark::State& state) {
    Streets& streets = TheStreets();
    int hits = 0;
    for (auto _ : state) {
        for (Driven& d : streets.cars) {
            Restore(d);
            CAutomobile& car = *d.car;
            // The qualified call bypasses virtual dispatch, so this runs CPhysical's step and not
            // the automobile's.
            car.CPhysical::ProcessControl();
            for (float x : {-0.8f, 0.8f}) {
                for (float y : {-1.4f, 1.4f}) {
                    CColPoint contact;
                    CEntity* entity = nullptr;
                    // Probes are placed with the stored matrix, so the four lines are the same in
                    // each iteration whatever the step above did to the car.
                    const CVector from = Multiply4x3(d.matrix, CVector(x, y, 0.5f));
                    hits += CWorld::ProcessVerticalLine(from, from.z - 1.2f, contact, entity,
                                                        CWorld::QUERY_BUILDINGS, nullptr)
                                ? 1
                                : 0;
                }
            }
            car.CPhysical::ProcessShift(false);
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["cars"] = kCars;
}

}  // namespace

BENCHMARK(BM_DrivenCars)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainBodies)->Unit(benchmark::kMicrosecond);
