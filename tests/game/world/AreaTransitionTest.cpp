// Area transitions: the transition points built from the world data, the
// state machine with its fades and area scripts, the stored way back out of
// areas with several entry points, moves asked for while one runs, and the
// time-out that keeps a silent area script from hanging a transition.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/Timer.h"
#include "engine/input/UserInputManager.h"
#include "engine/render/BlockedRendering.h"
#include "game/anim/AnimTestData.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraServiceImpl.h"
#include "game/core/CameraService.h"
#include "game/flow/Game.h"
#include "game/core/Pools.h"
#include "game/peds/PedFlags.h"
#include "game/peds/PlayerPed.h"
#include "game/progress/Pickups.h"
#include "game/script/ScriptManager.h"
#include "support/ScriptTestSupport.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/areas/AreaRegistry.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/areas/PointList.h"
#include "game/areas/PointListManager.h"
#include "game/areas/TriggerManager.h"
#include "game/weapons/Doors.h"
#include "game/world/World.h"
#include "WorldDataFixture.h"
#include "support/WorldTestSupport.h"
#include "support/StandIns.h"

namespace {

using formats::DatFile;
using formats::DatPoint;
using formats::DatPointList;
using formats::DatTriggerGroup;

OSTime sFakeNow = 0;
OSTime FakeNow() { return sFakeNow; }

DatPointList Destination(const char* name, int area, CVector at, float yaw) {
    DatPointList l;
    l.name = name;
    l.area = area;
    DatPoint p;
    p.position = {at.x, at.y, at.z};
    p.yaw = yaw;
    l.points = {p};
    return l;
}

class AreaTransition : public WorldDataTest {
protected:
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
    }
    void SetUp() override {
        atm().Reset();
        // The transitions reach the camera, the scripts and the placement
        // store as the stages install them.
        InstallGameHooks();
        scripts_ = std::make_unique<ScriptTestRuntime>(std::initializer_list<std::pair<std::string, std::string>>{});
        // Clear, whatever fade an earlier test left running.
        g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget = 0;
        g_CameraManager.m_fFadeAlpha = 0.0f;
        g_UserInputManager.SetInputEnabledFromAreaTransitions(true);
        CTimer::ms_pfnGetTime = FakeNow;
        sFakeNow = OSSecondsToTicks(100);
        player_ = new CPlayerPed();
        player_->m_nPedType = 13;
        player_->SetPosition(0.0f, 0.0f, 0.0f);
        CWorld::Add(player_);
        g_Controller0Ped = player_;
    }
    void TearDown() override {
        CWorld::Remove(player_);
        delete player_;
        g_Controller0Ped = nullptr;
        atm().Reset();
        CTimer::ms_pfnGetTime = OSGetTime;
        scripts_.reset();
        for (int area : {2, 5, 26}) NArea::CAreaRegistry::SetScriptForArea(area, "");
        BlockedRendering::getInstance().clearBlocked("AreaTransitionTest", __LINE__);
        g_UserInputManager.SetInputEnabledFromAreaTransitions(true);
        g_CameraManager.SetScreenFade(0.0f, 0, false);
        SetCameraService(nullptr);
        WorldDataTest::TearDown();
    }
    static AreaTransitionManager& atm() { return theAreaTransitionManager(); }

    // Mounts one DAT file, loads it and builds the transition points.
    void MountDat(const DatFile& dat) {
        Mount({{"areas.dat", formats::BuildDatText(dat)}});
        Load("areas.dat");
        atm().ResetTranstionPoints();
    }
    // Frames until the manager is idle again; the frames it took, or -1.
    // One frame of the transition, the camera's fades running by the game
    // clock as the frame runs them.
    static void Frame() {
        CTimer::m_snTimeInMilliseconds += 20;
        g_CameraManager.UpdateFade();
        atm().Update();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // The fade in that a transition starts as it ends, run to its end.
    static int FadeStatusOnceSettled() {
        for (int i = 0; i < 200 && g_CameraManager.GetScreenFadeStatus() == 2; ++i) {
            CTimer::m_snTimeInMilliseconds += 20;
            g_CameraManager.UpdateFade();
        }
        return g_CameraManager.GetScreenFadeStatus();
    }
    static int RunUntilIdle(int limit = 200) {
        for (int frame = 1; frame <= limit; ++frame) {
            Frame();
            if (!atm().IsLoading()) return frame;
        }
        return -1;
    }
    bool PlayerNear(const CVector& at, float tolerance = 0.01f) const {
        const CVector& p = player_->GetPosition();
        return std::fabs(p.x - at.x) < tolerance && std::fabs(p.y - at.y) < tolerance;
    }

    CPlayerPed* player_ = nullptr;
    std::unique_ptr<ScriptTestRuntime> scripts_;
};

TEST_F(AreaTransition, PointListsBecomeDoorAndWalkInPointsByName) {
    DatFile dat;
    DatTriggerGroup doors;
    doors.perimeter = Square(1.0f);
    for (float x : {10.0f, 20.0f, 30.0f}) doors.triggers.push_back(NamedTrigger("DT_Hall", x));
    doors.triggers.push_back(NamedTrigger("SV_Porch", 40.0f));
    doors.triggers.push_back(NamedTrigger("SV_Porch", 50.0f));
    doors.triggers.push_back(NamedTrigger("Other", 60.0f));
    dat.groups.push_back(doors);
    dat.pointLists = {Destination("DT_Hall", 5, {1, 2, 3}, 90.0f), Destination("SV_Porch", 0, {4, 5, 6}, 0.0f),
                      Destination("Other", 0, {0, 0, 0}, 0.0f), Destination("DT_Nowhere", 2, {0, 0, 0}, 0.0f)};
    MountDat(dat);

    // "DT_" links every trigger of its name, "SV_" only the first; a list
    // without a trigger of its name and a plain list give nothing.
    ASSERT_EQ(atm().GetNumTransitionPoints(), 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(atm().GetTransitionPointKind(i), AreaTransitionManager::kDoor);
        EXPECT_EQ(atm().GetTransitionPoint(i).trigger->m_vecPosition.x, 10.0f * float(i + 1));
    }
    EXPECT_EQ(atm().GetTransitionPointKind(3), AreaTransitionManager::kWalkIn);
    EXPECT_EQ(atm().GetTransitionPoint(3).trigger->m_vecPosition.x, 40.0f);
    EXPECT_EQ(atm().GetTeleportAreaCode(atm().GetTransitionPoint(1).trigger), 5);
    EXPECT_EQ(atm().GetTeleportAreaCode(g_TriggerManager.GetTrigger("Other")), -1);

    // Unloading the file rebuilds them: none is left.
    DATManager::UnloadDat(2);
    EXPECT_EQ(atm().GetNumTransitionPoints(), 0);
}

TEST_F(AreaTransition, WorldDataStartedOverLeavesNoPointIntoTheOldPools) {
    DatFile dat;
    DatTriggerGroup doors;
    doors.perimeter = Square(1.0f);
    doors.triggers = {NamedTrigger("SV_Yard", 0.0f), NamedTrigger("DT_Shed", 30.0f)};
    dat.groups.push_back(doors);
    dat.pointLists = {Destination("SV_Yard", 0, {7, 8, 9}, 0.0f), Destination("DT_Shed", 0, {1, 1, 1}, 0.0f)};
    MountDat(dat);
    ASSERT_EQ(atm().GetNumTransitionPoints(), 2);
    atm().SetTransitionTrigger(g_TriggerManager.GetTrigger("DT_Shed"));

    // The pools are freed and made anew while the player stands in the
    // walk-in trigger: nothing of the old triggers is read again.
    DATManager::Init();
    EXPECT_EQ(atm().GetNumTransitionPoints(), 0);
    EXPECT_EQ(atm().GetTransitionTrigger(), nullptr);
    atm().Update();
    EXPECT_FALSE(atm().IsLoading());
    g_UserInputManager.SetInputEnabledFromAreaTransitions(true);
}

TEST_F(AreaTransition, AtMostAHundredTransitionPointsAreKept) {
    DatFile dat;
    DatTriggerGroup doors;
    doors.perimeter = Square(1.0f);
    for (int i = 0; i < 101; ++i) doors.triggers.push_back(NamedTrigger("DT_Many", float(i)));
    dat.groups.push_back(doors);
    dat.pointLists = {Destination("DT_Many", 0, {0, 0, 0}, 0.0f)};
    MountDat(dat);
    ASSERT_EQ(Used(DATManager::ms_pTriggerPool), 102) << "the placeholder and 101 doors";
    EXPECT_EQ(atm().GetNumTransitionPoints(), AreaTransitionManager::kMaxTransitionPoints);
    // The 101st door never fires.
    Trigger* last = g_TriggerManager.GetTrigger(101);
    ASSERT_EQ(last->m_vecPosition.x, 100.0f);
    atm().SetTransitionTrigger(last);
    atm().Update();
    EXPECT_FALSE(atm().IsLoading());
    EXPECT_EQ(atm().GetTeleportAreaCode(last), -1);
}

TEST_F(AreaTransition, DoorIntoAnotherAreaFadesLoadsMovesAndFadesIn) {
    DatFile dat;
    DatTriggerGroup doors;
    doors.perimeter = Square(1.0f);
    doors.triggers = {NamedTrigger("DT_Lab", 0.0f, 5.0f)};
    dat.groups.push_back(doors);
    DatPointList to = Destination("DT_Lab", 4, {200, 300, 10}, 180.0f);
    DatPoint lookAt;
    lookAt.position = {200, 310, 10};
    to.points.push_back(lookAt);
    dat.pointLists = {to};
    MountDat(dat);

    atm().SetTransitionTrigger(g_TriggerManager.GetTrigger("DT_Lab"));
    EXPECT_FALSE(g_UserInputManager.IsInputEnabled()) << "a door switches input off at once";
    const int resets = standins::CameraResets();
    atm().Update();
    EXPECT_EQ(atm().GetState(), AreaTransitionManager::STATE_START_FADE);
    EXPECT_GT(BlockedRendering::getInstance().getBlockCount(), 0);
    // The player's own flags: no damage, no hit reaction, no ped in his way.
    EXPECT_TRUE(player_->m_PedFlags.Get(kPedFlagInvulnerable));
    EXPECT_TRUE(player_->m_PedFlags.Get(kPedFlagHitsDisabled));
    EXPECT_FALSE(player_->m_PedFlags.Get(kPedFlagCollidesWithPeds));
    EXPECT_EQ(CGame::currArea, 0) << "the area changes only once the screen is black";
    const int frames = RunUntilIdle();
    // 14 frames before the fade, then one to settle.
    EXPECT_GE(frames, 15);
    EXPECT_EQ(CGame::currArea, 4);
    EXPECT_TRUE(PlayerNear({200, 300, 0}));
    EXPECT_NEAR(player_->GetHeading(), 90.0f * 3.14159265f / 180.0f, 1e-4f);
    EXPECT_EQ(player_->GetPosition().z, 11.5f) << "no ground under it: 1.5 above the point";
    EXPECT_TRUE(player_->m_bNoDamageOnNextFall);
    EXPECT_FALSE(player_->m_PedFlags.Get(kPedFlagInvulnerable));
    EXPECT_FALSE(player_->m_PedFlags.Get(kPedFlagHitsDisabled));
    EXPECT_TRUE(player_->m_PedFlags.Get(kPedFlagCollidesWithPeds));
    EXPECT_GT(standins::CameraResets(), resets) << "the active camera put behind the player";
    EXPECT_TRUE(standins::LastCameraResetHasDirection());
    EXPECT_LT(standins::LastCameraResetDirection().y, 0.0f) << "looking from the look-at point's side";
    EXPECT_EQ(FadeStatusOnceSettled(), 0);
    EXPECT_TRUE(g_UserInputManager.IsInputEnabled());
    EXPECT_EQ(BlockedRendering::getInstance().getBlockCount(), 0);
    EXPECT_EQ(atm().GetTransitionTrigger(), nullptr);
    EXPECT_FALSE(atm().m_bLoading);
}

TEST_F(AreaTransition, WayBackIsStoredForAreasWithSeveralEntriesAndCanBeCancelled) {
    DatFile dat;
    DatTriggerGroup doors;
    doors.perimeter = Square(1.0f);
    doors.triggers = {NamedTrigger("DT_Shop", 0.0f, 5.0f), NamedTrigger("DT_ShopOut", 500.0f, 500.0f)};
    doors.triggers[1].area = 26;
    dat.groups.push_back(doors);
    dat.pointLists = {Destination("DT_Shop", 26, {500, 505, 0}, 0.0f),
                      Destination("DT_ShopOut", 0, {-50, -50, 0}, 0.0f)};
    MountDat(dat);
    player_->SetPosition(0.0f, 3.0f, 0.0f);
    player_->SetPedHeading(0.0f);  // facing +y, toward the door

    atm().SetTransitionTrigger(g_TriggerManager.GetTrigger("DT_Shop"));
    ASSERT_GT(RunUntilIdle(), 0);
    ASSERT_EQ(CGame::currArea, 26);
    ASSERT_TRUE(atm().IsStoredTransitionValid());
    const CTransitionLocationData& back = atm().GetStoredTransition();
    EXPECT_EQ(static_cast<int>(back.m_Area), 0);
    EXPECT_NEAR(back.m_vecPosition.y, 0.5f, 1e-4f) << "2.5 behind the player";
    EXPECT_NEAR(back.m_fHeading, -3.14159265f, 1e-4f);

    // The shop's own way out is ignored: the stored way back is taken and
    // used up.
    atm().SetTransitionTrigger(g_TriggerManager.GetTrigger("DT_ShopOut"));
    ASSERT_GT(RunUntilIdle(), 0);
    EXPECT_EQ(CGame::currArea, 0);
    EXPECT_TRUE(PlayerNear({0.0f, 0.5f, 0}));
    EXPECT_FALSE(atm().IsStoredTransitionValid());

    // Cancelled, the door's own destination applies again.
    atm().SetTransitionTrigger(g_TriggerManager.GetTrigger("DT_Shop"));
    ASSERT_GT(RunUntilIdle(), 0);
    ASSERT_TRUE(atm().IsStoredTransitionValid());
    atm().CancelStoredTransition();
    atm().SetTransitionTrigger(g_TriggerManager.GetTrigger("DT_ShopOut"));
    ASSERT_GT(RunUntilIdle(), 0);
    EXPECT_TRUE(PlayerNear({-50, -50, 0}));
}

TEST_F(AreaTransition, WalkInPointFiresWhileThePlayerStandsInIt) {
    DatFile dat;
    DatTriggerGroup pads;
    pads.perimeter = Square(2.0f, 3.0f, 1.0f);
    pads.triggers = {NamedTrigger("SV_Ramp", 10.0f, 10.0f)};
    dat.groups.push_back(pads);
    dat.pointLists = {Destination("SV_Ramp", 0, {10.5f, 10.5f, 0}, 90.0f)};
    MountDat(dat);
    atm().Update();
    EXPECT_FALSE(atm().IsLoading()) << "outside the trigger nothing fires";

    // Into the same area with no script: no fade, one frame.
    player_->SetPosition(10.0f, 10.0f, 0.5f);
    EXPECT_EQ(RunUntilIdle(), 1);
    EXPECT_TRUE(PlayerNear({10.5f, 10.5f, 0}));
    EXPECT_EQ(FadeStatusOnceSettled(), 0);
    // The destination lies inside the trigger, so it fires again in the
    // next frame, once.
    player_->SetPosition(10.2f, 10.2f, 0.5f);
    atm().Update();
    EXPECT_EQ(atm().GetState(), AreaTransitionManager::STATE_IDLE);
    EXPECT_TRUE(PlayerNear({10.5f, 10.5f, 0}));
    EXPECT_EQ(atm().GetTargetPosition().x, 10.5f);
    EXPECT_EQ(atm().GetPositionBeforeMove().x, 10.2f);
}

// A shop's walk-in door locked (its door record, the trigger having no
// prop) keeps the player outside; unlocked, the same step takes him in.
TEST_F(AreaTransition, ALockedWalkInDoorKeepsThePlayerOut) {
    DatFile dat;
    DatTriggerGroup pads;
    pads.perimeter = Square(2.0f, 3.0f, 1.0f);
    pads.triggers = {NamedTrigger("SV_Shop", 10.0f, 10.0f)};
    dat.groups.push_back(pads);
    dat.pointLists = {Destination("SV_Shop", 0, {30.0f, 30.0f, 0}, 90.0f)};
    MountDat(dat);
    Trigger* door = g_TriggerManager.GetTrigger("SV_Shop");
    ASSERT_NE(door, nullptr);
    door->SetDoorLocked(true);
    player_->SetPosition(10.0f, 10.0f, 0.5f);
    atm().Update();
    EXPECT_EQ(atm().GetState(), AreaTransitionManager::STATE_IDLE);
    EXPECT_TRUE(PlayerNear({10.0f, 10.0f, 0.5f})) << "shut: he stays on the step";
    door->SetDoorLocked(false);
    EXPECT_EQ(RunUntilIdle(), 1);
    EXPECT_TRUE(PlayerNear({30.0f, 30.0f, 0}));
    Doors::Init();
}

TEST_F(AreaTransition, MovesAskedForDuringATransitionAreIgnored) {
    atm().PlayerSetPos({100, 100, 0}, 0.0f, VisibleAreaEnum(5));
    EXPECT_TRUE(atm().IsLoading()) << "pending counts as loading";
    atm().PlayerSetPos({-100, -100, 0}, 0.0f, VisibleAreaEnum(2));
    atm().Update();
    atm().PlayerSetPos({-100, -100, 0});
    ASSERT_GT(RunUntilIdle(), 0);
    EXPECT_EQ(CGame::currArea, 5);
    EXPECT_TRUE(PlayerNear({100, 100, 0}));
    // Once idle, a move is taken again.
    atm().PlayerSetPos({-100, -100, 0});
    ASSERT_GT(RunUntilIdle(), 0);
    EXPECT_TRUE(PlayerNear({-100, -100, 0}));
    EXPECT_EQ(CGame::currArea, 5);
}

TEST_F(AreaTransition, AreaScriptsAreSwappedAndWaitedFor) {
    NArea::CAreaRegistry::SetScriptForArea(5, "Areas/Principal.lua");
    atm().PlayerSetPos({100, 100, 0}, 0.0f, VisibleAreaEnum(5));
    Frames(120);  // past the fade out
    EXPECT_EQ(atm().GetState(), AreaTransitionManager::STATE_WAIT_AREA_SCRIPT);
    EXPECT_NE(ScriptManager::GetScriptByName("areas\\principal.LUA"), nullptr);
    EXPECT_EQ(CGame::currArea, 0);
    atm().SignalAreaReady();
    EXPECT_GT(RunUntilIdle(), 0);
    EXPECT_EQ(CGame::currArea, 5);

    // Moving within the area while its script runs skips the fade and the
    // script swap.
    g_CameraManager.SetScreenFade(0.0f, 0, false);
    atm().PlayerSetPos({110, 100, 0});
    EXPECT_EQ(RunUntilIdle(), 1);
    EXPECT_TRUE(PlayerNear({110, 100, 0}));
    EXPECT_NE(ScriptManager::GetScriptByName("Areas/Principal.lua"), nullptr);
}

TEST_F(AreaTransition, SilentAreaScriptTimesOutAndTheAreaLoadsWithoutIt) {
    NArea::CAreaRegistry::SetScriptForArea(5, "Areas/Silent.lua");
    atm().PlayerSetPos({100, 100, 0}, 0.0f, VisibleAreaEnum(5));
    Frames(120);  // past the fade out
    ASSERT_EQ(atm().GetState(), AreaTransitionManager::STATE_WAIT_AREA_SCRIPT);
    // Frames alone do not end the wait; real time does.
    for (int i = 0; i < 100; ++i) atm().Update();
    EXPECT_EQ(atm().GetState(), AreaTransitionManager::STATE_WAIT_AREA_SCRIPT);
    EXPECT_GT(BlockedRendering::getInstance().getBlockCount(), 0);
    sFakeNow += OSMillisecondsToTicks(AreaTransitionManager::kAreaScriptReadyTimeoutMs - 1);
    atm().Update();
    EXPECT_EQ(atm().GetState(), AreaTransitionManager::STATE_WAIT_AREA_SCRIPT);

    sFakeNow += OSMillisecondsToTicks(1);
    testing::internal::CaptureStdout();
    const int frames = RunUntilIdle();
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_GT(frames, 0);
    EXPECT_EQ(CGame::currArea, 5);
    EXPECT_TRUE(PlayerNear({100, 100, 0}));
    EXPECT_EQ(BlockedRendering::getInstance().getBlockCount(), 0);
    EXPECT_NE(said.find("Areas/Silent.lua"), std::string::npos) << said;
    EXPECT_NE(said.find("Principal"), std::string::npos) << said;
    EXPECT_NE(said.find("without it"), std::string::npos) << said;
}

TEST_F(AreaTransition, DisabledCameraControlSkipsBothFades) {
    atm().SetCameraControlDisabled(true);
    atm().PlayerSetPos({100, 100, 0}, 0.0f, VisibleAreaEnum(2));
    atm().Update();
    EXPECT_EQ(atm().GetState(), AreaTransitionManager::STATE_IDLE);
    EXPECT_EQ(CGame::currArea, 2);
    EXPECT_EQ(g_CameraManager.GetScreenFadeStatus(), 0) << "never faded out or in";
    EXPECT_TRUE(g_UserInputManager.IsInputEnabled());
}

TEST_F(AreaTransition, DisabledTransitionsDoNotStep) {
    atm().SetTransitionsEnabled(false);
    atm().PlayerSetPos({100, 100, 0}, 0.0f, VisibleAreaEnum(2));
    for (int i = 0; i < 50; ++i) atm().Update();
    EXPECT_EQ(CGame::currArea, 0);
    atm().SetTransitionsEnabled(true);
    EXPECT_GT(RunUntilIdle(), 0);
    EXPECT_EQ(CGame::currArea, 2);
}

TEST_F(AreaTransition, PlayerSetPosSimpleMovesAtOnce) {
    player_->m_pGrappleTarget = player_;
    CWorld::Player.m_ButtonLock = 1;
    atm().PlayerSetPosSimple({30, 40, 2}, 1.0f);
    EXPECT_FALSE(atm().IsLoading());
    EXPECT_TRUE(PlayerNear({30, 40, 0}));
    EXPECT_NEAR(player_->GetHeading(), 1.0f, 1e-5f);
    EXPECT_EQ(player_->m_pGrappleTarget, nullptr);
    EXPECT_EQ(CWorld::Player.m_ButtonLock, 0);
    EXPECT_EQ(standins::DesiredCameraType(), 1);
    EXPECT_EQ(atm().GetPositionBeforeMove().x, 0.0f);
}

TEST_F(AreaTransition, VehicleIsLeftBehindOutsideTheMainMap) {
    CGame::currArea = 2;
    CVehicle* bike = new CAutomobile();
    bike->m_vehicleType = VEHICLE_TYPE_BIKE;
    bike->SetPosition(0.0f, 0.0f, 0.0f);
    CWorld::Add(bike);
    bike->m_seatList.SetDriver(player_);
    player_->m_pMyVehicle = bike;
    player_->SetPedHeading(0.0f);
    // Its layer-0 animation, part-way through, starts again.
    AM_Hierarchy skeleton;
    animtest::TwoClipHierarchy(skeleton);
    AM_Model model;
    model.m_pHierarchy = &skeleton;
    AM_RenObj body;
    body.m_pModel = &model;
    ASSERT_EQ(RV_AnimationManager::gAnimationManager.PlayAnimExclusive(&body, 1, nullptr, 0, 0.5f, 0.0f), 0);
    ASSERT_EQ(RV_AnimationManager::gAnimationManager.SetAnimTime(&body, nullptr, 0, 1.5f), 0);
    bike->m_pAnimInstance = &body;
    atm().MoveThePlayer({50, 50, 0}, 0.0f);
    bike->m_pAnimInstance = nullptr;
    ASSERT_NE(body.m_apAnimTracks[0], nullptr);
    EXPECT_FLOAT_EQ(body.m_apAnimTracks[0]->GetAnimTime(0), 0.0f);
    EXPECT_EQ(body.m_apAnimTracks[0]->GetAnimIndex(0), 1);
    EXPECT_FLOAT_EQ(body.m_apAnimTracks[0]->m_aTrackers[0].m_fRate, 1.0f);
    EXPECT_EQ(player_->m_pMyVehicle, nullptr);
    EXPECT_EQ(bike->m_seatList.GetOccupant(0), nullptr);
    EXPECT_NEAR(bike->GetPosition().y, -3.0f, 1e-4f) << "3 behind the player";
    EXPECT_TRUE(PlayerNear({50, 50, 0}));
    CWorld::Remove(bike);
    delete bike;
}

TEST_F(AreaTransition, AreaPickupsComeFromTheCurrentAreasPointLists) {
    DatFile dat;
    DatPointList here = Destination("Loot", 0, {1, 1, 0}, 0.0f);
    here.points[0].pickup = "";
    dat.pointLists = {here};
    MountDat(dat);
    // A list point gets a pickup only with a pickup model; none of these
    // has one, so nothing is placed and the list stays empty.
    const int before = standins::PlacedPickups();
    atm().AreaPickupLoad();
    EXPECT_EQ(standins::PlacedPickups(), before);
    EXPECT_TRUE(atm().GetAreaPickups().IsEmpty());
    // With a model the point of the current area places one.
    PointList* list = g_PointListManager.GetPointList("Loot");
    ASSERT_NE(list, nullptr);
    list->Begin()->m_nPickupModel = 321;
    atm().AreaPickupLoad();
    ASSERT_EQ(atm().GetAreaPickups().GetSize(), 1u);
    EXPECT_EQ(standins::LastPlacedPickupModel(), 321);
    CGame::currArea = 3;
    atm().AreaPickupLoad();
    EXPECT_TRUE(atm().GetAreaPickups().IsEmpty()) << "another area's lists give none";
}

}  // namespace
