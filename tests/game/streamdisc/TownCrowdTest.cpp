// The town by day with the player on its square: the population fills the
// streets from the disc's numbers on the pavement graph up to its share of
// the ped pool, and the strollers walk the pavement. The disc's own
// scripts run, the square's spawner among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "base/Random.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionNode.h"
#include "game/anim/AnimationManager.h"
#include "game/areas/DATManager.h"
#include "game/camera/CameraManager.h"
#include "game/peds/Ped.h"
#include "game/peds/PlayerPed.h"
#include "game/peds/Population.h"
#include "game/peds/SpawnManager.h"
#include "game/peds/SpawnerTypes.h"
#include "game/progress/Clock.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "game/vehicles/PathFind.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "support/TestSupport.h"
#include "SampleMissionScripts.h"
#include "StreetView.h"

namespace {

// The player on the square's east side, and a view down the square from
// the main street's east.
const CVector kOnTheSquare(-84.0f, -388.0f, 0.2f);
const CVector kCrowdEye(-62.0f, -392.0f, 6.0f);
const CVector kCrowdAt(-92.0f, -386.0f, 0.0f);

class TownCrowd : public StreetView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartStreet(StartAnimationModelLists));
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
        CSpawnManager::Initialise();
        Clock::ms_nGameClockHours = 11;
        Clock::ms_nGameClockMinutes = 0;
        CTimer::m_snTimeInMilliseconds = 100000;
        base::SeedRandom(5501);
        m_player = new CPlayerPed();
        m_player->m_nPedType = 13;
        m_player->SetPosition(kOnTheSquare);
        CWorld::Add(m_player);
        CWorld::Player.m_pPed = m_player;
        g_CameraManager.StartUp();
        g_CameraManager.Reset();
        Look(kCrowdEye, kCrowdAt);
        CIplStore::LoadIpls(kOnTheSquare, false);
        CColStore::EnsureCollisionIsInMemory(CVector2D(kOnTheSquare.x, kOnTheSquare.y));
        CStreaming::LoadAllRequestedModels(false);
        // The disc's main script, which starts the square's.
        sample_disc::StartMissionScripts();
    }
    void TearDown() override {
        sample_disc::EndMissionScripts();
        CSpawnManager::Shutdown();
        // Every townsperson goes with the test: none may outlive the trees
        // they act by.
        for (CPed* ped : Townsfolk()) {
            CWorld::Remove(ped);
            delete ped;
        }
        CWorld::Player.m_pPed = nullptr;
        CWorld::Remove(m_player);
        delete m_player;
        g_CameraManager.ShutDown();
        CPathFind::Init();
        CColStore::RemoveAllCollision();
        StreetView::TearDown();
        ActionNode::Shutdown();
        ActionContext::Init();
    }

    // One game frame of 33 ms in the order the game's step runs them; the
    // player stands where he was put.
    void Frame() {
        m_player->SetPosition(kOnTheSquare);
        m_player->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
        ++CTimer::m_FrameCounter;
        CTimer::m_snTimeInMilliseconds += 33;
        CTimer::ms_fTimeStep = 50.0f / 30.0f;
        ScriptManager::Update();
        CPopulation::Update(true);
        CSpawnManager::Update();
        CWorld::Process();
        RV_AnimationManager::EndOfFrameUpdate();
        CStreaming::Update();
        CStreaming::LoadAllRequestedModels(false);
    }

    // The peds other than the player.
    std::vector<CPed*> Townsfolk() const {
        std::vector<CPed*> folk;
        for (int i = 0; i < CPools::ms_pPedPool->GetSize(); ++i) {
            CPed* ped = CPools::ms_pPedPool->GetSlot(i);
            if (ped != nullptr && ped != m_player) folk.push_back(ped);
        }
        return folk;
    }

    CPlayerPed* m_player = nullptr;
};

TEST_F(TownCrowd, TheStreetsFillToThePopulationsShareTheSquaresSpawnerBringsItsOwnAndTheyStroll) {
    std::map<CPed*, CVector> firstSeen;
    int mostByThePopulation = 0, animated = 0, seen = 0;
    for (int frame = 0; frame < 900; ++frame) {
        Frame();
        const std::vector<CPed*> folk = Townsfolk();
        mostByThePopulation = std::max(
            mostByThePopulation, static_cast<int>(std::count_if(folk.begin(), folk.end(),
                                                                [](const CPed* p) { return p->m_pSpawner == nullptr; })));
        for (CPed* ped : folk) {
            if (firstSeen.try_emplace(ped, ped->GetPosition()).second) {
                ++seen;
                animated += ped->m_pAnimInstance != nullptr ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(mostByThePopulation, 18) << "the population's nineteen pool slots, the player's among them";
    EXPECT_EQ(animated, seen) << "every townsperson carries its animation";
    int moved = 0;
    for (CPed* ped : Townsfolk()) {
        const auto first = firstSeen.find(ped);
        if (first != firstSeen.end() && (ped->GetPosition() - first->second).Magnitude2D() > 2.0f) ++moved;
    }
    EXPECT_GE(moved, 3) << "townsfolk stroll the pavement";

    // The square's own: the disc's script made its spawner, which, with the
    // player standing on the square, brought its townsfolk out.
    LuaScript* square = ScriptManager::GetScriptByName("TownSquare.lua");
    ASSERT_NE(square, nullptr) << "the main script started the square's";
    const CMissionSpawner* spawner =
        CSpawnManager::GetMissionSpawner(square->ExecuteFunctionCall("TownSquareSpawner", 0, false));
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->m_aLocations.GetSize(), 2u) << "either side of the Gullhouse's door";
    EXPECT_GE(spawner->GetTotalNumPedsSpawned(), 1);
}

}  // namespace
