// Fifteen ridden bikes on the sample town's main street, each frame the
// bike's whole step (inputs, lean, stabilisation, suspension, tyres and the
// collision shift), beside the same fifteen bodies advanced by the plain
// physical step with two vertical line probes each.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/Timer.h"
#include "game/collision/ColModel.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/vehicles/Bike.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/world/Building.h"
#include "game/world/ColStore.h"
#include "game/world/FileLoader.h"
#include "game/world/World.h"
#include "support/ColTestModels.h"
#include "support/TestVehicle.h"
#include "writers/formats/SampleTown.h"
#include "writers/formats/TownPlan.h"

#include "TownBuildingsBench.h"

namespace {

// Steps one shared set of bikes in two ways, through the bike's own overrides and through the base
// physical class. The first benchmark to run builds the street, lets the bikes get under way and
// records each one's matrix and speeds. Both timed loops put that record back before every step,
// so the bikes do not travel down the street as iterations mount up, and both pay for the
// restoring.
constexpr int kBikes = 15;
constexpr int kBikeModel = 11980;
constexpr float kFacingEast = -1.5707964f;

// A rider who wants to go east along the street.
class Rider : public CPed {
public:
    CVector GetMotionIntentionDirection() const override { return CVector(1.0f, 0.0f, 0.0f); }
};

// The bike together with the state it is put back to; the record is valid only once the warm-up
// has run.
struct Ridden {
    CBike* bike = nullptr;
    CMatrix matrix;
    CVector move, turn;
};

// Holds the collision body for as long as the bike model points at it.
struct Street {
    std::vector<Ridden> bikes;
    std::unique_ptr<coltest::Model> body;
};

void Fail(const char* what) {
    std::fprintf(stderr, "bench_bikes: %s\n", what);
    std::exit(1);
}

Street& TheStreet() {
    static Street* street = [] {
        auto* s = new Street;
        StartTownWorld();
        StandTownTiles();
        // The table has to be loaded before the handling id is looked up by name below, and the
        // model finished before any bike is made from it.
        if (!testvehicle::LoadSampleHandling()) Fail("the sample handling table did not load");
        coltest::ModelDesc body;
        body.boxes.push_back(coltest::Box({-0.25f, -0.5f, 0.0f}, {0.25f, 0.5f, 1.0f}));
        s->body = coltest::MakeModel(body);
        CVehicleModelInfo* mi = CModelInfo::AddVehicleModel(kBikeModel, "benchbike", false);
        if (mi == nullptr) Fail("no bike model");
        mi->m_vehicleClass = 1;
        mi->m_wheelScale = 0.6f;
        mi->m_handlingId = static_cast<int16_t>(cHandlingDataMgr::GetHandlingId("bicycle"));
        mi->SetColModel(s->body->col, false);
        CTimer::ms_fTimeStep = 1.0f;
        for (int i = 0; i < kBikes; ++i) {
            auto* bike = new CBike(kBikeModel, CREATOR_SCRIPT);
            if (bike == nullptr) Fail("no bike could be made");
            // Two rows 2 apart, taken in turn: x runs from -80 to -38 in steps of 3, so neighbours
            // within a row are 6 apart.
            bike->PlaceOnGround(-80.0f + 3.0f * static_cast<float>(i), i % 2 == 0 ? -388.5f : -386.5f, 0.0f,
                                kFacingEast);
            CWorld::Add(bike);
            bike->AddRider(new Rider());
            s->bikes.push_back({bike, {}, {}, {}});
        }
        // A few frames under way, then every round starts from there.
        for (int frame = 0; frame < 30; ++frame) {
            for (Ridden& r : s->bikes) {
                r.bike->ProcessControl();
                r.bike->ProcessShift(false);
            }
        }
        // Taken after all 30 frames, so the record holds moving bikes rather than ones just set
        // down.
        for (Ridden& r : s->bikes) {
            r.bike->GetTransform(&r.matrix);
            r.move = r.bike->m_vecMoveSpeed;
            r.turn = r.bike->m_vecTurnSpeed;
        }
        return s;
    }();
    // The street is never deleted, so its bikes outlast both benchmarks.
    return *street;
}

// Covers the placing and the two speeds only; anything else a bike keeps carries over from the
// step before.
void Restore(Ridden& r) {
    r.bike->SetMatrix(r.matrix, true);
    r.bike->m_vecMoveSpeed = r.move;
    r.bike->m_vecTurnSpeed = r.turn;
}

void BM_RiddenBikes(benchmark::State& state) {
    Street& street = TheStreet();
    for (auto _ : state) {
        for (Ridden& r : street.bikes) {
            Restore(r);
            // Control comes before shift, as in the warm-up: the speeds are settled first and the
            // body is then moved by them.
            r.bike->ProcessControl();
            r.bike->ProcessShift(false);
        }
    }
    state.counters["bikes"] = kBikes;
}

void BM_PlainBodies(benchmark::State& state) {
    Street& street = TheStreet();
    int hits = 0;
    for (auto _ : state) {
        for (Ridden& r : street.bikes) {
            Restore(r);
            CBike& bike = *r.bike;
            // The qualified name bypasses virtual dispatch, so the bike's own override does not
            // run; the shift below does the same.
            bike.CPhysical::ProcessControl();
            for (float y : {0.6f, -0.6f}) {
                CColPoint contact;
                CEntity* entity = nullptr;
                // Starts from the recorded matrix, not the bike's current one, so the probes are
                // the same every round. Each runs from 0.3 above the bike's origin to 0.7 below
                // it, once ahead and once behind.
                const CVector from = Multiply4x3(r.matrix, CVector(0.0f, y, 0.3f));
                hits += CWorld::ProcessVerticalLine(from, from.z - 1.0f, contact, entity, CWorld::QUERY_BUILDINGS,
                                                    nullptr)
                            ? 1
                            : 0;
            }
            bike.CPhysical::ProcessShift(false);
        }
    }
    // Uses the count, so the compiler cannot drop the probes' results.
    benchmark::DoNotOptimize(hits);
    state.counters["bikes"] = kBikes;
}

}  // namespace

// One iteration steps all fifteen bikes, so a reading of 30 microseconds means 2 for each bike.
BENCHMARK(BM_RiddenBikes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainBodies)->Unit(benchmark::kMicrosecond);
