// The tournament's photo game "MGPhotography2P" on the sample disc: hidden,
// started as the game choice starts it, its script makes the photography
// lesson current at the first location and starts it with its own clock;
// when the lesson is over, its end gives the match's result and the
// mission passes. (The fixture has no camera update: the script camera's
// views are not looked at here.)
#include <gtest/gtest.h>

#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionNode.h"
#include "game/camera/CameraManager.h"
#include "game/minigames/MinigameLinks.h"
#include "game/minigames/classes/ClassPhotography2P.h"
#include "game/missions/MissionMgr.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "SampleMissionScripts.h"
#include "SampleTreesSetup.h"

namespace {

class PhotoMatch : public IMinigameLinks {
public:
    void MatchWon(int player) override { results.push_back(player); }
    void MatchWonByBoth() override { results.push_back(2); }
    std::vector<int> results;
};

class PhotographyMission : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(sample_disc::StartWithTrees(&m_levelTextures));
        sample_disc::StartMissionScripts();
        SetMinigameLinks(&links);
        CTimer::m_UserPause = false;
    }
    void TearDown() override {
        Minigame::Destroy(false);
        SetMinigameLinks(nullptr);
        sample_disc::EndMissionScripts();
        sample_disc::Unmount(m_levelTextures);
        ActionNode::Shutdown();
        ActionContext::Init();
        CTimer::m_UserPause = false;
    }
    void Frame() {
        CTimer::m_snTimeInMilliseconds += 33;
        CTimer::ms_fTimeStep = 33.0f / 20.0f;
        ScriptManager::Update();
        g_MissionMgr.Update();
        g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget;
    }
    CTexDictionary* m_levelTextures = nullptr;
    PhotoMatch links;
};

TEST_F(PhotographyMission, TheGameChoiceStartsTheLessonAndItsEndPassesTheMission) {
    g_MissionMgr.Init("MissionBank", "Act/Missions.act");
    ASSERT_TRUE(g_MissionMgr.IsInitialised());
    const int game = g_MissionMgr.FindMission("MGPhotography2P");
    ASSERT_GE(game, 0);
    EXPECT_NE(g_MissionMgr.Data(game).m_bHidden, 0);
    Frame();
    EXPECT_EQ(g_MissionMgr.FindMissionInstSlot(game), -1) << "not offered by itself";

    g_MissionMgr.State(game).Set(CMissionState::kForcedAvailable, true);
    g_MissionMgr.UpdateActivations(true);
    g_MissionMgr.MissionStart(game, false);
    ClassPhotography2P* lesson = nullptr;
    for (int frame = 0; frame < 300 && lesson == nullptr; ++frame) {
        Frame();
        lesson = Minigame::CurrentAs<ClassPhotography2P>();
        if (lesson != nullptr && !lesson->m_bHUD) lesson = nullptr;
    }
    ASSERT_NE(lesson, nullptr) << "the script made the lesson and showed it";
    EXPECT_TRUE(lesson->m_bRunning);
    EXPECT_EQ(lesson->Location(), 0) << "the script's first location";
    EXPECT_EQ(lesson->m_fTimeLeft, 60.0f) << "the script's clock, set after the start";
    EXPECT_EQ(lesson->m_fWarningTime, 10.0f);
    EXPECT_EQ(lesson->ViewNumber(), 1);
    Frame();
    LuaScript* script = ScriptManager::GetScriptByName("MGPhotography2P.lua");
    ASSERT_NE(script, nullptr);
    EXPECT_TRUE(script->IsThreadAlive("main")) << "following the lesson's views";

    // The lesson is over (its end sequence made it inactive): the script
    // ends it, which gives the level match to both, and passes.
    lesson->m_Dialog.Answer(0);
    lesson->m_Dialog.GetDialogResponse();
    lesson->m_bRunning = false;
    for (int frame = 0; frame < 300 && Minigame::ms_pCurMinigame != nullptr; ++frame) Frame();
    EXPECT_EQ(Minigame::ms_pCurMinigame, nullptr) << "the script destroyed it";
    EXPECT_EQ(links.results, std::vector<int>{2});
    for (int frame = 0; frame < 300 && g_MissionMgr.State(game).m_nSuccesses == 0; ++frame) Frame();
    EXPECT_EQ(g_MissionMgr.State(game).m_nSuccesses, 1);
}

}  // namespace
