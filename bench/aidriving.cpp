// Fifteen AI vehicles on a generated road grid for 600 frames: eight on
// rails cruising their lanes, seven steered with physics (cruising, going to
// a point and pursuing), each with its car AI, its traffic and ped scans;
// beside a plain loop that steers the same vehicles at their next node and
// tests the same sector lists for the nearest obstacle.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/General.h"
#include "base/Timer.h"
#include "game/peds/Ped.h"
#include "game/vehicles/CarAI.h"
#include "game/vehicles/CarCtrl.h"
#include "game/vehicles/PathFind.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "support/PathGraphs.h"
#include "support/TestVehicle.h"
#include "support/WorldTestSupport.h"

namespace {

// kVehicles minus kOnRails sizes the missions table in TheTown, which lists seven entries. Raising
// the difference leaves the added entries zero, and lowering it stops the table compiling, so
// change the table along with these two counts.
constexpr int kVehicles = 15;
constexpr int kOnRails = 8;
constexpr int kFrames = 600;
// TheTown places vehicles by a remainder of kGrid - 2, so the grid must stay larger than 2 or that
// division is by zero.
constexpr int kGrid = 8;
constexpr float kBlock = 25.0f;

// A vehicle's state as it stood once its mission was set up. Both benchmarks drive the same
// vehicles, so Restore needs this copy to begin every run from the same place.
struct Start {
    CVehicle* vehicle = nullptr;
    CMatrix matrix;
    int oldNode = 0, newNode = 0, oldLink = 0, newLink = 0, mission = 0, status = 0;
    int8_t oldDir = 1, newDir = 1;
};

struct Town {
    // Kept in creation order, so the first kOnRails entries are the ones on rails; the pursuers
    // pick their targets by that index.
    std::vector<Start> vehicles;
    std::vector<CPed*> peds;
    std::unique_ptr<coltest::Model> kart;
};

// Ends the whole process, so the setup code can carry on after a check without handling the failed
// case.
void Fail(const char* what) {
    std::fprintf(stderr, "bench_aidriving: %s\n", what);
    std::exit(1);
}

// An 8 x 8 grid of crossings 25 apart, two lanes each way.
formats::GridsData RoadGrid() {
    // Row by row, so a node's place in the list equals y * kGrid + x, the id the links use. Node
    // 19 is x 3, y 2 and stands at (75, 50).
    std::vector<CVector> nodes;
    std::vector<std::pair<int, int>> links;
    std::vector<path_fixture::Lanes> lanes;
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x) nodes.emplace_back(x * kBlock, y * kBlock, 0.0f);
    for (int y = 0; y < kGrid; ++y) {
        for (int x = 0; x < kGrid; ++x) {
            const int id = y * kGrid + x;
            // Linking only towards higher x and higher y joins each pair of neighbours once, 112
            // links in all. The lanes entry is pushed under the same condition so that links and
            // lanes stay index for index.
            if (x + 1 < kGrid) links.emplace_back(id, id + 1), lanes.push_back({2, 2});
            if (y + 1 < kGrid) links.emplace_back(id, id + kGrid), lanes.push_back({2, 2});
        }
    }
    formats::GridsGraph g = path_fixture::Graph(nodes, links, lanes);
    for (formats::GridsLink& l : g.links) l.dist = kBlock;
    return path_fixture::Grids(g);
}

Town& TheTown() {
    // Built on the first call by whichever benchmark runs first, then shared and never freed.
    // Changes made by one run therefore reach the next unless Restore undoes them.
    static Town* town = [] {
        auto* t = new Town;
        t->kart = testvehicle::StartKartWorld();
        if (t->kart == nullptr) Fail("the sample handling table did not load");
        if (!path_fixture::Load(RoadGrid())) Fail("the road grid was refused");
        CTimer::ms_fTimeStep = 1.0f;
        // The clock is set before any vehicle is made because the curve times below are stamped
        // from it. The previous time lies 20 ms back, the same step Frames uses.
        CTimer::m_snTimeInMilliseconds = 100000;
        CTimer::m_snPreviousTimeInMilliseconds = 99980;
        const int missions[kVehicles - kOnRails] = {CARMISSION_CRUISE,       CARMISSION_CRUISE,
                                                    CARMISSION_CRUISE,       CARMISSION_GOTO_COORDS_ON_ROAD,
                                                    CARMISSION_GOTO_COORDS_ON_ROAD, CARMISSION_PURSUE_ENTITY,
                                                    CARMISSION_PURSUE_ENTITY};
        for (int i = 0; i < kVehicles; ++i) {
            auto* v = new testvehicle::TestVehicle("kart", CREATOR_SCRIPT);
            if (v == nullptr) Fail("no vehicle could be made");
            // Rows run from 1 to 6 and columns are 1 or 4, which keeps the starts off the outer
            // crossings. Vehicle 7 gets row 2, column 4 and is placed at (102.5, 60).
            const int row = 1 + i % (kGrid - 2), col = 1 + (i * 3) % (kGrid - 2);
            v->PlaceOnGround(col * kBlock + 2.5f, row * kBlock + 10.0f, 0.0f, 0.0f);
            CWorld::Add(v);
            CAutoPilot& pilot = v->m_autoPilot;
            pilot.m_nCruiseSpeed = 15;
            pilot.m_fSpeed = 15.0f;
            if (i < kOnRails) {
                v->SetStatus(VEHSTATUS_ON_RAILS);
                pilot.m_nMission = CARMISSION_CRUISE;
                CCarCtrl::JoinCarWithRoadSystem(v, nullptr);
                // Written after the join so that these values stand: a curve entered now and
                // lasting 1000 ms, just as Restore sets it before each run.
                pilot.m_nTimeEnteredCurve = CTimer::m_snTimeInMilliseconds;
                pilot.m_nTimeToSpendOnCurve = 1000;
            } else {
                v->SetStatus(VEHSTATUS_PHYSICS);
                // Vehicles 8 to 10 cruise, 11 and 12 go to a point, and 13 and 14 pursue.
                const int mission = missions[i - kOnRails];
                if (mission == CARMISSION_GOTO_COORDS_ON_ROAD) {
                    CVector far((kGrid - 1) * kBlock, (kGrid - 1) * kBlock, 0.0f);
                    CCarAI::GetCarToGoToCoors(v, &far);
                } else if (mission == CARMISSION_PURSUE_ENTITY) {
                    // Vehicles 13 and 14 chase numbers 5 and 6. These are on rails and already in
                    // the list, because targets always have a lower index than their pursuer.
                    CCarAI::GetCarToPursueEntity(v, t->vehicles[static_cast<size_t>(i - kOnRails)].vehicle, 5.0f, 15.0f);
                } else {
                    pilot.m_nMission = CARMISSION_CRUISE;
                    pilot.m_nDrivingMode = DRIVINGMODE_STOP_FOR_CARS;
                    CCarCtrl::JoinCarWithRoadSystem(v, nullptr);
                }
            }
            // Taken last, so it records the nodes, links, directions and mission that the calls
            // above left in the pilot.
            Start s;
            s.vehicle = v;
            v->GetTransform(&s.matrix);
            s.oldNode = pilot.m_nOldNode, s.newNode = pilot.m_nNewNode;
            s.oldLink = pilot.m_nOldLink, s.newLink = pilot.m_nNewLink;
            s.oldDir = pilot.m_nOldDirection, s.newDir = pilot.m_nNewDirection;
            s.mission = pilot.m_nMission, s.status = v->GetStatus();
            t->vehicles.push_back(s);
        }
        // Walkers on the pavements beside the roads.
        for (int i = 0; i < 30; ++i) {
            CPed* p = new CPed;
            if (p == nullptr) break;
            // Six to a row over five rows, offset from the crossings: walker 8 stands at (81, 62).
            p->SetPosition(CVector((i % 6 + 1) * kBlock + 6.0f, (i / 6 + 1) * kBlock + 12.0f, 0.0f));
            CWorld::Add(p);
            t->peds.push_back(p);
        }
        return t;
    }();
    return *town;
}

void Restore(Start& s) {
    CVehicle* v = s.vehicle;
    v->SetMatrix(s.matrix, true);
    v->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
    v->SetStatus(s.status);
    CAutoPilot& pilot = v->m_autoPilot;
    pilot.m_nOldNode = s.oldNode, pilot.m_nNewNode = s.newNode;
    pilot.m_nOldLink = s.oldLink, pilot.m_nNewLink = s.newLink;
    pilot.m_nOldDirection = s.oldDir, pilot.m_nNewDirection = s.newDir;
    // The mission is put back too, so one that the AI changed during a run does not carry over
    // into the next.
    pilot.m_nMission = static_cast<int8_t>(s.mission);
    pilot.m_nTempAction = TEMPACT_NONE;
    pilot.m_fSpeed = 15.0f;
    // Stamped from the current clock, which Frames winds back after each run, so the curve starts
    // at the same time in every run.
    pilot.m_nTimeEnteredCurve = CTimer::m_snTimeInMilliseconds;
    pilot.m_nTimeToSpendOnCurve = 1000;
}

// The physics stand-in of the frame: the vehicle rolls along its heading at
// the speed its pedals ask for, turning by its steering.
void Roll(CVehicle* v) {
    // The floor at zero means braking stops the vehicle but never reverses it. Full gas gives 0.3
    // a frame, or 15 a second at 20 ms a frame, the same figure as the cruise speed.
    const float speed = std::max(0.0f, v->m_gasPedal * 0.3f - v->m_brakePedal * 0.2f);
    const float heading = v->GetHeading() + 0.05f * v->m_steerAngle;
    CVector pos = v->GetPosition();
    // Heading 0 faces along +y, and a growing heading turns towards -x, hence the minus before the
    // sine.
    pos.x += -std::sin(heading) * speed;
    pos.y += std::cos(heading) * speed;
    v->SetHeading(heading);
    v->SetPosition(pos);
    // Kept equal to the step just taken, so code that reads the move speed sees the motion the
    // position shows.
    v->m_vecMoveSpeed = CVector(-std::sin(heading) * speed, std::cos(heading) * speed, 0.0f);
}

void Frames(Town& town, bool ai) {
    // Saved so the last line can wind the clock back. The frame counter is not wound back and
    // keeps rising from run to run.
    const uint32_t start = CTimer::m_snTimeInMilliseconds;
    for (Start& s : town.vehicles) Restore(s);
    for (int frame = 0; frame < kFrames; ++frame) {
        CTimer::m_snPreviousTimeInMilliseconds = CTimer::m_snTimeInMilliseconds;
        CTimer::m_snTimeInMilliseconds += 20;
        ++CTimer::m_FrameCounter;
        for (Start& s : town.vehicles) {
            CVehicle* v = s.vehicle;
            // Cleared for every frame because the check after the steering reads it:
            // ScanForPedDanger runs only if nothing set the flag during this vehicle's update.
            v->m_vehicleFlags &= static_cast<uint8_t>(~CVehicle::kFlagRoadScanned);
            if (ai) {
                CCarAI::UpdateCarAI(v);
                // Read after UpdateCarAI, so a status changed there takes effect in the same
                // frame. Roll serves only the physics branch; UpdateCarOnRails handles the others.
                if (v->GetStatus() == VEHSTATUS_ON_RAILS) {
                    CCarCtrl::UpdateCarOnRails(v);
                } else {
                    CCarCtrl::SteerAICarWithPhysics(v);
                    Roll(v);
                }
                if ((v->m_vehicleFlags & CVehicle::kFlagRoadScanned) == 0) CCarCtrl::ScanForPedDanger(v);
                continue;
            }
            // The plain loop: steer at the next node, find the nearest
            // vehicle or ped in the same sectors.
            const CVector next = CPathFind::getInstance().GetNodePosition(v->m_autoPilot.m_nNewNode);
            const CVector at = v->GetPosition();
            const float aim = CGeneral::GetATanOfXY(next.x - at.x, next.y - at.y);
            const CVector f = v->GetForwardVector();
            // The difference of two angles can come near a full turn although the real turn is
            // small: 6.2 less 0.1 is 6.1, a turn of about -0.18. Hence the limit before steering.
            v->SetSteerAngle(CGeneral::LimitRadianAngle(aim - CGeneral::GetATanOfXY(f.x, f.y)));
            float nearest = 1.0e9f;
            // Raw indices may fall outside the world near its edge, so both ends are clamped
            // before GetSector is called.
            const int x0 = std::max(0, CWorld::GetSectorIndexRaw(at.x - 14.0f));
            const int x1 = std::min(CWorld::kSectorsX - 1, CWorld::GetSectorIndexRaw(at.x + 14.0f));
            const int y0 = std::max(0, CWorld::GetSectorIndexRaw(at.y - 14.0f));
            const int y1 = std::min(CWorld::kSectorsY - 1, CWorld::GetSectorIndexRaw(at.y + 14.0f));
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    for (int list : {2, 3}) {
                        for (CPtrNode* n = CWorld::GetSector(x, y)->m_lists[list].GetFirst(); n != nullptr;
                             n = n->GetNextPtr()) {
                            const CEntity* e = n->GetEntity();
                            // The vehicle may meet itself in these lists; at distance zero it
                            // would hold its own gas off.
                            if (e == nullptr || e == v) continue;
                            // An entity met again in another sector does no harm to a minimum.
                            nearest = std::min(nearest, (e->GetPosition() - at).Magnitude2D());
                        }
                    }
                }
            }
            // With nothing found, nearest is still 1.0e9 and the gas is full. At 8 or less the gas
            // drops to zero, and Roll has no inertia to carry the vehicle on.
            v->m_gasPedal = nearest > 8.0f ? 1.0f : 0.0f;
            Roll(v);
        }
    }
    CTimer::m_snTimeInMilliseconds = start;
}

void BM_AIDriving(benchmark::State& state) {
    // Fetched ahead of the loop so that building the town is not timed. Restore, by contrast, runs
    // inside Frames and is timed in both benchmarks.
    Town& town = TheTown();
    for (auto _ : state) Frames(town, true);
    state.counters["vehicles"] = kVehicles;
}

void BM_PlainSteering(benchmark::State& state) {
    Town& town = TheTown();
    for (auto _ : state) Frames(town, false);
    state.counters["vehicles"] = kVehicles;
}

}  // namespace

BENCHMARK(BM_AIDriving)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSteering)->Unit(benchmark::kMillisecond);
