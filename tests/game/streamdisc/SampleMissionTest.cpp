// The sample disc's mission "TestRun": read from "Act/Missions.act", offered
// at once, started, its script "TestRun.lua" set up and run, passed by the
// script, with its own texture dictionary loaded while it runs.
#include <gtest/gtest.h>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/audio/MusicPlayer.h"
#include "game/camera/CameraManager.h"
#include "game/minigames/classes/ClassMath.h"
#include "game/minigames/classes/ClassBiology.h"
#include "game/minigames/classes/ClassGeography.h"
#include "game/minigames/classes/MGEnglish2P.h"
#include "game/hud/TextManager.h"
#include "game/missions/MissionMgr.h"
#include "game/missions/MissionScripts.h"
#include "game/missions/ObjectiveSystem.h"
#include "game/minigames/Minigame.h"
#include "engine/input/UserInput.h"
#include "game/progress/Clock.h"
#include "game/script/LuaScript.h"
#include "game/script/MissionScriptsImpl.h"
#include "game/script/ScriptManager.h"
#include "SampleMissionScripts.h"
#include "SampleTreesSetup.h"

namespace {

class SampleMission : public ::testing::Test {
protected:
    void SetUp() override {
        // Nor may another suite's sting or completion screen hold ours.
        MusicPlayer::InitPlayers();
        Minigame::ResetCompletion();
        ASSERT_NO_FATAL_FAILURE(sample_disc::StartWithTrees(&m_levelTextures));
        sample_disc::StartMissionScripts();
    }
    void TearDown() override {
        // The pass's sting, which never plays out here, would hold the next
        // completion screen; a failure's screen keeps its wide-screen
        // borders.
        MusicPlayer::InitPlayers();
        Minigame::ResetCompletion();
        g_CameraManager.SetBorderMode(false);
        sample_disc::EndMissionScripts();
        sample_disc::Unmount(m_levelTextures);
        ActionNode::Shutdown();
        ActionContext::Init();
    }
    // One game frame of 33 ms: the scripts, then the missions; fades end at once.
    void Frame() {
        CTimer::m_snTimeInMilliseconds += 33;
        CTimer::ms_fTimeStep = 33.0f / 20.0f;
        ScriptManager::Update();
        g_MissionMgr.Update();
        g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget;
    }
    CTexDictionary* m_levelTextures = nullptr;
};

TEST_F(SampleMission, TheSampleMissionIsOfferedRunByItsScriptAndPassed) {
    g_MissionMgr.Init("MissionBank", "Act/Missions.act");
    ASSERT_TRUE(g_MissionMgr.IsInitialised());
    const int mission = g_MissionMgr.FindMission("TestRun");
    ASSERT_GE(mission, 0);
    EXPECT_STREQ(g_MissionMgr.Data(mission).m_ScriptName.GetString(), "TestRun.lua");

    Frame();
    ASSERT_NE(g_MissionMgr.FindMissionInstSlot(mission), -1) << "offered";
    Clock::ms_nGameClockHours = 11;
    Clock::ms_nGameClockMinutes = 45;
    g_MissionMgr.MissionStart(mission, false);
    CMissionRunInst& prim = g_MissionMgr.PrimInst();
    bool sawRunning = false, sawIcon = false;
    for (int frame = 0; frame < 200 && prim.GetState() != CMissionRunInst::kIdle; ++frame) {
        Frame();
        if (prim.GetState() == CMissionRunInst::kRunning) {
            sawRunning = true;
            LuaScript* script = ScriptManager::GetScriptByName("TestRun.lua");
            ASSERT_NE(script, nullptr);
            EXPECT_TRUE(script->IsThreadAlive("main"));
            sawIcon |= g_MissionMgr.CreateTextureFromRunningMission("icon_lantern", nullptr) != nullptr;
        }
    }
    EXPECT_TRUE(sawRunning);
    EXPECT_TRUE(sawIcon) << "the mission's dictionary was loaded";
    EXPECT_EQ(prim.GetState(), CMissionRunInst::kIdle);
    EXPECT_EQ(g_MissionMgr.State(mission).m_nSuccesses, 1) << "the script passed it";
    EXPECT_EQ(prim.m_nLastPassedMission, mission);
    EXPECT_EQ(prim.m_nTxdSlot, -1) << "the dictionary went with the cleanup";
    EXPECT_EQ(ScriptManager::GetScriptByName("TestRun.lua"), nullptr) << "the script ended with its cleanup";
    EXPECT_EQ(Clock::ms_nGameClockHours, 13);
    EXPECT_EQ(Clock::ms_nGameClockMinutes, 0);
    EXPECT_EQ(g_MissionMgr.CreateTextureFromRunningMission("icon_lantern", nullptr), nullptr);
}

// The sample mission's countdown run out: the mission fails saying so, its
// HUD tidied, and the prompt that follows starts it again on B, from the
// restart, with its countdown anew; that run passes as the first would.
TEST_F(SampleMission, ACountdownRunOutFailsTheSampleMissionAndBStartsItAgain) {
    g_MissionMgr.Init("MissionBank", "Act/Missions.act");
    const int mission = g_MissionMgr.FindMission("TestRun");
    ASSERT_GE(mission, 0);
    EXPECT_NE(g_MissionMgr.Data(mission).m_bRestartable, 0);
    Frame();
    g_MissionMgr.MissionStart(mission, false);
    CMissionRunInst& prim = g_MissionMgr.PrimInst();
    auto runUntil = [&](int state) {
        for (int frame = 0; frame < 300 && prim.GetState() != state; ++frame) Frame();
        return prim.GetState() == state;
    };
    ASSERT_TRUE(runUntil(CMissionRunInst::kRunning));
    for (int frame = 0; frame < 3; ++frame) Frame();
    ASSERT_TRUE(g_ObjectiveSystem.IsObjectiveTimeEnabled()) << "the countdown runs";
    g_ObjectiveSystem.SetObjectiveTime(0);  // out of time
    Frame();
    EXPECT_EQ(prim.GetState(), CMissionRunInst::kFailedWaiting);
    EXPECT_STREQ(Minigame::ms_pCompletionHdg, "M_FAIL");
    EXPECT_STREQ(Minigame::ms_pCompletionMsg, "TR_FAIL_TIME");
    EXPECT_FALSE(g_ObjectiveSystem.IsObjectiveTimeEnabled()) << "the countdown went with the failure";
    EXPECT_EQ(g_MissionMgr.State(mission).m_nSuccesses, 0);

    // The completion screen runs its course before the prompt.
    for (int frame = 0; frame < 300 && prim.GetState() != CMissionRunInst::kRestartPrompt; ++frame) {
        Frame();
        Minigame::DrawCompletion();
    }
    ASSERT_EQ(prim.GetState(), CMissionRunInst::kRestartPrompt);
    CMissionRunInst::ms_pReadControl = [](int control, int pad) {
        return pad == 0 && control == UserInput::INPUT_B ? 1.0f : 0.0f;
    };
    Frame();
    CMissionRunInst::ms_pReadControl = nullptr;
    EXPECT_TRUE(prim.m_bFromRestart);
    ASSERT_TRUE(runUntil(CMissionRunInst::kRunning));
    for (int frame = 0; frame < 3; ++frame) Frame();
    EXPECT_TRUE(g_ObjectiveSystem.IsObjectiveTimeEnabled()) << "a new countdown";
    EXPECT_GT(g_ObjectiveSystem.GetObjectiveTimeRemainingSeconds(), 30.0f);
    ASSERT_TRUE(runUntil(CMissionRunInst::kIdle));
    EXPECT_EQ(g_MissionMgr.State(mission).m_nSuccesses, 1) << "the second run passed";
    EXPECT_EQ(g_MissionMgr.State(mission).m_nAttempts, 1) << "a restart is the same attempt";
}

// The tournament's maths quiz "MGMath2P", started as the game choice does:
// its script makes the two-player lesson and poses its first question; a
// right answer brings the next.
TEST_F(SampleMission, TheTwoPlayerMathsQuizPosesItsQuestionsInTurn) {
    g_MissionMgr.Init("MissionBank", "Act/Missions.act");
    const int quiz = g_MissionMgr.FindMission("MGMath2P");
    ASSERT_GE(quiz, 0);
    EXPECT_NE(g_MissionMgr.Data(quiz).m_bHidden, 0);
    g_MissionMgr.State(quiz).Set(CMissionState::kForcedAvailable, true);
    g_MissionMgr.UpdateActivations(true);
    g_MissionMgr.MissionStart(quiz, false);
    ClassMath* lesson = nullptr;
    for (int frame = 0; frame < 200 && lesson == nullptr; ++frame) {
        Frame();
        lesson = Minigame::CurrentAs<ClassMath>();
    }
    ASSERT_NE(lesson, nullptr);
    Frame();
    EXPECT_TRUE(lesson->TwoPlayers());
    EXPECT_TRUE(lesson->m_bHUD);
    EXPECT_EQ(lesson->m_fTimeLeft, 90.0f);
    ASSERT_EQ(lesson->m_nKind, ClassMath::kEquation);
    EXPECT_EQ(lesson->m_nAnswers, 4);
    EXPECT_EQ(lesson->m_nCorrect, 2);
    lesson->m_aCursor[1] = CVector2D(lesson->m_afAnswerX[2] - 5.0f, lesson->m_afAnswerY[2] + 40.0f);
    lesson->AnswerCheck(1);
    Frame();
    EXPECT_EQ(lesson->GetScore(1), 100);
    EXPECT_EQ(lesson->m_nKind, ClassMath::kHighest) << "the next question";
    EXPECT_EQ(lesson->m_nAnswers, 5);
    // Over: the script lets the lesson go and passes its mission.
    lesson->SetFinished();
    CMissionRunInst& sec = g_MissionMgr.SecInst();
    for (int frame = 0; frame < 200 && sec.GetState() != CMissionRunInst::kIdle; ++frame) Frame();
    EXPECT_EQ(sec.GetState(), CMissionRunInst::kIdle);
    EXPECT_EQ(Minigame::ms_pCurMinigame, nullptr);
    EXPECT_EQ(g_MissionMgr.State(quiz).m_nSuccesses, 1);
}

}  // namespace

// The tournament's race "MGSumo2P": hidden, never offered by itself,
// before or after a game of it has passed it; made available and started
// as the game choice does, it sets up and runs its script on the secondary
// instance, passed or not. (The fixture's world has no ground for the
// runners, so the race itself is not run here.)
TEST_F(SampleMission, TheTwoPlayerRaceRunsOnlyWhenTheGameChoiceStartsIt) {
    g_MissionMgr.Init("MissionBank", "Act/Missions.act");
    ASSERT_TRUE(g_MissionMgr.IsInitialised());
    const int race = g_MissionMgr.FindMission("MGSumo2P");
    ASSERT_GE(race, 0);
    EXPECT_NE(g_MissionMgr.Data(race).m_bHidden, 0);
    Frame();
    Frame();
    EXPECT_EQ(g_MissionMgr.FindMissionInstSlot(race), -1) << "not offered by itself";
    g_MissionMgr.State(race).m_nSuccesses = 1;
    g_MissionMgr.UpdateActivations(true);
    Frame();
    EXPECT_EQ(g_MissionMgr.FindMissionInstSlot(race), -1) << "nor once a game has passed it";

    g_MissionMgr.State(race).Set(CMissionState::kForcedAvailable, true);
    g_MissionMgr.UpdateActivations(true);
    g_MissionMgr.MissionStart(race, false);
    CMissionRunInst& sec = g_MissionMgr.SecInst();
    for (int frame = 0; frame < 200 && sec.GetState() != CMissionRunInst::kRunning; ++frame) Frame();
    ASSERT_EQ(sec.GetState(), CMissionRunInst::kRunning);
    EXPECT_EQ(sec.m_nMission, race);
    LuaScript* script = ScriptManager::GetScriptByName("MGSumo2P.lua");
    ASSERT_NE(script, nullptr);
    EXPECT_TRUE(script->IsThreadAlive("main"));
}

// The tournament's dissection "MGBiology2P", started as the game choice
// starts it: its script makes the biology lesson for two players with the
// frog, and the lesson waits on its information box.
TEST_F(SampleMission, TheTwoPlayerDissectionStartsTheLessonForTwoPlayers) {
    g_MissionMgr.Init("MissionBank", "Act/Missions.act");
    ASSERT_TRUE(g_MissionMgr.IsInitialised());
    const int dissection = g_MissionMgr.FindMission("MGBiology2P");
    ASSERT_GE(dissection, 0);
    EXPECT_NE(g_MissionMgr.Data(dissection).m_bHidden, 0);
    g_MissionMgr.State(dissection).Set(CMissionState::kForcedAvailable, true);
    g_MissionMgr.UpdateActivations(true);
    g_MissionMgr.MissionStart(dissection, false);
    ClassBiology* lesson = nullptr;
    for (int frame = 0; frame < 200 && lesson == nullptr; ++frame) {
        Frame();
        lesson = Minigame::CurrentAs<ClassBiology>();
    }
    ASSERT_NE(lesson, nullptr);
    EXPECT_TRUE(lesson->TwoPlayers());
    EXPECT_EQ(lesson->m_animal, ClassBiology::kFrog);
    EXPECT_TRUE(lesson->m_bRunning);
    EXPECT_TRUE(lesson->m_bHUD);
    EXPECT_EQ(lesson->m_players[1].stage, 1);
    EXPECT_NE(lesson->GameTexture(3), nullptr) << "the frog's two-player picture is on the disc";
    EXPECT_NE(lesson->ClassTexture(ClassBiology::kTexScalpel), nullptr);
    Minigame::Destroy(false);
}

// The tournament's geography match "MGGeography2P", started as the game
// choice starts it: its script makes the lesson for two players on the map
// of the screen's sub-game (none here: the first map) with its own clock,
// and the lesson waits on its information box; the lesson let go, the
// script passes its mission.
TEST_F(SampleMission, TheTwoPlayerGeographyMatchStartsOnTheSubGamesMap) {
    g_MissionMgr.Init("MissionBank", "Act/Missions.act");
    ASSERT_TRUE(g_MissionMgr.IsInitialised());
    const int match = g_MissionMgr.FindMission("MGGeography2P");
    ASSERT_GE(match, 0);
    EXPECT_NE(g_MissionMgr.Data(match).m_bHidden, 0);
    g_MissionMgr.State(match).Set(CMissionState::kForcedAvailable, true);
    g_MissionMgr.UpdateActivations(true);
    g_MissionMgr.MissionStart(match, false);
    ClassGeography* lesson = nullptr;
    for (int frame = 0; frame < 200 && lesson == nullptr; ++frame) {
        Frame();
        lesson = Minigame::CurrentAs<ClassGeography>();
    }
    ASSERT_NE(lesson, nullptr);
    Frame();
    EXPECT_TRUE(lesson->m_bTwoPlayers);
    EXPECT_EQ(lesson->m_nMap, ClassGeography::kEurope);
    EXPECT_EQ(lesson->m_fTimeLeft, 30.0f);
    EXPECT_TRUE(lesson->m_bHUD);
    EXPECT_NE(lesson->GetMapTexture(ClassGeography::kEurope, 0), nullptr) << "the map is on the disc";
    lesson->m_bRunning = false;
    CMissionRunInst& sec = g_MissionMgr.SecInst();
    for (int frame = 0; frame < 200 && sec.GetState() != CMissionRunInst::kIdle; ++frame) Frame();
    EXPECT_EQ(sec.GetState(), CMissionRunInst::kIdle);
    EXPECT_EQ(Minigame::ms_pCurMinigame, nullptr);
    EXPECT_EQ(g_MissionMgr.State(match).m_nSuccesses, 1);
}

// The tournament's word puzzle "MGEnglish2P", started as the game choice
// starts it: its script makes the two-player game on the first word set;
// a tie carries the scores into the next set; every set of the disc's
// fifteen has its words.
TEST_F(SampleMission, TheTwoPlayerWordPuzzleGoesOnToTheNextSetAfterATie) {
    // The word sets are texts: loaded as the game loads them, whatever a
    // suite before this one unloaded.
    if (!TextManager::IsLoaded(TextManager::kGeneral)) {
        ASSERT_TRUE(TextManager::Load());
    }
    g_MissionMgr.Init("MissionBank", "Act/Missions.act");
    const int puzzle = g_MissionMgr.FindMission("MGEnglish2P");
    ASSERT_GE(puzzle, 0);
    EXPECT_NE(g_MissionMgr.Data(puzzle).m_bHidden, 0);
    g_MissionMgr.State(puzzle).Set(CMissionState::kForcedAvailable, true);
    g_MissionMgr.UpdateActivations(true);
    g_MissionMgr.MissionStart(puzzle, false);
    MGEnglish2P* game = nullptr;
    for (int frame = 0; frame < 200 && game == nullptr; ++frame) {
        Frame();
        game = Minigame::CurrentAs<MGEnglish2P>();
    }
    ASSERT_NE(game, nullptr);
    for (int frame = 0; frame < 5; ++frame) Frame();
    EXPECT_TRUE(game->m_bRunning);
    EXPECT_EQ(game->m_nWordSet, 0);
    EXPECT_EQ(game->m_Lists.wordCount, 10);
    EXPECT_FLOAT_EQ(game->m_fBonusTime, 2.0f);
    game->m_bTie = true;
    for (int frame = 0; frame < 5; ++frame) Frame();
    EXPECT_EQ(game->m_nWordSet, 1) << "the tie's next set";
    EXPECT_FALSE(game->m_bTie);
    for (int set = 0; set < MGEnglish2P::kWordSets; ++set) {
        game->SetWordSet(set);
        game->LoadWordSet();
        EXPECT_GE(game->m_Lists.wordCount, 8) << "set " << set + 1;
    }
    Minigame::Destroy(false);
}
