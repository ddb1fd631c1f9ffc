// Fifteen test vehicles at rest on the sample town's main street, ten on the
// road and five against the kerb: each frame the tyre model on their four
// touching wheels and both collision shifts, beside a plain loop making the
// same sector collision tests over the same candidates and summing the same
// forces.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/Timer.h"
#include "game/collision/ColModel.h"
#include "game/streaming/ModelInfo.h"
#include "game/world/Building.h"
#include "game/world/EntryInfoNode.h"
#include "game/world/World.h"
#include "support/TestVehicle.h"
#include "writers/formats/SampleTown.h"
#include "writers/formats/TownPlan.h"

#include "TownBuildingsBench.h"

namespace {

// TheStreet builds the world once, lets the vehicles settle, and then saves each one's matrix,
// speeds and wheel inputs. Both benchmarks work from that shared scene and call Restore on a
// vehicle before using it, so movement from one iteration does not feed the next. One then runs
// the real tyre and shift code, while the other clamps and sums simple forces and makes two
// SectorTest sweeps in place of the two shifts. The saved wheel inputs must be taken after
// settling, as they depend on how far the suspension is compressed.
constexpr int kVehicles = 15, kAgainstKerb = 5;
constexpr int kKerbModel = 11990;
constexpr float kFacingEast = -1.5707964f;

// One wheel's inputs, frozen at rest. The point is an offset from the vehicle's origin turned into
// world axes, not a world position.
struct Wheel {
    CVector forward, right, speed, point;
};

// The matrix, move and turn are what Restore puts back; the wheels and adhesion are only read by
// the timed loops.
struct Parked {
    testvehicle::TestVehicle* vehicle = nullptr;
    CMatrix matrix;
    CVector move, turn;
    Wheel wheels[testvehicle::kWheels];
    float adhesion[testvehicle::kWheels] = {};
};

struct Street {
    std::vector<Parked> parked;
    std::unique_ptr<coltest::Model> kerb, kart;
};

// Ends the whole process, since a street built only in part would give times that cannot be
// compared.
void Fail(const char* what) {
    std::fprintf(stderr, "bench_vehicles: %s\n", what);
    std::exit(1);
}

// The town's ground and a kerb, the vehicles dropped and settled, and what
// each wheel's tyre is given at rest.
Street& TheStreet() {
    static Street* street = [] {
        auto* s = new Street;
        StartTownWorld();
        StandTownTiles();
        coltest::ModelDesc kerb;
        kerb.boxes.push_back(coltest::Box({-10.0f, -0.15f, 0.0f}, {10.0f, 0.15f, 0.15f}));
        s->kerb = coltest::MakeModel(kerb);
        CModelInfo::AddSimpleModel(kKerbModel, "kerbstone")->SetColModel(s->kerb->col, false);
        // The kerb covers x -60 to -40 and y -392.8 to -392.5. The kerbside vehicles stand at x
        // -58 to -42 and y -391.9, so their centres are 0.6 m from its near face.
        StandBuilding(kKerbModel, CVector(-50.0f, -392.65f, 0.0f), 0.0f);
        if (!testvehicle::LoadSampleHandling()) Fail("the sample handling table did not load");
        s->kart = testvehicle::DescribeKart();
        CTimer::ms_fTimeStep = 1.0f;

        for (int i = 0; i < kVehicles; ++i) {
            auto* v = new testvehicle::TestVehicle();
            if (v == nullptr) Fail("no vehicle could be made");
            const bool kerbside = i < kAgainstKerb;
            const CVector at = kerbside ? CVector(-58.0f + 4.0f * static_cast<float>(i), -391.9f, 0.4f)
                                        : CVector(-70.0f + 2.5f * static_cast<float>(i), -386.5f, 0.4f);
            v->SetHeading(kFacingEast);
            v->SetPosition(at);
            CWorld::Add(v);
            s->parked.emplace_back();
            s->parked.back().vehicle = v;
        }
        // Every vehicle takes a step before any takes its next, so they settle together from the
        // 0.4 height they were dropped at.
        for (int frame = 0; frame < 150; ++frame)
            for (Parked& p : s->parked) testvehicle::Step(*p.vehicle);
        for (Parked& p : s->parked) {
            // Both loops treat all the wheels as touching: one passes kWheels to the tyre model,
            // the other divides by it.
            if (p.vehicle->m_wheelsOnGround != testvehicle::kWheels) Fail("a vehicle did not come to rest on its wheels");
            p.vehicle->GetTransform(&p.matrix);
            p.move = p.vehicle->m_vecMoveSpeed;
            p.turn = p.vehicle->m_vecTurnSpeed;
            for (int w = 0; w < testvehicle::kWheels; ++w) {
                const CVector point = Multiply3x3(p.matrix, testvehicle::kWheelPositions[w]);
                p.wheels[w] = {p.matrix.forward, p.matrix.right, p.vehicle->GetSpeed(point), point};
                // Adhesion grows as the compression value falls: at 0.75 the factor is 0.25 * 4 =
                // 1 and leaves kGrip as it is, at 0.5 it doubles it, and at 1 nothing is left.
                p.adhesion[w] = testvehicle::kGrip * (1.0f - p.vehicle->m_compression[w]) * 4.0f;
            }
        }
        return s;
    }();
    return *street;
}

// Back to the resting state, so that every round does the same work.
void Restore(Parked& p) {
    p.vehicle->SetMatrix(p.matrix, true);
    p.vehicle->m_vecMoveSpeed = p.move;
    p.vehicle->m_vecTurnSpeed = p.turn;
}

// A sweep over the vehicle's sectors, as one pass of a shift makes it.
bool SectorTest(CVehicle& v, CMatrix& from) {
    CWorld::AdvanceCurrentScanCode();
    bool found = false;
    for (CEntryInfoNode* info = v.m_entryInfoList.m_pFirst; info != nullptr; info = info->m_pNext) {
        CColPoint contact;
        contact.m_depth = FLT_MAX;
        // The call stands before the || so that it runs for every sector. With found first, the
        // sweep would stop testing after its first contact and do less work.
        found = v.ProcessCollisionSectorList(from, info->m_pSector->m_lists, &contact, false, true) || found;
    }
    return found;
}

void BM_TyresAndShifts(benchmark::State& state) {
    Street& street = TheStreet();
    int contacts = 0;
    for (auto _ : state) {
        for (Parked& p : street.parked) {
            Restore(p);
            for (int w = 0; w < testvehicle::kWheels; ++w) {
                Wheel& wheel = p.wheels[w];
                // Starts as normal for each wheel, so no wheel or iteration inherits another's
                // state.
                tWheelState s = WHEEL_STATE_NORMAL;
                p.vehicle->ProcessWheel(wheel.forward, wheel.right, wheel.speed, wheel.point, testvehicle::kWheels,
                                        0.0f, 0.0f, p.adhesion[w], static_cast<char>(w), nullptr, &s, 0);
            }
            float dz = 0.0f;
            CColPoint contact;
            // The same dz passes through the horizontal shift and then the vertical one, so the
            // two calls must keep this order.
            contacts += p.vehicle->ProcessHorizontalShift(p.matrix, 0.0f, dz, &contact, 0, false, nullptr);
            CMatrix shifted;
            contacts += p.vehicle->ProcessVerticalShift(shifted, dz, true, &contact, 0, false);
        }
    }
    benchmark::DoNotOptimize(contacts);
    state.counters["vehicles"] = kVehicles;
}

void BM_PlainTestsAndForces(benchmark::State& state) {
    Street& street = TheStreet();
    CVector total;
    int contacts = 0;
    for (auto _ : state) {
        for (Parked& p : street.parked) {
            Restore(p);
            const float mass = p.vehicle->m_fMass;
            for (int w = 0; w < testvehicle::kWheels; ++w) {
                const Wheel& wheel = p.wheels[w];
                // Each wheel cancels its share of the sliding speed: 0.08 to the right gives -0.02
                // per wheel, and a grip of 0.01 then holds that to -0.01 before the mass is
                // applied.
                const float side = -DotProduct(wheel.speed, wheel.right) / static_cast<float>(testvehicle::kWheels);
                const float along = -DotProduct(wheel.speed, wheel.forward) / static_cast<float>(testvehicle::kWheels);
                const float grip = p.adhesion[w];
                total += (wheel.right * std::fmax(-grip, std::fmin(grip, side)) +
                          wheel.forward * std::fmax(-grip, std::fmin(grip, along))) * mass;
            }
            contacts += SectorTest(*p.vehicle, p.matrix) ? 1 : 0;
            CMatrix now;
            // The second sweep reads the matrix back from the vehicle, which Restore has just set,
            // so both sweeps test the same resting place.
            p.vehicle->GetTransform(&now);
            contacts += SectorTest(*p.vehicle, now) ? 1 : 0;
        }
    }
    // Without these uses the compiler could drop the force sums, whose result is read nowhere
    // else.
    benchmark::DoNotOptimize(total);
    benchmark::DoNotOptimize(contacts);
    // A plain count that divides nothing: the reported time is for all fifteen vehicles together.
    state.counters["vehicles"] = kVehicles;
}

}  // namespace

BENCHMARK(BM_TyresAndShifts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainTestsAndForces)->Unit(benchmark::kMicrosecond);
