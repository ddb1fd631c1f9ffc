#pragma once
// The sample disc's town streamed in around its main street, as the game
// starts and stands there, with the humanoid described as a ped model: the
// setting of the benchmarks that step peds.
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
#include "game/core/GameState.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "game/core/Progress.h"
#include "game/flow/StreamingServices.h"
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

inline double Median(std::vector<double>& t) {
    std::sort(t.begin(), t.end());
    return t.empty() ? 0.0 : t[t.size() / 2];
}

inline void Fail(const char* what) {
    std::fprintf(stderr, "bench: %s\n", what);
    std::exit(1);
}

inline float GroundBelow(const CVector& p, bool* found) {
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
        BenchStartSampleDisc("bench");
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
        if (!RV_AnimationManager::gAnimationManager.FindModel(0, formats::kHumanoidPropModel, &prop) ||
            prop->m_pClump == nullptr) {
            Fail("the figure did not stream in");
        }
        pedModel = 1;
        while (pedModel < 1000 && CModelInfo::GetModelInfo(pedModel) != nullptr) ++pedModel;
        CPedModelInfo* info = CModelInfo::AddPedModel(pedModel, "TOWN_FOLK", false);
        if (info == nullptr || info->m_pAnimModel == nullptr) Fail("the ped model list does not name the humanoid");
        info->SetColModel(CTempColModels::ms_colModelPed1, false);
        animModel = info->m_pAnimModel;
        clump = prop->m_pClump->Clone();
        if (RV_AnimationManager::gAnimationManager.SetDFF(animModel, clump) != 0) Fail("the humanoid takes no clump");
    }
};

inline Town& TheTown() {
    static Town town;
    return town;
}

// Where the i-th of the street's peds starts: six to a row behind kStreet.
inline CVector StreetPlaceOf(int i) {
    return kStreet + CVector(-1.5f * static_cast<float>(i % 6), -1.2f * static_cast<float>(i / 6), 0.0f);
}

// The i-th street ped on the ground, walking its cycle and kept on the moving
// list (a walking ped never rests); a negative heading or type keeps the default.
inline CPed* AddWalkingStreetPed(Town& town, int i, float heading, int pedType) {
    CPed* ped = new CPed(town.pedModel);
    if (ped == nullptr || ped->m_pQvlObject == nullptr) Fail("a ped has no model instance");
    CVector p = StreetPlaceOf(i);
    bool found = false;
    p.z = GroundBelow(p, &found);
    if (!found) Fail("no ground under the street");
    ped->SetPosition(p);
    if (heading >= 0.0f) ped->SetPedHeading(heading);
    if (pedType >= 0) ped->m_nPedType = pedType;
    ped->SetFlag(CPhysical::kEfRestSuspendPed, true);
    ped->SetIsStatic(false);
    CWorld::Add(ped);
    RV_AnimationManager::gAnimationManager.PlayAnimExclusive(ped->m_pAnimInstance, formats::kHumanoidWalk, nullptr, 3,
                                                             1.0f, 0.0f);
    return ped;
}

}  // namespace
