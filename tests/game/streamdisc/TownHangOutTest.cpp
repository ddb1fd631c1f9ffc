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
#include "game/ai/POIService.h"
#include "game/ai/SimpleObjectives.h"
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

namespace hang_out_test {

// The player on the main street some 25 m east of the hang-out: within its
// radius, and far enough that townsfolk may be made out of his sight.
const CVector kOnTheSquare(-65.5f, -387.5f, 0.2f);
const CVector kHangOut(formats::kTownHangOutX, formats::kTownHangOutY, 0.2f);
// Looking south down the cross street, the square out of sight to the
// side (neither seen nor behind), while the group forms; then at the ring
// from the square's east side.
const CVector kAwayEye(-62.0f, -388.0f, 2.5f);
const CVector kAwayAt(-62.0f, -430.0f, 0.0f);
const CVector kRingEye(-84.5f, -390.5f, 3.5f);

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
        // As the stages install it: the population asks the AI's points.
        SetPointsOfInterest(&ThePOIService());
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
        CPopulation::SetStopPedProduction(false);
        SetPointsOfInterest(nullptr);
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
            for (int i = 0; i < CPedGroup::kMaxMembers; ++i) {
                CPed* ped = group->GetMember(i);
                if (ped == nullptr) continue;
                // A member stays with its group rather than strolling off.
                Objective* current = ped->m_ObjectiveQueue.GetDefaultObjective();
                if (current == nullptr || current->GetKind() != kObjectiveIdle)
                    ped->m_ObjectiveQueue.SetDefaultObjective(new IdleObjective(ped));
                group->UpdatePedMovement(ped);
            }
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
    ASSERT_GE(POIManager::GetPOIIndex("SquareRing"), 0) << "the disc's town carries the hang-out";
    CStaticPOI* poi = POIManager::GetStaticPOI(POIManager::GetPOIIndex("SquareRing"));
    for (int frame = 0; frame < 60; ++frame) Frame();
    CPOIGroup* group = Group();
    ASSERT_NE(group, nullptr) << "the hang-out's group is built";
    ASSERT_TRUE(poi->m_bActivated);
    // The population brings one townsperson (the disc has one ambient
    // figure, and the population puts one of each model in a group); three
    // more are put at the free places as the population puts its own,
    // facing the centre, as a script's would be.
    ASSERT_EQ(group->GetCurrentSize(), 1) << "the population's own";
    const int model = group->GetValidGroupMember(0)->m_nModelIndex;
    // The rest of the square's crowd is cleared and no more are made, so
    // the pool has room and nobody of the group is taken to make it.
    CPopulation::SetStopPedProduction(true);
    for (CPed* ped : Townsfolk()) {
        if (group->IsMember(ped)) continue;
        CWorld::Remove(ped);
        delete ped;
    }
    for (int i = 1; i < formats::kTownHangOutPeds; ++i) {
        CVector place, toCentre;
        ASSERT_TRUE(group->GetNextFreePOIGroupPosition(place, toCentre));
        CPed* ped = CPopulation::AddPed(model, place, 2, nullptr);
        ASSERT_NE(ped, nullptr);
        ped->SetPedHeading(std::atan2(-toCentre.x, toCentre.y));
        ASSERT_TRUE(poi->AddPed(ped, true));
    }
    ASSERT_EQ(group->GetCurrentSize(), formats::kTownHangOutPeds);
    for (int frame = 0; frame < 150; ++frame) Frame();

    ASSERT_EQ(group->GetCurrentSize(), formats::kTownHangOutPeds) << "they stay";
    const float ring = 0.325f * static_cast<float>(formats::kTownHangOutPeds);
    for (int i = 0; i < CPedGroup::kMaxMembers; ++i) {
        CPed* ped = group->GetMember(i);
        if (ped == nullptr) continue;
        const CVector at = ped->GetPosition();
        EXPECT_LT((at - group->GetPlace(i)).Magnitude2D(), 0.5f) << i << ": at its place";
        const CVector out = at - kHangOut;
        EXPECT_NEAR(out.Magnitude2D(), ring, 0.5f) << i << ": on the ring";
        // Facing the centre: the forward axis points inward.
        const CVector forward = ped->GetForwardVector();
        EXPECT_LT(forward.x * out.x + forward.y * out.y, 0.0f) << i << ": facing inward";
        EXPECT_EQ(ped->m_pCurrentPOI, poi);
    }
    Look(kRingEye, kHangOut);
    DrawFrame("townsfolk_hangout");
    ExpectStoredPicture("townsfolk-hangout");
}

}  // namespace hang_out_test
