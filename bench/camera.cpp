// The follow camera's frame in a town of blocks and streets (three
// sub-steps, each with its capsule query), beside three plain capsule
// queries of the same length, from the same points, per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "base/Timer.h"
#include "game/camera/CameraManager.h"
#include "game/camera/controllers/FollowCameraController3.h"
#include "game/collision/ColModel.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/placement/IplStore.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/CameraButes.h"
#include "game/world/Building.h"
#include "game/world/CollisionQuery.h"
#include "game/world/Placeable.h"
#include "game/world/World.h"

#include "BoxModelBench.h"

namespace {

constexpr int kBlocks = 6;         // per side
constexpr float kBlock = 16.0f;    // block side
constexpr float kStreet = 6.0f;    // street width
constexpr int kFrames = 600;       // one walk round the route
constexpr int kBlockModel = 9801;
constexpr int kPostModel = 9802;

void Place(int model, const CVector& at) {
    auto* b = new CBuilding();
    b->SetModelIndexNoCreate(model);
    b->SetPosition(at);
    b->SetFlag(EF_USES_COLLISION, true);
    CWorld::Add(b);
}

// The player's route: round the first block along the streets, turning
// four corners.
CVector RoutePoint(int frame) {
    const float side = kBlock + kStreet;
    const float perimeter = 4.0f * side;
    const float s = std::fmod(float(frame) / float(kFrames) * perimeter, perimeter);
    const float o = -kStreet * 0.5f;
    const int leg = int(s / side);
    const float t = s - float(leg) * side;
    switch (leg) {
        case 0: return CVector(o + t, o, 1.0f);
        case 1: return CVector(o + side, o + t, 1.0f);
        case 2: return CVector(o + side - t, o + side, 1.0f);
        default: return CVector(o, o + side - t, 1.0f);
    }
}

struct Town {
    CPed* player = nullptr;
    Town() {
        CPools::Initialise();
        CPlaceable::InitMatrixArray();
        CWorld::Initialise();
        CIplStore::Initialise();
        CModelInfo::Initialise();
        CModelInfo::AddSimpleModel(kBlockModel, "bench_block")
            ->SetColModel(*BoxModel({0, 0, 0}, {kBlock, kBlock, 12.0f}), false);
        CModelInfo::AddSimpleModel(kPostModel, "bench_post")->SetColModel(*BoxModel({-0.15f, -0.15f, 0}, {0.15f, 0.15f, 4.0f}), false);
        for (int j = 0; j < kBlocks; ++j) {
            for (int i = 0; i < kBlocks; ++i) {
                const CVector corner(float(i) * (kBlock + kStreet), float(j) * (kBlock + kStreet), 0.0f);
                Place(kBlockModel, corner);
                Place(kPostModel, corner + CVector(-1.0f, -1.0f, 0.0f));
            }
        }
        player = new CPed(static_cast<unsigned int>(-1), 1);
        player->m_nPedType = 13;
        g_Controller0Ped = player;
        // As the manager's own update keeps it in the game.
        g_CameraManager.SetFollowTarget(player);
        CTimer::m_snTimeInMilliseconds = 1000;
        CTimer::ms_fTimeStep = 5.0f / 3.0f;
        PlanRoute();
    }
    // The player's placings along the route, worked out once so that a
    // frame times the camera rather than the route.
    CMatrix placed[kFrames];
    void PlanRoute() {
        for (int f = 0; f < kFrames; ++f) {
            const CVector at = RoutePoint(f), d = RoutePoint(f + 1) - at;
            player->SetPosition(at);
            player->SetHeading(std::atan2(-d.x, d.y));
            placed[f] = *player->GetMatrix();
        }
    }
    void Walk(int frame) {
        player->SetMatrix(placed[frame], true);
        CTimer::m_snTimeInMilliseconds += 33;
    }
};

Town& TheTown() {
    static Town* town = new Town();
    return *town;
}

struct CapsuleEnds {
    CVector from[3], to[3];
    float radius = 0.0f;
};

// The capsules the follow camera swept in each sub-step over one walk, for
// the plain queries.
const std::vector<CapsuleEnds>& RecordedCapsules() {
    static std::vector<CapsuleEnds> ends = [] {
        Town& town = TheTown();
        FollowCameraController3 camera;
        camera.StartUp();
        town.Walk(0);
        camera.Reset();
        std::vector<CapsuleEnds> out;
        for (int f = 0; f < kFrames; ++f) {
            town.Walk(f);
            camera.Update();
            const FollowCameraCollision& c = camera.GetCollision();
            CapsuleEnds e;
            e.radius = camera.GetTuning().m_fProbeRadius;
            for (int i = 0; i < 3; ++i) {
                e.from[i] = c.m_aCapsuleFrom[i];
                e.to[i] = c.m_aCapsuleTo[i];
            }
            out.push_back(e);
        }
        return out;
    }();
    return ends;
}

void BM_FollowCameraFrame(benchmark::State& state) {
    Town& town = TheTown();
    FollowCameraController3 camera;
    camera.StartUp();
    town.Walk(0);
    camera.Reset();
    int frame = 0;
    for (auto _ : state) {
        town.Walk(frame);
        camera.Update();
        benchmark::DoNotOptimize(camera.GetOutput().m_vecCamera.x);
        frame = (frame + 1) % kFrames;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FollowCameraFrame);

void BM_ThreePlainCapsuleQueries(benchmark::State& state) {
    const std::vector<CapsuleEnds>& ends = RecordedCapsules();
    int frame = 0;
    CColPoint contacts[32];
    for (auto _ : state) {
        const CapsuleEnds& e = ends[size_t(frame)];
        int hits = 0;
        for (int i = 0; i < 3; ++i) {
            CapsuleCollisionQuery query(CCapsule(e.from[i], e.to[i], e.radius), 0x8f, contacts, 32);
            hits += query.Process();
        }
        benchmark::DoNotOptimize(hits);
        frame = (frame + 1) % kFrames;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ThreePlainCapsuleQueries);

}  // namespace
