// The sample mission started as a player starts it: standing in its button
// trigger on the town square and pressing the button. The screen fades,
// the mission's script runs and passes it, and the clock moves on to the
// mission's exit time; the square is drawn before and after.
#include <gtest/gtest.h>

#include <string>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/input/Pads.h"
#include "formats/AnimFiles.h"
#include "game/anim/AnimationManager.h"
#include "game/areas/PointListManager.h"
#include "game/camera/CameraManager.h"
#include "game/hud/Font.h"
#include "game/hud/HUDText.h"
#include "game/missions/MissionMgr.h"
#include "game/missions/MissionScripts.h"
#include "game/peds/PlayerPed.h"
#include "game/progress/Clock.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "game/world/World.h"
#include "support/PadPress.h"
#include "support/TestSupport.h"
#include "SampleMissionScene.h"

namespace {

// The trigger's mark (point list "TestRunStart") and a view of it from the
// square's west side.
const CVector kTestRunMark(-76.5f, -390.5f, 0.2f);
const CVector kSquareEye(-66.0f, -384.0f, 4.0f);

class SampleMissionButton : public SampleMissionScene {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartScene(CVector(kTestRunMark.x + 0.5f, kTestRunMark.y, kTestRunMark.z)));
        CIplStore::LoadIpls(kTestRunMark, false);
        CStreaming::LoadAllRequestedModels(false);
        padpress::ReleasePad0();
    }
    void TearDown() override { EndScene(); }
    // One game frame of 33 ms; with press, the button goes down in it.
    void Frame(bool press = false) { SampleMissionScene::Frame(press ? "Z" : nullptr); }

    // The town's world data, as a script loads it, and the mission offered
    // with the player standing in its trigger.
    void Offer(int* mission) {
        DATManager::LoadDat("town.dat", 0);
        DATManager::InitAfterLoad();
        ASSERT_NE(g_PointListManager.GetPointList("TestRunStart"), nullptr);
        g_MissionMgr.Init("MissionBank", "Act/Missions.act");
        ASSERT_TRUE(g_MissionMgr.IsInitialised());
        *mission = g_MissionMgr.FindMission("TestRun");
        ASSERT_GE(*mission, 0);
        Clock::ms_nGameClockHours = 11;
        Clock::ms_nGameClockMinutes = 45;
        // The main script's first frame puts the player at the town's
        // start; he is brought back to the mark. Its loads round the start
        // are held off, so the street stays as SetUp loaded it whatever the
        // tests before left in the collision store.
        CStreaming::ms_disableStreaming = true;
        Frame();
        CStreaming::ms_disableStreaming = false;
        m_player->SetPosition(kTestRunMark.x + 0.5f, kTestRunMark.y, kTestRunMark.z);
        Frame();
        ASSERT_NE(g_MissionMgr.FindMissionInstSlot(*mission), -1) << "offered";
    }
};

TEST_F(SampleMissionButton, PressingInTheTriggerFadesRunsAndPassesTheMission) {
    // Offered, showing its trigger; standing in it without pressing starts nothing.
    int mission = -1;
    ASSERT_NO_FATAL_FAILURE(Offer(&mission));
    EXPECT_EQ(g_MissionMgr.GetRadarIconForActiveMission(mission), 2);
    EXPECT_FALSE(g_MissionMgr.IsMissionRunning(mission));
    Look(kSquareEye, kTestRunMark);
    DrawFrame("mission_at_trigger");
    ExpectStoredPicture("mission_at_trigger");

    Frame(true);
    CMissionRunInst& prim = g_MissionMgr.PrimInst();
    ASSERT_TRUE(g_MissionMgr.IsMissionRunning(mission)) << "the press started it";
    EXPECT_EQ(prim.GetState(), CMissionRunInst::kFadingOut);
    EXPECT_EQ(g_CameraManager.m_FadeTarget, CameraManager::FADE_COVERED) << "the screen fades out";
    bool sawScript = false;
    for (int frame = 0; frame < 200 && prim.GetState() != CMissionRunInst::kIdle; ++frame) {
        Frame();
        if (prim.GetState() == CMissionRunInst::kRunning) {
            LuaScript* script = ScriptManager::GetScriptByName("TestRun.lua");
            sawScript |= script != nullptr && script->IsThreadAlive("main");
        }
    }
    EXPECT_TRUE(sawScript) << "the mission's script ran";
    EXPECT_EQ(prim.GetState(), CMissionRunInst::kIdle);
    EXPECT_EQ(g_MissionMgr.State(mission).m_nSuccesses, 1) << "the script passed it";
    EXPECT_EQ(Clock::ms_nGameClockHours, 9) << "the hour after the morning the main script sets";
    EXPECT_EQ(Clock::ms_nGameClockMinutes, 0);
    EXPECT_EQ(g_CameraManager.m_FadeTarget, CameraManager::FADE_CLEAR) << "the screen is back";
    Look(kSquareEye, kTestRunMark);
    DrawFrame("mission_after_pass");
    ExpectStoredPicture("mission_after_pass");
}

// Standing on the mark the player is told how to start the mission; a
// few steps away he is not.
TEST_F(SampleMissionButton, TheMarksHelpTextShowsOnlyInTheTrigger) {
    int mission = -1;
    ASSERT_NO_FATAL_FAILURE(Offer(&mission));
    HUDText& text = CutsceneSubtitleText();
    text.Clear();
    Frame();
    EXPECT_EQ(text.GetString(TextDisplayStyleEnum::HELP), "MSN_TESTRUN_HELP") << "on the mark";

    text.Clear();
    m_player->SetPosition(kTestRunMark.x + 3.0f, kTestRunMark.y, kTestRunMark.z);
    Frame();
    EXPECT_EQ(text.GetString(TextDisplayStyleEnum::HELP), "") << "off it";
    EXPECT_FALSE(g_MissionMgr.IsMissionRunning(mission));
    text.Clear();
}

}  // namespace
