/*
 * Builds a fixture in which camera controllers can run against known tuning values, peds and time.
 * SetUp compiles the tuning text into an action tree image, wraps it in an in-memory archive and
 * mounts that as a disc, so ActionNode and then GlobalButes load it by their normal route. Tests
 * then place peds, step the clock and read the outcome from g_CameraManager, which is shared by
 * every test and therefore reset at both ends. TearDown unwinds in reverse, dropping the manager's
 * targets before the peds and the tuning before the disc.
 */
#pragma once
// A small world with a tuning tree of camera shots, a player ped and the
// game clock, for the camera controllers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionNode.h"
#include "formats/ArchiveWriters.h"
#include "game/camera/CameraManager.h"
#include "game/core/GameState.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/tuning/GlobalButes.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/WorldQueryFixture.h"
#include "support/CacheDisc.h"
#include "support/TestSupport.h"
#include "writers/actiontree/CatText.h"

namespace camera_fixture {

// Shots told apart by one field each: the follow shots by their FOV (#4),
// the fight shots by their FOV, the vehicle shots by their distance at rest.
inline const char* kCameraGlobals = R"(
track player PlayerButes
track fc_regular FollowCam3Butes m_fIdealFov 61.0
track fc_regout FollowCam3Butes m_fIdealFov 62.0
track fc_crouch FollowCam3Butes m_fIdealFov 63.0
track fc_crouchout FollowCam3Butes m_fIdealFov 64.0
track fc_fight FollowCam3Butes m_fIdealFov 65.0
track fc_fightout FollowCam3Butes m_fIdealFov 66.0
track fc_water FollowCam3Butes m_fIdealFov 67.0
track fc_vehicle FollowCam3Butes m_fIdealFov 68.0
track fc_wide FollowCam3Butes m_fIdealFov 90.0
track fight_out FightCamButes m_fFov 58.0
track fight_in FightCamButes m_fFov 52.0
track fight_close FightCamButes m_fFov 40.0
track veh_regular VehicleCamButes m_fDistanceAtRest 4.7
track veh_fly VehicleCamButes m_fDistanceAtRest 6.0
track veh_gokart VehicleCamButes m_fDistanceAtRest 3.0
track veh_mower VehicleCamButes m_fDistanceAtRest 2.5
track veh_moped VehicleCamButes m_fDistanceAtRest 4.0
track veh_chase VehicleCamButes m_fDistanceAtRest 8.0
bank GlobalsBank {
  playable Globals play player {
    bank FollowCam3Shots {
      leaf Regular play fc_regular
      leaf RegularOutside play fc_regout
      leaf Crouch play fc_crouch
      leaf CrouchOutside play fc_crouchout
      leaf Fight play fc_fight
      leaf FightOutside play fc_fightout
      leaf Water play fc_water
      leaf Vehicle play fc_vehicle
      leaf Wide play fc_wide
    }
    bank FightCamShots {
      leaf RegularOutside play fight_out
      leaf RegularInside play fight_in
      leaf Close play fight_close
    }
    bank VehicleCamShots {
      leaf Regular play veh_regular
      leaf Fly play veh_fly
      leaf GoKart play veh_gokart
      leaf LawnMower play veh_mower
      leaf Moped play veh_moped
      leaf Chase play veh_chase
    }
  }
}
)";

// Values for CGameState::currArea. SetUp starts in area 2 and TearDown returns to 0, which is also
// kOutsideArea.
constexpr int kInsideArea = 2;
constexpr int kOutsideArea = 0;

// A derived fixture calls this SetUp before its own work and this TearDown after its own cleanup,
// since the world, tuning and manager exist only between the two.
class CameraWorld : public query_fixture::QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        EnsureRegistries();
        std::vector<uint8_t> image;
        std::string error;
        // GlobalsText is virtual and SetUp runs after construction, so a derived class's override
        // supplies the text here.
        ASSERT_TRUE(actc::CompileCatText(GlobalsText(), &image, &error)) << error;
        formats::DirImage archive = formats::BuildDirImage({{"Globals.cat", image}});
        disc_ = std::make_unique<CacheDisc>(
            std::vector<formats::CachedFile>{{"Act/Act.DIR", archive.dir}, {"Act/Act.IMG", archive.img}});
        // The disc must be mounted by now, and the action tree comes up before GlobalButes, which
        // finds its globals node in it.
        ActionNode::Init();
        GlobalButes::Init();
        ASSERT_NE(GlobalButes::g_pGlobalsNode, nullptr);
        CGameState::currArea = kInsideArea;
        // The clock starts above zero: after Advance(500) a test reads 10500.
        CTimer::m_snTimeInMilliseconds = 10000;
        CTimer::ms_fTimeStep = 1.0f;
        ResetManager();
    }
    void TearDown() override {
        // The targets are cleared first so that the manager never points at a deleted ped.
        ResetManager();
        for (CPed* p : peds_) delete p;
        peds_.clear();
        GlobalButes::Shutdown();
        ActionNode::Shutdown();
        disc_.reset();
        CGameState::currArea = 0;
        CTimer::m_snTimeInMilliseconds = 0;
        QueryWorld::TearDown();
    }
    // The tuning text the fixture compiles.
    virtual const char* GlobalsText() const { return kCameraGlobals; }
    // Only the fields below are reset. A test that changes others, such as the current camera type
    // or the near clip, has to put them back itself.
    static void ResetManager() {
        g_CameraManager.m_FollowTarget = nullptr;
        g_CameraManager.m_FightTarget = nullptr;
        g_CameraManager.m_SecondFightTarget = nullptr;
        g_CameraManager.m_bEnabled = true;
        g_CameraManager.m_bOverrideFOV = false;
        g_CameraManager.m_ZoomMode = CameraManager::ZOOM_OFF;
        g_CameraManager.m_fFOV = 60.0f;
        g_CameraManager.m_fYawDelta = 0.0f;
        g_CameraManager.m_fPitchDelta = 0.0f;
        g_CameraManager.m_vecVelocity = CVector();
        g_CameraManager.m_vecLookAtVelocity = CVector();
        g_CameraManager.m_vecLookAt = CVector();
        g_CameraManager.m_fFadeAlpha = 0.0f;
    }
    CPed* NewPed(const CVector& at, float heading = 0.0f) {
        CPed* ped = new CPed(static_cast<unsigned int>(-1), 1);
        peds_.push_back(ped);
        ped->SetPosition(at);
        ped->SetHeading(heading);
        // With both positions equal, a new ped shows no movement from its placement.
        ped->m_vecPreviousPosition = at;
        return ped;
    }
    // A second call makes the newer ped the one on controller 0, while the earlier one stays alive
    // in peds_ until TearDown.
    CPed* NewPlayer(const CVector& at, float heading = 0.0f) {
        CPed* ped = NewPed(at, heading);
        ped->m_nPedType = PedTypeEnum::PLAYER1;
        g_Controller0Ped = ped;
        return ped;
    }
    // Moves the millisecond clock only; ms_fTimeStep keeps its value and no controller is updated.
    static void Advance(uint32_t ms) { CTimer::m_snTimeInMilliseconds += ms; }

    // Owns the peds made by NewPed and NewPlayer, so a test must not delete them.
    std::vector<CPed*> peds_;
    std::unique_ptr<CacheDisc> disc_;
};

}  // namespace camera_fixture
