// 24 peds of the sample humanoid walking on the sample disc's town: the
// world's frame step for them (their control, animation, collision against
// the town's ground and the steps around them), side by side with the same
// 24 render objects advanced by the animation manager alone plus one
// vertical ground probe each. Both run in the same process, alternately;
// the counter gives the world's step as a multiple of the plain one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/FileMgr.h"
#include "base/MemoryMgr.h"
#include "base/Timer.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "formats/AnimFiles.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimationManager.h"
#include "game/areas/DATManager.h"
#include "game/collision/ColModel.h"
#include "game/core/GameHooks.h"
#include "game/core/GameState.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "game/core/Progress.h"
#include "game/flow/StreamingGameHooks.h"
#include "game/peds/Ped.h"
#include "game/placement/IplStore.h"
#include "game/progress/ProgressImpl.h"
#include "game/streaming/CdStream.h"
#include "game/streaming/DefaultStreamingStores.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TxdStore.h"
#include "game/world/ColStore.h"
#include "game/world/FileLoader.h"
#include "game/world/Placeable.h"
#include "game/world/TempColModels.h"
#include "game/world/World.h"
#include "host/Disc.h"
#include "writers/formats/SampleHumanoid.h"
#include "writers/formats/TownModels.h"

#include "BenchSampleDisc.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPeds = 24;
// The main street, where the peds walk in four rows of six.
const CVector kStreet(-58.5f, -395.0f, 3.0f);

double Median(std::vector<double>& t) {
    std::sort(t.begin(), t.end());
    return t.empty() ? 0.0 : t[t.size() / 2];
}

void Fail(const char* what) {
    std::fprintf(stderr, "bench_peds: %s\n", what);
    std::exit(1);
}

float GroundBelow(const CVector& p, bool* found) {
    CColPoint ground;
    CEntity* under = nullptr;
    const CVector from = p + CVector(0.0f, 0.0f, 2.0f);
    *found = CWorld::ProcessVerticalLine(from, from.z - 10.0f, ground, under, CWorld::QUERY_BUILDINGS, nullptr);
    return *found ? ground.m_point.z : p.z;
}

// The town streamed in around the street, as the game starts and stands
// there, and the humanoid described as a ped model.
struct Town {
    CTexDictionary* levelTextures = nullptr;
    AM_Model* animModel = nullptr;
    CClump* clump = nullptr;
    int pedModel = -1;

    Town() {
        BenchStartSampleDisc("bench_peds");
        CIplStoreI::Shutdown();
        DATManager::Init();
        CGameState::currArea = 0;
        CWorld::Initialise();
        CIplStore::Initialise();
        if (!CFileLoader::LoadLevel("Config/Dat/default.dat") || !CFileLoader::LoadLevel("Config/world.dat")) {
            Fail("the level does not load");
        }
        levelTextures = CTexDictionary::m_current;
        if (!CdStreamInit(2)) Fail("the disc reader does not start");
        CdStreamSetReader(CdStreamDefaultReader());
        CStreaming::Init();
        CStreaming::LoadCdDirectoryIPBFiles();
        CColStore::GenerateAllBoundingBoxes();
        CIplStore::LoadIpls(kStreet, false);
        CColStore::EnsureCollisionIsInMemory(CVector2D(kStreet.x, kStreet.y));
        const int folk = CModelInfo::GetModelIndex(formats::kTownFolk);
        if (folk < 0) Fail("the town has no figure");
        CStreaming::RequestModel(folk, STREAMFLAGS_REQUIRED);
        CStreaming::LoadAllRequestedModels(false);

        AM_Model* prop = nullptr;
        if (!RV_AnimationManager::FindModel(0, formats::kHumanoidPropModel, &prop) || prop->m_pClump == nullptr) {
            Fail("the figure did not stream in");
        }
        pedModel = 1;
        while (pedModel < 1000 && CModelInfo::GetModelInfo(pedModel) != nullptr) ++pedModel;
        CPedModelInfo* info = CModelInfo::AddPedModel(pedModel, "TOWN_FOLK", false);
        if (info == nullptr || info->m_pAnimModel == nullptr) Fail("the ped model list does not name the humanoid");
        info->SetColModel(CTempColModels::ms_colModelPed1, false);
        animModel = info->m_pAnimModel;
        clump = prop->m_pClump->Clone();
        if (RV_AnimationManager::SetDFF(animModel, clump) != 0) Fail("the humanoid takes no clump");
    }
};

Town& TheTown() {
    static Town town;
    return town;
}

CVector PlaceOf(int i) { return kStreet + CVector(-1.5f * static_cast<float>(i % 6), -1.2f * static_cast<float>(i / 6), 0.0f); }

void BM_PedsWorldStepVersusAnimationAndProbe(benchmark::State& state) {
    Town& town = TheTown();
    CTimer::ms_fTimeStep = 50.0f / 30.0f;

    // The peds, each walking its cycle, started at a different point of it.
    std::vector<CPed*> peds;
    for (int i = 0; i < kPeds; ++i) {
        CPed* ped = new CPed(town.pedModel);
        if (ped == nullptr || ped->m_pQvlObject == nullptr) Fail("a ped has no model instance");
        CVector p = PlaceOf(i);
        bool found = false;
        p.z = GroundBelow(p, &found);
        if (!found) Fail("no ground under the street");
        ped->SetPosition(p);
        ped->SetPedHeading(1.5707964f);
        // A walking ped never comes to rest: it stays on the moving list.
        ped->SetFlag(CPhysical::kEfRestSuspendPed, true);
        ped->SetIsStatic(false);
        CWorld::Add(ped);
        RV_AnimationManager::PlayAnimExclusive(ped->m_pAnimInstance, formats::kHumanoidWalk, nullptr, 3, 1.0f, 0.0f);
        for (int k = 0; k <= i; ++k) ped->UpdateAnim();
        peds.push_back(ped);
    }
    // The same figures as plain render objects.
    std::vector<AM_RenObj> bodies(kPeds);
    std::vector<CVector> places(kPeds), motion(kPeds);
    for (int i = 0; i < kPeds; ++i) {
        if (RV_AnimationManager::CreateModelInstance(&bodies[size_t(i)], formats::kHumanoidWalk, town.animModel, false,
                                                     true) != 0) {
            Fail("a plain figure has no model instance");
        }
        bodies[size_t(i)].m_pRootMotionOut = &motion[size_t(i)];
        places[size_t(i)] = peds[size_t(i)]->GetPosition();
    }

    const float dt = CTimer::ms_fTimeStep / 50.0f;
    // How far the world's step plays each ped's cycle (seconds, looping).
    int frames = 0;
    std::vector<double> world, plain;
    float sink = 0.0f;
    for (auto _ : state) {
        ++frames;
        auto t0 = Clock::now();
        CWorld::Process();
        RV_AnimationManager::EndOfFrameUpdate();
        auto t1 = Clock::now();
        for (int i = 0; i < kPeds; ++i) {
            RV_AnimationManager::Update(&bodies[size_t(i)], dt, 1, nullptr);
            CVector& p = places[size_t(i)];
            p.x -= motion[size_t(i)].y;
            bool found = false;
            p.z = GroundBelow(p, &found);
            sink += p.z;
        }
        RV_AnimationManager::EndOfFrameUpdate();
        auto t2 = Clock::now();
        world.push_back(std::chrono::duration<double>(t1 - t0).count());
        plain.push_back(std::chrono::duration<double>(t2 - t1).count());
    }
    benchmark::DoNotOptimize(sink);
    const double w = Median(world), p = Median(plain);
    state.counters["world_ms"] = w * 1e3;
    state.counters["plain_ms"] = p * 1e3;
    state.counters["world_x_plain"] = p > 0.0 ? w / p : 0.0;
    float travelled = 0.0f;
    for (int i = 0; i < kPeds; ++i) {
        CVector d = PlaceOf(i) - peds[size_t(i)]->GetPosition();
        d.z = 0.0f;
        travelled += d.Magnitude();
    }
    state.counters["ped_metres"] = travelled / kPeds;
    // Whether the world's step animated the peds: matrices that moved
    // between the last two frames.
    const CMatrix* pelvis = peds[0]->m_pAnimInstance->GetJointMatrix(formats::kHjLeftFoot);
    const CMatrix before = pelvis != nullptr ? *pelvis : CMatrix();
    CWorld::Process();
    RV_AnimationManager::EndOfFrameUpdate();
    const CMatrix* after = peds[0]->m_pAnimInstance->GetJointMatrix(formats::kHjLeftFoot);
    state.counters["ped_foot_moved_m"] = after != nullptr ? (after->pos - before.pos).Magnitude() : -1.0;
    state.counters["frames"] = frames;

    for (AM_RenObj& body : bodies) RV_AnimationManager::DestroyModelInstance(&body, false);
    for (CPed* ped : peds) {
        CWorld::Remove(ped);
        delete ped;
    }
}

}  // namespace

BENCHMARK(BM_PedsWorldStepVersusAnimationAndProbe)->Iterations(300)->Unit(benchmark::kMillisecond);
