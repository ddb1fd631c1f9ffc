// The town by day with the player on its square and the points of interest
// switched on: the population builds a group at the square's hang-out and
// fills it, and the members, steered to their places as the AI's tracks
// will each frame, stand in a ring round its centre facing inward.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/Random.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionNode.h"
#include "game/ai/POIGroup.h"
#include "game/ai/POIManager.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/anim/AnimationManager.h"
#include "game/areas/DATManager.h"
#include "game/camera/CameraManager.h"
#include "game/core/GameHooks.h"
#include "game/core/Pools.h"
#include "game/peds/CivilianPed.h"
#include "game/peds/Ped.h"
#include "game/peds/PedStatsManager.h"
#include "game/peds/PlayerPed.h"
#include "game/peds/Population.h"
#include "game/progress/Clock.h"
#include "game/vehicles/PathFind.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "support/TestSupport.h"
#include "writers/formats/SampleTownPOIs.h"
#include "StreetView.h"

namespace {

const CVector kOnTheSquare(-84.0f, -388.0f, 0.2f);
const CVector kHangOut(formats::kTownHangOutX, formats::kTownHangOutY, 0.2f);
// Looking north up the street away from the square while the group forms
// (townsfolk are not made in plain view close by), then at the ring.
const CVector kAwayEye(-112.0f, -380.0f, 2.5f);
const CVector kAwayAt(-112.0f, -340.0f, 0.0f);
const CVector kRingEye(-84.5f, -391.5f, 4.0f);

class TownHangOut : public StreetView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartStreetWithFigures());
        CColStore::GenerateAllBoundingBoxes();
        EnsureRegistries();
        ArchiveFileRecord::Init();
        ActionNode::Init();
        ActionContext::Init();
        DATManager::LoadDat("town.dat", 0);
        DATManager::InitAfterLoad();
        CPathFind::Init();
        CPathFind::LoadPathsFromTool("GRIDS.dat");
        CPopulation::Initialise();
        POIManager::Initialise();
        m_savedHooks = GetGameHooks();
        GameHooks hooks = m_savedHooks;
        hooks.playerPosition = [](CVector* at) {
            if (CWorld::Player.m_pPed == nullptr) return false;
            *at = CWorld::Player.m_pPed->GetPosition();
            return true;
        };
        hooks.addWalkableMesh = &NPathFinding::CWalkableMeshQueryService::AddMesh;
        hooks.removeWalkableMesh = &NPathFinding::CWalkableMeshQueryService::RemoveMesh;
        SetGameHooks(hooks);
        NPathFinding::CWalkableMeshQueryService::Reset();
        Clock::ms_nGameClockHours = 11;
        Clock::ms_nGameClockMinutes = 0;
        CTimer::m_snTimeInMilliseconds = 100000;
        CTimer::m_FrameCounter = 0;
        CCivilianPed::m_siCreationCounter = 0;
        base::SeedRandom(5757);
        m_player = new CPlayerPed();
        m_player->m_nPedType = 13;
        m_player->SetPosition(kOnTheSquare);
        CWorld::Add(m_player);
        CWorld::Player.m_pPed = m_player;
        g_CameraManager.StartUp();
        g_CameraManager.Reset();
        Look(kAwayEye, kAwayAt);
        CIplStore::LoadIpls(kOnTheSquare, false);
        CColStore::EnsureCollisionIsInMemory(CVector2D(kOnTheSquare.x, kOnTheSquare.y));
        CStreaming::LoadAllRequestedModels(false);
    }
    void TearDown() override {
        for (CPed* ped : Townsfolk()) {
            CWorld::Remove(ped);
            delete ped;
        }
        CPopulation::ClearPOIGroups();
        // The manager is made once in a run: the next test starts without it.
        POIManager::ReleaseAll();
        delete POIManager::m_spInstance;
        POIManager::m_spInstance = nullptr;
        CWorld::Player.m_pPed = nullptr;
        CWorld::Remove(m_player);
        delete m_player;
        g_CameraManager.ShutDown();
        SetGameHooks(m_savedHooks);
        CPathFind::Init();
        CColStore::RemoveAllCollision();
        NPathFinding::CWalkableMeshQueryService::Reset();
        CPedStatsManager::Shutdown();
        StreetView::TearDown();
        ActionNode::Shutdown();
        ActionContext::Init();
    }

    // One game frame of 33 ms; the group's members are steered to their
    // places as the hang-out track does.
    void Frame() {
        m_player->SetPosition(kOnTheSquare);
        m_player->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
        ++CTimer::m_FrameCounter;
        CTimer::m_snTimeInMilliseconds += 33;
        CTimer::ms_fTimeStep = 50.0f / 30.0f;
        POIManager::Update();
        CPopulation::Update(true);
        if (CPOIGroup* group = Group()) {
            for (int i = 0; i < CPedGroup::kMaxMembers; ++i)
                if (CPed* ped = group->GetMember(i)) group->UpdatePedMovement(ped);
        }
        CWorld::Process();
        RV_AnimationManager::EndOfFrameUpdate();
        CStreaming::Update();
        CStreaming::LoadAllRequestedModels(false);
    }

    // The group at the square's hang-out, null before it is built.
    static CPOIGroup* Group() {
        const int index = POIManager::GetPOIIndex("SquareRing");
        CStaticPOI* poi = index >= 0 ? POIManager::GetStaticPOI(index) : nullptr;
        return poi != nullptr ? poi->m_pGroup : nullptr;
    }

    std::vector<CPed*> Townsfolk() const {
        std::vector<CPed*> folk;
        for (int i = 0; i < CPools::ms_pPedPool->GetSize(); ++i) {
            CPed* ped = CPools::ms_pPedPool->GetSlot(i);
            if (ped != nullptr && ped != m_player) folk.push_back(ped);
        }
        return folk;
    }

    CPlayerPed* m_player = nullptr;
    GameHooks m_savedHooks;
};

TEST_F(TownHangOut, TownsfolkGatherInARingAtTheSquaresHangOut) {
    for (int frame = 0; frame < 300; ++frame) Frame();
    CPOIGroup* group = Group();
    ASSERT_NE(group, nullptr) << "the hang-out's group is built";
    ASSERT_EQ(group->GetCurrentSize(), formats::kTownHangOutPeds) << "and filled";
    const float ring = 0.325f * static_cast<float>(formats::kTownHangOutPeds);
    for (int i = 0; i < CPedGroup::kMaxMembers; ++i) {
        CPed* ped = group->GetMember(i);
        if (ped == nullptr) continue;
        const CVector at = ped->GetPosition();
        const CVector& place = group->GetPlace(i);
        EXPECT_LT((at - place).Magnitude2D(), 0.5f) << i << ": at its place";
        const CVector out = at - kHangOut;
        EXPECT_NEAR(out.Magnitude2D(), ring, 0.5f) << i << ": on the ring";
        // Facing the centre: the forward axis points inward.
        const CVector forward = ped->GetForwardVector();
        EXPECT_LT(forward.x * out.x + forward.y * out.y, 0.0f) << i << ": facing inward";
        EXPECT_EQ(ped->m_pCurrentPOI, POIManager::GetStaticPOI(POIManager::GetPOIIndex("SquareRing")));
    }
    Look(kRingEye, kHangOut);
    DrawFrame("townsfolk_hangout");
    ExpectStoredPicture("townsfolk-hangout");
}

}  // namespace
