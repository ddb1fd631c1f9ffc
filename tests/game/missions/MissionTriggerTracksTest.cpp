// The trigger and door-lock tracks of an offered mission, played from a
// compiled tree on the mission context: when the button trigger starts its
// mission (vehicles near, entry fee), how a hidden mission loses its marker
// icon and door blip, and the door lock's restore.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInputManager.h"
#include "game/actiontree/conditions/WorldConditions.h"
#include "game/actiontree/tracks/MissionTriggerTracks.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/hud/radar/HUDRadar.h"
#include "game/missions/MissionMgr.h"
#include "game/peds/PlayerPed.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/visuals/3dMarkers.h"
#include "game/weapons/Doors.h"
#include "game/world/WorldDataFixture.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"
#include "support/MissionTestSupport.h"
#include "support/PadPress.h"
#include "support/TestSupport.h"
#include "support/WorldTestSupport.h"
#include "game/missions/MissionTreeText.h"
#include "writers/actiontree/CatText.h"

namespace {

constexpr float kMillX = 10.0f, kMillY = 20.0f, kMillZ = 3.0f;

class MissionTriggerTracks : public WorldDataTest {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        EnsureRegistries();
        formats::DatFile dat;
        formats::DatPointList mill;
        mill.name = "PL_REEDMILL";
        formats::DatPoint p;
        p.position = {kMillX, kMillY, kMillZ};
        mill.points = {p};
        dat.pointLists = {mill};
        formats::DatTriggerGroup doorGroup;
        doorGroup.perimeter.height = 3.0f;
        doorGroup.perimeter.depth = 1.0f;
        doorGroup.perimeter.corners = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
        formats::DatTrigger millDoor;
        millDoor.name = "DT_MILLDOOR";
        millDoor.position = {kMillX, kMillY + 4.0f, kMillZ};
        doorGroup.triggers = {millDoor};
        dat.groups = {doorGroup};
        Mount({{"m.dat", formats::BuildDatText(dat)}});
        ASSERT_EQ(Load("m.dat"), "");
        UseMissions("");
        player_ = new CPlayerPed;
        player_->SetPosition(CVector(kMillX + 0.5f, kMillY, kMillZ));
        CWorld::Player.m_pPed = player_;
        ReleasePad();
        trace::Enable(true);
        trace::Clear();
    }
    void TearDown() override {
        trace::Enable(false);
        controller_.Kill();
        tree_.reset();
        // The markers the tracks placed, and the blips they keep.
        C3dMarkers::Shutdown();
        for (CVehicle* v : vehicles_) delete v;
        vehicles_.clear();
        CWorld::Player.m_pPed = nullptr;
        delete player_;
        g_MissionMgr.SetUpdatingActiveInst(nullptr);
        g_MissionMgr.MissionContext().m_pController = nullptr;
        missions_.reset();
        g_MissionMgr.m_bLaunched = false;
        g_AreaTransitionManager->SetTransitionTrigger(nullptr);
        g_UserInputManager.SetInputEnabledFromAreaTransitions(true);
        remote::ResetHost();
        WorldDataTest::TearDown();
    }
    // The table: "TestRun" (with these fields) offered in a slot, and
    // "Lantern".
    void UseMissions(const std::string& fields) {
        missions_ = std::make_unique<missiontest::MissionTable>(
            std::vector<missiontest::MissionEntry>{{"TestRun", fields, ""}, {"Lantern", "", ""}});
        g_MissionMgr.UpdateActivations(true);
        const int slot = g_MissionMgr.FindMissionInstSlot(0);
        ASSERT_GE(slot, 0);
        slot_ = &g_MissionMgr.ActiveInst(slot);
    }
    // A fresh primary instance, as before any start.
    static void ClearRun() {
        g_MissionMgr.PrimInst().Init();
        g_MissionMgr.m_bLaunched = false;
    }
    static int PrimaryMission() { return g_MissionMgr.PrimInst().m_nMission; }
    // Plays the node "Active" of a tree holding the given track lines (the
    // track to play has the id "t") on the mission context.
    void Play(const std::string& tracks) {
        const std::string text = tracks + "bank Missions {\n  playable Active play t\n}\n";
        std::string error;
        tree_ = LoadMissionTreeText(text, "Missions.cat", &error);
        ASSERT_TRUE(tree_) << error;
        ActionContext& context = g_MissionMgr.MissionContext();
        context.m_pController = &controller_;
        controller_.SetContext(&context);
        controller_.Play(ActionNode::Find("./Active", tree_.get()));
    }
    template <class X>
    X* Running() {
        for (int i = 0; Track* t = controller_.GetRunningTrack(i); ++i)
            if (typeid(*t) == typeid(X)) return static_cast<X*>(t);
        return nullptr;
    }
    // One frame; with press, the button goes down on pad 0 in it.
    void Frame(bool press = false) {
        if (press) {
            ASSERT_NO_FATAL_FAILURE(padpress::PressOnPad0(pad_, "Z"));
        }
        trace::Clear();
        // Updated as the manager updates its slot's controllers.
        g_MissionMgr.SetUpdatingActiveInst(slot_);
        controller_.Update(0.02f);
        g_MissionMgr.SetUpdatingActiveInst(nullptr);
        if (press) ReleasePad();
    }
    static void ReleasePad() { padpress::ReleasePad0(); }
    static bool Traced(const std::vector<std::string>& entries, const std::string& prefix) {
        return std::any_of(entries.begin(), entries.end(),
                           [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
    }
    CVehicle* VehicleAt(int kind, float dx) {
        CVehicle* v = new CAutomobile();
        v->m_vehicleType = static_cast<VehicleType>(kind);
        v->SetPosition(player_->GetPosition() + CVector(dx, 0.0f, 0.0f));
        vehicles_.push_back(v);
        return v;
    }

    CPlayerPed* player_ = nullptr;
    std::unique_ptr<missiontest::MissionTable> missions_;
    CMissionActiveInst* slot_ = nullptr;
    std::unique_ptr<ActionNodeBankWithCompressedData> tree_;
    ActionController controller_;
    std::vector<CVehicle*> vehicles_;
    remote::ScriptPlayer pad_;
};

const char* const kButton = "track t MissionButtonTrigger s32 8 1 m_PointList PL_REEDMILL m_fRadius 2.0 "
                            "m_bShowBlip 1 m_nRadarIcon 7\n";

TEST_F(MissionTriggerTracks, ButtonStartsOnlyOnFootWithNoVehicleClose) {
    const struct {
        const char* name;
        int kind;    // -1 no vehicle
        float away;  // from the player
        bool starts;
    } cases[] = {
        {"alone", -1, 0.0f, true},
        {"car within 3.01", 0, 3.0f, false},
        {"car just past it", 0, 3.05f, true},
        {"bike within 2.01", 1, 2.0f, false},
        {"bike past it", 1, 2.05f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRun();
        if (c.kind >= 0) VehicleAt(c.kind, c.away);
        Play(kButton);
        Frame(true);
        ASSERT_NE(Running<CMissionButtonTriggerTrack>(), nullptr);
        EXPECT_EQ(PrimaryMission(), c.starts ? 0 : -1);
        EXPECT_EQ(g_MissionMgr.m_bLaunched, c.starts);
        ConditionCanLaunchMission launched;
        EXPECT_EQ(launched.Match(nullptr), c.starts);
        g_MissionMgr.Update();
        EXPECT_FALSE(launched.Match(nullptr)) << "the next update clears it";
        controller_.Kill();
        for (CVehicle* v : vehicles_) delete v;
        vehicles_.clear();
    }
    // Nor while the scripts hold the player's input.
    ClearRun();
    g_UserInputManager.SetInputEnabledFromScripts(false);
    Play(kButton);
    Frame(true);
    g_UserInputManager.SetInputEnabledFromScripts(true);
    EXPECT_EQ(PrimaryMission(), -1);
    controller_.Kill();

    // Sitting in a vehicle is no better than standing by one.
    ClearRun();
    CVehicle* bike = VehicleAt(1, 50.0f);
    player_->m_pMyVehicle = bike;
    player_->m_bInVehicle = true;
    Play(kButton);
    Frame(true);
    player_->m_pMyVehicle = nullptr;
    EXPECT_EQ(PrimaryMission(), -1);
}

TEST_F(MissionTriggerTracks, HelpShowsOnlyWhereTheButtonWouldStart) {
    Play("track t MissionButtonTrigger s32 8 1 m_PointList PL_REEDMILL m_fRadius 2.0 m_HelpText MSN_MILL_HELP\n");
    Frame();
    EXPECT_TRUE(Traced(trace::Take(), "DrawHelpText(MSN_MILL_HELP, 1.0"));
    VehicleAt(0, 1.0f);
    Frame();
    EXPECT_FALSE(Traced(trace::Take(), "DrawHelpText"));
}

TEST_F(MissionTriggerTracks, EntryFeeMustBeCarried) {
    UseMissions("m_bEntryFee 1 m_nEntryFee 500 m_NoMoneyText \"MSN_SHORTCOIN\"");
    player_->m_nMoneyCents = 499;
    Play(kButton);
    Frame(true);
    EXPECT_TRUE(Traced(trace::Take(), "CHud::SetSmallTextMessage(MSN_SHORTCOIN, 2.0"));
    EXPECT_EQ(PrimaryMission(), -1);
    // Carrying it is enough: the trigger does not take it.
    player_->m_nMoneyCents = 500;
    Frame(true);
    EXPECT_EQ(PrimaryMission(), 0);
    EXPECT_EQ(player_->m_nMoneyCents, 500u);
}

TEST_F(MissionTriggerTracks, ButtonWithoutItsPointListDoesNotBeginAndNoPressOutsideTheBox) {
    Play("track t MissionButtonTrigger s32 8 1 m_PointList PL_NOWHERE\n");
    Frame();
    EXPECT_EQ(Running<CMissionButtonTriggerTrack>(), nullptr);
    controller_.Kill();

    player_->SetPosition(CVector(kMillX + 2.5f, kMillY, kMillZ));
    Play(kButton);
    Frame(true);
    EXPECT_EQ(PrimaryMission(), -1);
}

TEST_F(MissionTriggerTracks, HiddenMissionShowsNoIconOrDoorBlip) {
    // The button trigger's marker carries the radar icon unless the player
    // hid the mission: with it the mission has its blip on the radar, the
    // one the tasks display flashes. (The icon once went in as the blip's
    // type, and no mission's button ever had a blip.)
    Play(kButton);
    Frame();
    EXPECT_TRUE(Traced(trace::Take(), "C3dMarkers::PlaceMarker(1, 10.000000, 20.000000, 3.000000, 2.000000, 5)"));
    const int blip = HUDRadar::GetAssociatedBlipForMission(0);
    ASSERT_GE(blip, 0) << "the mission's blip";
    const RadarBlip* shown = HUDRadar::Blip(blip);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->icon, 7);
    EXPECT_EQ(shown->type, BlipTypeEnum::COORD_MISSION);
    g_MissionMgr.State(0).Set(CMissionState::kHiddenByPlayer, true);
    Frame();
    trace::Take();
    EXPECT_EQ(HUDRadar::GetAssociatedBlipForMission(0), -1) << "a hidden mission has no blip";
    controller_.Kill();

    g_MissionMgr.State(0).Set(CMissionState::kHiddenByPlayer, false);
    Play("track t MissionDoorTriggerTrack s32 8 1 m_DoorName DT_MILLDOOR m_bShowBlip 1 m_nRadarIcon 4 "
         "m_PointListName PL_REEDMILL\n");
    Frame();
    auto* door = Running<CMissionDoorTriggerTrack>();
    ASSERT_NE(door, nullptr);
    EXPECT_GE(door->m_nBlip, 0);
    g_MissionMgr.State(0).Set(CMissionState::kHiddenByPlayer, true);
    trace::Take();
    Frame();
    EXPECT_EQ(door->m_nBlip, -1);
    g_MissionMgr.State(0).Set(CMissionState::kHiddenByPlayer, false);
    Frame();
    EXPECT_GE(door->m_nBlip, 0);
    // Shown again, the blip is made anew.
    EXPECT_TRUE(Traced(trace::Take(), "HUDRadar::SetCoordBlipWithSprite("));
}

TEST_F(MissionTriggerTracks, GoingThroughTheNamedDoorStartsTheMissionOnFoot) {
    Trigger* millDoor = g_TriggerManager.GetTrigger("DT_MILLDOOR");
    ASSERT_NE(millDoor, nullptr);
    Play("track t MissionDoorTriggerTrack s32 8 1 m_DoorName DT_MILLDOOR m_PointListName PL_REEDMILL\n");
    Frame();
    // Another door, then this one from a vehicle: nothing starts.
    Trigger other;
    other.m_nNameHash = HashUCstring("DT_OTHERDOOR");
    g_AreaTransitionManager->SetTransitionTrigger(&other);
    Frame();
    EXPECT_EQ(g_AreaTransitionManager->GetTransitionTrigger(), &other);
    g_AreaTransitionManager->SetTransitionTrigger(millDoor);
    CVehicle* bike = VehicleAt(1, 0.0f);
    player_->m_pMyVehicle = bike;
    player_->m_bInVehicle = true;
    Frame();
    player_->m_pMyVehicle = nullptr;
    EXPECT_EQ(PrimaryMission(), -1);
    // On foot the transition is taken over by the mission's start.
    Frame();
    EXPECT_EQ(g_AreaTransitionManager->GetTransitionTrigger(), nullptr);
    EXPECT_EQ(PrimaryMission(), 0);
}

TEST_F(MissionTriggerTracks, DoorLockRestoresOnlyWhenAsked) {
    const uint32_t door = HashUCstring("DT_BOATHOUSE");
    for (bool restore : {true, false}) {
        SCOPED_TRACE(restore);
        Doors::Init();
        Play(std::string("track t MissionDoorLockTrack s32 8 1 m_DoorName DT_BOATHOUSE m_bLocked 1 m_bRestoreAtEnd ") +
             (restore ? "1\n" : "0\n"));
        Frame();
        EXPECT_TRUE(Doors::GetInstance().GetLocked(door));
        controller_.Stop();
        EXPECT_EQ(Doors::GetInstance().GetLocked(door), !restore);
    }
}

TEST_F(MissionTriggerTracks, TrackOutsideTheMissionContextHasNoMission) {
    ActionContext other;
    EXPECT_EQ(MissionTrackMission(&other), -1);
    EXPECT_EQ(MissionTrackMission(nullptr), -1);
    // The manager's context names the slot only while that slot updates.
    EXPECT_EQ(MissionTrackMission(&g_MissionMgr.MissionContext()), -1);
    g_MissionMgr.SetUpdatingActiveInst(slot_);
    EXPECT_EQ(MissionTrackMission(&g_MissionMgr.MissionContext()), 0);
    g_MissionMgr.SetUpdatingActiveInst(nullptr);
}

}  // namespace
