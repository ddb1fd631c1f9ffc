// The travel tracks over 600 frames of 24 peds: eight following looped
// paths, eight at points of interest (walking to one, sitting, hanging out
// in a ring and watching as spectators) and eight riding bikes by the steer
// and pedal tracks; beside a plain loop steering the same peds and bikes at
// the same points with the same controls (intention, throttle, steering
// and gas). Both move the walkers and roll the bikes by the same stand-in
// step, so the difference is the tracks' own work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/General.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/tracks/BikeRidingTracks.h"
#include "game/actiontree/tracks/POITracks.h"
#include "game/actiontree/tracks/PathTracks.h"
#include "game/ai/POI.h"
#include "game/ai/POIGroup.h"
#include "game/ai/POIManager.h"
#include "game/ai/PathManager.h"
#include "game/ai/PathObjectives.h"
#include "game/areas/DATManager.h"
#include "game/core/ScriptFunction.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/Population.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/vehicles/Bike.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/world/World.h"
#include "support/ColTestModels.h"
#include "support/StandIns.h"
#include "support/TestVehicle.h"
#include "support/WorldTestSupport.h"

namespace {

constexpr int kEach = 8;
constexpr int kFrames = 600;
constexpr int kTravelSection = 7;
constexpr int kTravelBikeModel = 11981;
constexpr float kStride = 0.06f;  // metres a walker steps a frame at full throttle

void Fail(const char* what) {
    std::fprintf(stderr, "bench_travel_tracks: %s\n", what);
    std::exit(1);
}

// A walker or rider with the intention its tracks write.
struct Traveller {
    CPed* ped = nullptr;
    std::unique_ptr<CPedActionTree> tree;
    ActionContext context;
    CVector start;
    std::vector<CVector> points;  // a walker's route, or the point it keeps
    size_t next = 0;
};

struct Ridden {
    Traveller rider;
    CBike* bike = nullptr;
    CMatrix matrix;
    std::vector<CVector> targets;
    size_t next = 0;
};

struct Travel {
    std::vector<Traveller> walkers;  // on paths
    std::vector<Traveller> idlers;   // at points: 2 walking to one, 2 sitting, 2 in a ring, 2 watching
    std::vector<Ridden> riders;
    std::vector<int> paths;
    ActionController controller;  // its node time stays 0: no stay runs out
    std::unique_ptr<coltest::Model> body;
    tHandlingData handling;
    float parametric = 0.0f;
};

CPed* NewTraveller(Traveller& t, const CVector& at, ActionController& controller) {
    t.ped = new CPed(static_cast<unsigned int>(-1), 1);
    if (t.ped->m_pPedActionTree == nullptr) {
        t.tree = std::make_unique<CPedActionTree>();
        t.ped->m_pPedActionTree = t.tree.get();
    }
    t.ped->m_nModelIndex = 2610;
    t.ped->SetPosition(at);
    t.ped->SetHeading(0.0f);
    t.start = at;
    t.context.m_Ped = t.ped;
    t.context.m_pController = &controller;
    return t.ped;
}

Travel& TheTravel() {
    static Travel* travel = [] {
        auto* t = new Travel;
        test_world::StartPoolsAndWorld();
        CModelInfo::Initialise();
        DATManager::Init();
        POIManager::CreateInstance();
        CPopulation::ms_nFlags |= CPopulation::FLAG_POI_GROUPS;
        standins::SetPathsFound(true);
        if (!testvehicle::LoadSampleHandling()) Fail("the sample handling table did not load");
        CTimer::ms_fTimeStep = 1.0f;
        CTimer::m_snTimeInMilliseconds = 100000;
        t->walkers.resize(kEach);
        t->idlers.resize(kEach);
        t->riders.resize(kEach);

        // Eight looped squares of 6 m, each its own path.
        for (int i = 0; i < kEach; ++i) {
            const CVector corner(-30.0f + 7.5f * static_cast<float>(i), -30.0f, 0.0f);
            const uint32_t hash = 0x7A0E1u + static_cast<uint32_t>(i);
            Path* path = PathManager::NewPlaced(kTravelSection, hash, 4);
            if (path == nullptr) Fail("no path could be laid");
            Traveller& w = t->walkers[static_cast<size_t>(i)];
            for (const CVector& d : {CVector(0, 0, 0), CVector(6, 0, 0), CVector(6, 6, 0), CVector(0, 6, 0)}) {
                WorldPathPoint point;
                point.m_vecPosition = corner + d;
                path->PushPointBack(point);
                w.points.push_back(corner + d);
            }
            const int index = PathManager::GetPathIndexFromHash(hash);
            t->paths.push_back(index);
            NewTraveller(w, corner + CVector(0.0f, -1.0f, 0.0f), t->controller);
            if (!PedFollowPath(w.ped, index, PathTrack::kLoop, 0.3f, ScriptFunction(), -1, ScriptFunction(),
                               ScriptFunction()))
                Fail("a walker would not follow its path");
        }

        // Points of interest along y = 0.
        for (int i = 0; i < kEach; ++i) {
            Traveller& p = t->idlers[static_cast<size_t>(i)];
            const float x = -30.0f + 7.5f * static_cast<float>(i);
            const int kind = i / 2;
            CPed* ped = NewTraveller(p, CVector(x, kind == 0 ? -4.0f : 0.0f, 0.0f), t->controller);
            ped->m_nCreatedBy = 2;  // kept there, as a script's ped is
            CPOI* poi = nullptr;
            if (kind == 2) {
                // Two in one ring.
                static CDynamicPOI* s_ring = nullptr;
                if (i % 2 == 0) s_ring = POIManager::CreateDynamicPOI(1.0e9f, CVector(x + 3.5f, 1.0f, 0.0f), 0.0f);
                poi = s_ring;
            } else if (kind == 3) {
                auto* stand = new CStaticPOI();
                stand->m_nType = 1;
                stand->SetPosition(CVector(x, 3.0f, 0.0f));
                stand->PlugInPedGroup(new CPOIGroup(CVector(x, 3.0f, 0.0f), 0.0f, 4, CPOI::kAnyPedType, 0, 0.0f));
                poi = stand;
            } else {
                poi = POIManager::CreateDynamicPOI(1.0e9f, CVector(x, 1.0f, 0.0f), 0.0f);
            }
            if (poi == nullptr || !poi->AddPed(ped, true)) Fail("a ped was refused its point");
            p.points.push_back(poi->GetPosition());
        }

        // Eight bikes, each riding between two points 20 m apart.
        coltest::ModelDesc body;
        body.boxes.push_back(coltest::Box({-0.25f, -0.5f, 0.0f}, {0.25f, 0.5f, 1.0f}));
        t->body = coltest::MakeModel(body);
        CVehicleModelInfo* mi = CModelInfo::AddVehicleModel(kTravelBikeModel, "travelbike", false);
        if (mi == nullptr) Fail("no bike model");
        mi->m_vehicleClass = 1;
        mi->m_wheelScale = 0.6f;
        mi->m_handlingId = static_cast<int16_t>(cHandlingDataMgr::GetHandlingId("bicycle"));
        mi->SetColModel(t->body->col, false);
        for (int i = 0; i < kEach; ++i) {
            Ridden& r = t->riders[static_cast<size_t>(i)];
            const float x = -30.0f + 7.5f * static_cast<float>(i);
            auto* bike = new CBike(kTravelBikeModel, CREATOR_SCRIPT);
            bike->SetPosition(CVector(x, 10.0f, 0.0f));
            bike->SetHeading(0.0f);
            if (i == 0) {
                t->handling = *bike->m_pHandling;
                t->handling.m_steeringLock = 40.0f;
                t->handling.m_transmission.m_maxVelocity = 0.3f;
                t->handling.m_transmission.m_maxReverseVelocity = -0.1f;
            }
            bike->m_pHandling = &t->handling;
            bike->m_seatList.InitSeatList(bike);
            CPed* rider = NewTraveller(r.rider, CVector(x, 10.0f, 0.0f), t->controller);
            bike->m_seatList.SetDriver(rider);
            rider->m_pMyVehicle = bike;
            r.rider.context.m_pParametricValue = &t->parametric;
            r.bike = bike;
            bike->GetTransform(&r.matrix);
            r.targets = {CVector(x + 3.0f, 30.0f, 0.0f), CVector(x - 3.0f, 10.0f, 0.0f)};
        }
        return t;
    }();
    return *travel;
}

// Where the intention points a walker, at the stride its throttle asks for.
void Walk(CPed* ped) {
    const ActionIntention* intention = ped->GetActionIntention();
    if (intention == nullptr || intention->m_fThrottle <= 0.0f) return;
    CVector d = intention->m_IntentionVectors[0];
    d.z = 0.0f;
    if (d.MagnitudeSqr() < 1.0e-6f) return;
    d.Normalize();
    ped->SetPosition(ped->GetPosition() + kStride * std::min(intention->m_fThrottle, 1.0f) * d);
}

// The bike's physics stand-in: it rolls along its heading at the speed its
// pedals ask for, turning by its steering.
void Roll(CBike* bike) {
    const float speed = std::max(0.0f, bike->m_gasPedal * 0.3f - bike->m_brakePedal * 0.2f);
    const float heading = bike->GetHeading() - 0.05f * bike->m_steerAngle;
    CVector pos = bike->GetPosition();
    pos.x += -std::sin(heading) * speed;
    pos.y += std::cos(heading) * speed;
    bike->SetHeading(heading);
    bike->SetPosition(pos);
    bike->m_vecMoveSpeed = CVector(-std::sin(heading) * speed, std::cos(heading) * speed, 0.0f);
}

// The direction and throttle a ped is asked to go at.
void Intend(CPed* ped, const CVector& to, float throttle) {
    ActionIntention* intention = ped->GetActionIntention();
    CVector d = to - ped->GetPosition();
    d.z = 0.0f;
    if (d.MagnitudeSqr() > 1.0e-6f) d.Normalize();
    intention->m_IntentionVectors[0] = d;
    intention->m_IntentionVectors[1] = d;
    intention->m_fThrottle = throttle;
}

// A rider aims its intention at its next point, turning back at each.
void AimRider(Ridden& r) {
    const CVector at = r.bike->GetPosition();
    if ((r.targets[r.next] - at).Magnitude2D() < 2.0f) r.next = (r.next + 1) % r.targets.size();
    Intend(r.rider.ped, r.targets[r.next], 1.0f);
    r.rider.ped->SetPosition(at);
}

void Restart(Travel& travel) {
    for (Traveller& w : travel.walkers) w.ped->SetPosition(w.start), w.next = 0;
    for (Traveller& p : travel.idlers) p.ped->SetPosition(p.start);
    for (Ridden& r : travel.riders) {
        r.bike->SetMatrix(r.matrix, true);
        r.bike->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
        r.bike->m_steerAngle = 0.0f;
        r.bike->m_gasPedal = r.bike->m_brakePedal = 0.0f;
        r.next = 0;
    }
}

void Tick() {
    CTimer::m_snPreviousTimeInMilliseconds = CTimer::m_snTimeInMilliseconds;
    CTimer::m_snTimeInMilliseconds += 20;
    ++CTimer::m_FrameCounter;
}

// 600 frames with the tracks: each ped's node of tracks, begun, updated
// each frame, and played again when it ends (a walker at its point).
void TrackFrames(Travel& travel) {
    const uint32_t start = CTimer::m_snTimeInMilliseconds;
    Restart(travel);
    std::vector<FollowPathTrack> follow(kEach);
    MoveToPOITrack move[2];
    SitDownTrack sit[2];
    HangOutTrack hang[2];
    SpectatorTrack watch[2];
    std::vector<SteerTrack> steer(kEach);
    std::vector<PedalTrack> pedal(kEach);
    for (int i = 0; i < kEach; ++i) {
        follow[static_cast<size_t>(i)].Reset();
        follow[static_cast<size_t>(i)].Begin(&travel.walkers[static_cast<size_t>(i)].context);
        steer[static_cast<size_t>(i)].Reset();
        steer[static_cast<size_t>(i)].Begin(&travel.riders[static_cast<size_t>(i)].rider.context);
        pedal[static_cast<size_t>(i)].Reset();
        pedal[static_cast<size_t>(i)].Begin(&travel.riders[static_cast<size_t>(i)].rider.context);
    }
    Track* idle[kEach] = {&move[0], &move[1], &sit[0], &sit[1], &hang[0], &hang[1], &watch[0], &watch[1]};
    move[0].Reset(), move[1].Reset(), sit[0].Reset(), sit[1].Reset();
    hang[0].Reset(), hang[1].Reset(), watch[0].Reset(), watch[1].Reset();
    for (int i = 0; i < kEach; ++i) idle[i]->Begin(&travel.idlers[static_cast<size_t>(i)].context);

    for (int frame = 0; frame < kFrames; ++frame) {
        Tick();
        for (int i = 0; i < kEach; ++i) {
            Traveller& w = travel.walkers[static_cast<size_t>(i)];
            if (!follow[static_cast<size_t>(i)].Update(0.02f)) follow[static_cast<size_t>(i)].Begin(&w.context);
            Walk(w.ped);
        }
        for (int i = 0; i < kEach; ++i) {
            Traveller& p = travel.idlers[static_cast<size_t>(i)];
            if (!idle[i]->Update(0.02f)) {
                // Arrived: walk up to it again.
                p.ped->SetPosition(p.start);
                idle[i]->Begin(&p.context);
            }
            Walk(p.ped);
        }
        for (int i = 0; i < kEach; ++i) {
            Ridden& r = travel.riders[static_cast<size_t>(i)];
            AimRider(r);
            steer[static_cast<size_t>(i)].Update(0.02f);
            pedal[static_cast<size_t>(i)].Update(0.02f);
            Roll(r.bike);
        }
    }
    CTimer::m_snTimeInMilliseconds = start;
}

// The same frames by a plain loop: walkers aimed at their next corner,
// the idlers at their points, the bikes steered and pedalled at theirs.
// Steered, the walkers go by the same steering behaviour the tracks call
// (its path follower on the walkable floor and its avoidance); otherwise
// straight at the point.
void PlainFrames(Travel& travel, bool steered) {
    const uint32_t start = CTimer::m_snTimeInMilliseconds;
    Restart(travel);
    for (int frame = 0; frame < kFrames; ++frame) {
        Tick();
        for (Traveller& w : travel.walkers) {
            if ((w.points[w.next] - w.ped->GetPosition()).Magnitude2D() < 0.4f) w.next = (w.next + 1) % w.points.size();
            if (!steered || !w.ped->m_SteeringBehaviour.MakeForTarget(w.points[w.next], 0x20C1C, 0.3f, 0.3f, nullptr, 0))
                Intend(w.ped, w.points[w.next], 0.3f);
            Walk(w.ped);
        }
        for (size_t i = 0; i < travel.idlers.size(); ++i) {
            Traveller& p = travel.idlers[i];
            const bool walking = i < 2;
            if (walking && (p.points[0] - p.ped->GetPosition()).Magnitude2D() < 0.4f) p.ped->SetPosition(p.start);
            if (!walking || !steered || !p.ped->m_SteeringBehaviour.MakeForTarget(p.points[0], 0x14, 0.4f, 0.3f, nullptr, 0))
                Intend(p.ped, p.points[0], walking ? 0.3f : 0.0f);
            if (!walking) p.ped->m_vecLookAtPoint = p.points[0];
            Walk(p.ped);
        }
        for (Ridden& r : travel.riders) {
            AimRider(r);
            const CVector d = r.bike->GetDriverDirection();
            const float limit = std::fabs(r.bike->m_pHandling->m_steeringLock * 0.017453292f);
            const float target = std::clamp(-std::asin(std::clamp(d.x, -1.0f, 1.0f)), -limit, limit);
            r.bike->SetSteerAngle(r.bike->m_steerAngle + (target - r.bike->m_steerAngle) * 0.7f);
            const float strength = r.rider.ped->GetMotionSpeed();
            r.bike->SetGasPedal(d.y > 0.0f ? strength * strength : 0.0f);
            r.bike->m_brakePedal = 0.0f;
            Roll(r.bike);
        }
    }
    CTimer::m_snTimeInMilliseconds = start;
}

void BM_TravelTracks(benchmark::State& state) {
    Travel& travel = TheTravel();
    for (auto _ : state) TrackFrames(travel);
    state.counters["peds"] = 3 * kEach;
}

void BM_PlainTravel(benchmark::State& state) {
    Travel& travel = TheTravel();
    for (auto _ : state) PlainFrames(travel, false);
    state.counters["peds"] = 3 * kEach;
}

void BM_PlainSteeredTravel(benchmark::State& state) {
    Travel& travel = TheTravel();
    for (auto _ : state) PlainFrames(travel, true);
    state.counters["peds"] = 3 * kEach;
}

}  // namespace

BENCHMARK(BM_TravelTracks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTravel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSteeredTravel)->Unit(benchmark::kMillisecond);
