#pragma once
// The town by day with the player standing on its square, as the tests of
// the square's townsfolk start it: the level with its figures, the town's
// world data, street graph and population; streaming and the walkable mesh
// following the player as the game's services have them; the clock at eleven,
// and the same start whatever ran before (time, frame count, the creation
// count in the peds' ids, the random numbers).
#include <cstdint>
#include <optional>
#include <vector>

#include "base/Random.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionNode.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/areas/DATManager.h"
#include "game/camera/CameraBlendInfo.h"
#include "game/camera/CameraManager.h"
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
#include "StreetView.h"
#include "support/ServiceDoubles.h"
#include "support/WalkableMeshes.h"

// Streaming looks from where the player stands, as the game's own focus has
// it.
class PlayerStreamingFocus : public StreamingFocusDouble {
public:
    bool PlayerPosition(CVector* where) override {
        if (CWorld::Player.m_pPed == nullptr) return false;
        *where = CWorld::Player.m_pPed->GetPosition();
        return true;
    }
};

class TownSquareView : public StreetView {
protected:
    // The level and the town's data, up to the population; a test starts
    // what else it needs before the player is put on the square.
    void StartTown() {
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
    }

    // The player at `at`, the camera looking from eye to target, and the
    // blocks and collision round him streamed in.
    void PutPlayerOnTheSquare(const CVector& at, uint32_t seed, const CVector& eye, const CVector& target) {
        // Streaming keeps the town's blocks around the player, as the game's
        // own focus tells it where he is; the town's walkable ground joins
        // the mesh as its collision loads.
        m_focus.emplace();
        m_navigation.emplace();
        NPathFinding::CWalkableMeshQueryService::Reset();
        // The points where the streets' meshes meet, read as the game's
        // start reads them: without them a ped stops at the seam.
        NPathFinding::CWalkableMeshQueryService::Initialize();
        Clock::ms_nGameClockHours = 11;
        Clock::ms_nGameClockMinutes = 0;
        CTimer::m_snTimeInMilliseconds = 100000;
        // The frame before as the timer's start has it: peds step their
        // quarter-second work when the time crosses a boundary since then,
        // and a scene's frames here move only the time.
        CTimer::m_snPreviousTimeInMilliseconds = 1;
        CTimer::m_FrameCounter = 0;
        CCivilianPed::m_siCreationCounter = 0;
        base::SeedRandom(seed);
        // The player's running speed average is the game's, not his: a
        // scene's player starts from rest whatever ran before it.
        CPed::avgPlayerSpeed = 0.0f;
        m_player = new CPlayerPed();
        m_player->m_nPedType = 13;
        m_player->SetPosition(at);
        CWorld::Add(m_player);
        CWorld::Player.m_pPed = m_player;
        g_CameraManager.StartUp();
        g_CameraManager.Reset();
        Look(eye, target);
        CIplStore::LoadIpls(at, false);
        CColStore::EnsureCollisionIsInMemory(CVector2D(at.x, at.y));
        CStreaming::LoadAllRequestedModels(false);
    }

    // The player given the sample's figure (loaded before), bound to him as
    // the game binds it, so that blows and mirrors have a body to meet.
    void GiveThePlayerHisFigure(int figureModel) {
        CWorld::Remove(m_player);
        m_player->SetModelIndex(figureModel, true);
        m_player->m_nPedType = 13;
        CWorld::Add(m_player);
    }

    // Every townsperson goes with the test (none may outlive the trees they
    // act by), then the player and all the rest.
    void EndTown() {
        for (CPed* ped : Townsfolk()) {
            CWorld::Remove(ped);
            delete ped;
        }
        CWorld::Player.m_pPed = nullptr;
        CWorld::Remove(m_player);
        delete m_player;
        m_player = nullptr;
        // A camera change the scene asked for with a blend (a conversation's
        // end hands back the camera so) goes no further: its frames would
        // run under the next scene's clock.
        g_CamBlendInfo.Stop();
        g_CameraManager.ShutDown();
        m_navigation.reset();
        m_focus.reset();
        CPathFind::Init();
        CColStore::RemoveAllCollision();
        NPathFinding::CWalkableMeshQueryService::Reset();
        CPedStatsManager::Shutdown();
        StreetView::TearDown();
        ActionNode::Shutdown();
        ActionContext::Init();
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
    std::optional<PlayerStreamingFocus> m_focus;
    std::optional<navtest::WalkableMeshNavigation> m_navigation;
};
