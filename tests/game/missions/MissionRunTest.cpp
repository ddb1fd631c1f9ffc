#include "game/hud/Font.h"
#include "game/missions/MissionTestFixture.h"

namespace {

using MissionRun = MissionFixture;

// The trailing space lets a test append further properties directly.
const char* const kScript = "m_ScriptName \"Scripts/Tests/Wharf_Run.lua\" ";

TEST_F(MissionRun, APassedMissionRunsItsThreadsPlaysSucceedAndMovesTheClockToItsExitTime) {
    // Repeatable, so that it stays offered and its outcome node can be seen.
    Use({{"WharfRun", std::string(kScript) + "m_nType 0 m_bClockFlag 1 m_bExitTime 1 m_bRepeatable 1 m_Title \"WHARF_T\"", ""}});
    // Each pair gives the number of steps a thread takes to end. A hundred for main keeps it alive
    // while the test looks at the running mission.
    m_Scripts.m_Steps = {{"MissionSetup", 2}, {"main", 100}, {"MissionCleanup", 3}};
    Frame();  // the activation pass offers it
    ASSERT_NE(g_MissionMgr.FindMissionInstSlot(0), -1);
    EXPECT_TRUE(g_MissionMgr.State(0).Has(CMissionState::kActive));

    // The attempt is counted at the start, while the screen is still fading out, not when the
    // mission begins to run.
    g_MissionMgr.MissionStart(0, false);
    CMissionRunInst& prim = g_MissionMgr.PrimInst();
    EXPECT_EQ(prim.GetState(), CMissionRunInst::kFadingOut);
    EXPECT_EQ(g_CameraManager.m_FadeTarget, CameraManager::FADE_COVERED);
    EXPECT_EQ(g_MissionMgr.State(0).m_nAttempts, 1);
    EXPECT_STREQ(prim.MissionName(), "Wharf_Run");

    ASSERT_TRUE(RunUntil(CMissionRunInst::kRunning));
    EXPECT_TRUE(Contains(trace::Take(), "MissionLinks::ShowTitle(WHARF_T)"));
    EXPECT_TRUE(m_Scripts.ThreadAlive("Scripts/Tests/Wharf_Run.lua", "main"));
    EXPECT_EQ(OutcomeNode(0), "Run");
    // Set-up was stepped synchronously: its thread needed two steps.
    const std::vector<std::string> threads = {"thread MissionSetup", "thread main"};
    EXPECT_EQ(m_Scripts.m_Log, threads);

    Clock::ms_nGameClockHours = 10;
    Clock::ms_nGameClockMinutes = 15;
    // Succeeding only begins the ending. The outcome, the counts and the clock are checked at
    // kFinished, and m_nMission goes back to -1 only by the time the instance is idle. The exit
    // time takes 10:15 on to 11:30.
    prim.MissionSucceed(false, true, false);
    EXPECT_EQ(prim.GetState(), CMissionRunInst::kEndingMain);
    ASSERT_TRUE(RunUntil(CMissionRunInst::kFinished));
    EXPECT_EQ(OutcomeNode(0), "Succeed");
    EXPECT_EQ(g_MissionMgr.State(0).m_nSuccesses, 1);
    EXPECT_EQ(g_MissionMgr.GetTotalSuccessCount(), 1);
    EXPECT_EQ(prim.m_nLastPassedMission, 0);
    EXPECT_EQ(Clock::ms_nGameClockHours, 11);
    EXPECT_EQ(Clock::ms_nGameClockMinutes, 30);
    EXPECT_FALSE(m_Scripts.Loaded("Scripts/Tests/Wharf_Run.lua")) << "the script finished when idle";
    ASSERT_TRUE(RunUntil(CMissionRunInst::kIdle));
    EXPECT_EQ(prim.m_nMission, -1);
}

TEST_F(MissionRun, ASecondPassDoesNotChangeTheTotal) {
    Use({{"Errand", "m_bRepeatable 1", ""}});
    // Every pass needs its own Frame, because the repeatable mission must be offered again before
    // it can start.
    for (int pass = 0; pass < 2; ++pass) {
        Frame();
        g_MissionMgr.MissionStart(0, false);
        ASSERT_TRUE(RunUntil(CMissionRunInst::kRunning));
        g_MissionMgr.PrimInst().MissionSucceed(false, false, false);
        ASSERT_TRUE(RunUntil(CMissionRunInst::kIdle));
    }
    EXPECT_EQ(g_MissionMgr.State(0).m_nSuccesses, 2);
    // The total counts missions that have been passed, not passes, so it stays at one while the
    // mission's own count reaches two.
    EXPECT_EQ(g_MissionMgr.GetTotalSuccessCount(), 1);
}

TEST_F(MissionRun, ARestartableFailurePromptsAndRestartOrGiveUpFollowTheControls) {
    Use({{"Ferry", std::string(kScript) + "m_bRestartable 1", ""}});
    Frame();
    g_MissionMgr.MissionStart(0, false);
    CMissionRunInst& prim = g_MissionMgr.PrimInst();
    ASSERT_TRUE(RunUntil(CMissionRunInst::kRunning));
    // The result is true because a mission was running; the last test gets false from an idle
    // instance.
    EXPECT_TRUE(prim.MissionFail(false, false, false, true, true, "M_FAIL_LATE", false));
    EXPECT_EQ(prim.GetState(), CMissionRunInst::kFailedWaiting);
    ASSERT_TRUE(RunUntil(CMissionRunInst::kRestartPrompt));
    EXPECT_EQ(g_CameraManager.m_FadeColour[3], 128) << "half-transparent black";
    EXPECT_EQ(OutcomeNode(0), "Fail");
    // The prompt's two lines are drawn, in red, while the instance waits.
    CFont::DrawFonts();
    g_MissionMgr.Render();
    EXPECT_EQ(CFont::ms_nPrinted, 2);
    EXPECT_EQ(CFont::Details.colour.red, 255);
    EXPECT_EQ(CFont::Details.colour.green, 0);
    // Without a press, frames alone must not answer the prompt.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(prim.GetState(), CMissionRunInst::kRestartPrompt) << "waits for an answer";

    s_nPressed = UserInput::INPUT_B;  // restart
    // Clearing the log limits the comparison below to the threads of the restart, which runs
    // set-up and main again from the beginning.
    m_Scripts.m_Log.clear();
    Frame();
    // The press stays set until it is taken back, so it is cleared after one frame; otherwise the
    // next prompt would find it already answered.
    s_nPressed = -1;
    EXPECT_TRUE(prim.m_bFromRestart);
    ASSERT_TRUE(RunUntil(CMissionRunInst::kRunning));
    const std::vector<std::string> threads = {"thread MissionSetup", "thread main"};
    EXPECT_EQ(m_Scripts.m_Log, threads);
    EXPECT_EQ(g_MissionMgr.State(0).m_nAttempts, 1) << "a restart is the same attempt";

    prim.MissionFail(false, false, false, true, false, nullptr, false);
    ASSERT_TRUE(RunUntil(CMissionRunInst::kRestartPrompt));
    s_nPressed = UserInput::INPUT_Z;  // give up
    Frame();
    s_nPressed = -1;
    EXPECT_FALSE(prim.m_bFromRestart);
    ASSERT_TRUE(RunUntil(CMissionRunInst::kIdle));
    EXPECT_EQ(g_MissionMgr.State(0).m_nSuccesses, 0);
    EXPECT_FALSE(m_Scripts.Loaded("Scripts/Tests/Wharf_Run.lua")) << "a declined mission's script is released";
    // The same draw and render pair that counted two lines at the prompt counts none now that the
    // instance is idle.
    CFont::DrawFonts();
    g_MissionMgr.Render();
    EXPECT_EQ(CFont::ms_nPrinted, 0) << "no prompt without a waiting instance";
}

// Every case passes M_FAIL_LATE as the reason, but being busted or knocked out overrides it, so
// only the last row shows it. A knock-out reads as passing out at 1:59 and 2:30, and as dying at
// 1:58 and 5:00, which pins the start of the window to the minute and keeps 5:00 outside it.
TEST_F(MissionRun, FailureTextsFollowTheReasonAndTheHour) {
    struct Case {
        bool busted, knockedOut;
        int hour, minute;
        const char* text;
    };
    const Case cases[] = {
        {true, false, 12, 0, "M_FAIL_BUSTED"},   {false, true, 2, 30, "M_FAIL_PASSOUT"},
        {false, true, 1, 59, "M_FAIL_PASSOUT"},  {false, true, 1, 58, "M_FAIL_DEAD"},
        {false, true, 5, 0, "M_FAIL_DEAD"},      {false, false, 12, 0, "M_FAIL_LATE"},
    };
    Use({{"Bell", "m_bRepeatable 1", ""}});
    for (const Case& c : cases) {
        Frame();
        g_MissionMgr.MissionStart(0, false);
        ASSERT_TRUE(RunUntil(CMissionRunInst::kRunning));
        Clock::ms_nGameClockHours = uint8_t(c.hour);
        Clock::ms_nGameClockMinutes = uint8_t(c.minute);
        // The log is cleared just before the failure and read just after it with no frame between,
        // so both calls must come from MissionFail itself.
        trace::Clear();
        g_MissionMgr.PrimInst().MissionFail(false, c.busted, c.knockedOut, true, true, "M_FAIL_LATE", false);
        const std::vector<std::string> calls = trace::Take();
        EXPECT_TRUE(Contains(calls, std::string("CMissionRunInst::FailureText(") + c.text + ")")) << c.text;
        EXPECT_TRUE(Contains(calls, "Minigame::SetCompletion(M_FAIL, false)"));
        ASSERT_TRUE(RunUntil(CMissionRunInst::kIdle));
    }
}

TEST_F(MissionRun, AClassAskedForDuringAStoryMissionAsksToCancelIt) {
    Use({{"Story", kScript, ""}, {"Chemistry", "m_nType 1", ""}, {"Opener", "m_bAutoStart 1", ""}});
    Frame();
    CMissionRunInst& prim = g_MissionMgr.PrimInst();
    // The auto-start mission started by itself as soon as it was offered.
    ASSERT_TRUE(RunUntil(CMissionRunInst::kRunning));
    // Index 2 is the auto-start entry, third in the table; no MissionStart was called for it.
    ASSERT_EQ(prim.m_nMission, 2);
    g_MissionMgr.MissionStart(1, false);
    EXPECT_FALSE(prim.m_bCancelRequested) << "a running auto-start mission is never asked to yield";
    // The auto-start mission has to be over before the story mission can be tried, since it never
    // yields to the class.
    prim.MissionSucceed(false, false, false);
    ASSERT_TRUE(RunUntil(CMissionRunInst::kIdle));

    // Any other answer than the second choice restores input and starts nothing.
    g_MissionMgr.MissionStart(0, false);
    ASSERT_TRUE(RunUntil(CMissionRunInst::kRunning));
    g_MissionMgr.MissionStart(1, false);
    EXPECT_TRUE(prim.m_bCancelRequested);
    EXPECT_TRUE(prim.m_Dialog.IsOpen());
    EXPECT_EQ(g_MissionMgr.CanSecondaryMissionPlay(false), 0) << "asked, not yet answered";
    // An open dialog does not stop the frame from running, but the instance has to stay in its
    // state until an answer arrives.
    Frame();
    EXPECT_EQ(prim.GetState(), CMissionRunInst::kRunning) << "waits for the answer";
    prim.m_Dialog.Answer(1);
    // Cleared after the answer, so the restored input can only come from the frame that handles
    // it.
    trace::Clear();
    Frame();
    EXPECT_TRUE(Contains(trace::Take(), "MissionLinks::SetInputEnabledFromAreaTransitions(true)"));
    EXPECT_FALSE(prim.m_bCancelRequested);
    EXPECT_FALSE(prim.m_bPaused);
    EXPECT_EQ(prim.m_nMission, 0);

    // The second choice fails the story mission and starts the class after its cleanup.
    g_MissionMgr.MissionStart(1, false);
    prim.m_Dialog.Answer(2);
    Frame();
    EXPECT_TRUE(prim.m_bCancelConfirmed);
    // One frame only records the confirmation. The story mission must then fail and clean up
    // before the same instance takes the class, so kFadingOut here is the class's own opening
    // fade, and the confirmation flag has been used up by then.
    ASSERT_TRUE(RunUntil(CMissionRunInst::kFadingOut));
    EXPECT_EQ(prim.m_nMission, 1);
    EXPECT_EQ(g_MissionMgr.State(0).m_nSuccesses, 0);
    EXPECT_FALSE(prim.m_bCancelConfirmed);
}

TEST_F(MissionRun, AMinigameWaitsWhileThePrimaryFades) {
    Use({{"Story", "", ""}, {"Darts", "m_nType 5", ""}});
    Frame();
    g_MissionMgr.MissionStart(0, false);
    ASSERT_EQ(g_MissionMgr.PrimInst().GetState(), CMissionRunInst::kFadingOut);
    // Concurrent missions are allowed here so that the fade is the only thing left to refuse the
    // minigame. The refused start is not remembered: the secondary stays at -1 and MissionStart
    // has to be called again.
    g_MissionMgr.PrimInst().m_bConcurrentMissionsAllowed = true;
    g_MissionMgr.MissionStart(1, false);
    EXPECT_EQ(g_MissionMgr.SecInst().m_nMission, -1);
    ASSERT_TRUE(RunUntil(CMissionRunInst::kRunning));
    // Set again so that the second start does not depend on what the run-up did to the flag.
    g_MissionMgr.PrimInst().m_bConcurrentMissionsAllowed = true;
    g_MissionMgr.MissionStart(1, false);
    EXPECT_EQ(g_MissionMgr.SecInst().m_nMission, 1);
    EXPECT_EQ(g_MissionMgr.TopInstKind(), kMissionTypeNormal) << "the minigame is not on its mission before set-up";
    ASSERT_TRUE(RunUntil(CMissionRunInst::kRunning, g_MissionMgr.SecInst()));
    EXPECT_EQ(g_MissionMgr.TopInstKind(), kMissionTypeMinigame);
    EXPECT_TRUE(g_MissionMgr.IsOnMinigameMission());
}

TEST_F(MissionRun, StopAllMissionsEndsTheThreadsPlaysFailAndIdlesBothInOneFrame) {
    Use({{"Story", kScript, ""}, {"Darts", "m_nType 5 m_ScriptName \"Scripts/Darts.lua\"", ""}});
    // The long main threads are still alive when everything is stopped, so they have to be dropped
    // rather than run out. Each cleanup needs four steps.
    m_Scripts.m_Steps = {{"main", 1000}, {"MissionCleanup", 4}};
    Frame();
    g_MissionMgr.MissionStart(0, false);
    ASSERT_TRUE(RunUntil(CMissionRunInst::kRunning));
    g_MissionMgr.PrimInst().m_bConcurrentMissionsAllowed = true;
    g_MissionMgr.MissionStart(1, false);
    ASSERT_TRUE(RunUntil(CMissionRunInst::kRunning, g_MissionMgr.SecInst()));
    m_Scripts.m_Log.clear();
    // Zeroed after both missions are running, so the eight steps counted below are the two
    // cleanups of four each and none from set-up.
    m_Scripts.m_nStepOne = 0;

    g_MissionMgr.StopAllMissions();
    // No Frame comes after StopAllMissions, so the failure, the cleanup and the return to idle
    // must all have happened inside that call.
    for (CMissionRunInst* inst : {&g_MissionMgr.PrimInst(), &g_MissionMgr.SecInst()}) {
        EXPECT_EQ(inst->GetState(), CMissionRunInst::kIdle);
        EXPECT_EQ(inst->m_nMission, -1);
    }
    EXPECT_EQ(OutcomeNode(0), "Fail");
    EXPECT_EQ(OutcomeNode(1), "Fail");
    EXPECT_TRUE(m_Scripts.m_Threads.empty());
    EXPECT_EQ(m_Scripts.m_nStepOne, 8) << "each cleanup thread stepped to its end";
    const std::vector<std::string> threads = {"thread MissionCleanup", "thread MissionCleanup"};
    EXPECT_EQ(m_Scripts.m_Log, threads);
}

TEST_F(MissionRun, ExitTimesFollowTheTable) {
    // Each row holds the hour and minute before, then those expected after. The next exit time is
    // strictly later: 11:29 gives 11:30, but 11:30 itself gives 13:00. From 23:00 the clock wraps
    // past midnight to 1:00.
    const int cases[][4] = {{0, 0, 1, 0},   {0, 59, 1, 0},  {23, 0, 1, 0},   {1, 0, 9, 0},    {8, 59, 9, 0},
                            {9, 0, 11, 30}, {10, 15, 11, 30}, {11, 29, 11, 30}, {11, 30, 13, 0}, {11, 45, 13, 0},
                            {13, 0, 15, 30}, {15, 30, 18, 0}, {18, 0, 21, 0},  {21, 0, 23, 0},  {22, 59, 23, 0}};
    for (const auto& c : cases) {
        Clock::ms_nGameClockHours = uint8_t(c[0]);
        Clock::ms_nGameClockMinutes = uint8_t(c[1]);
        CMissionMgr::AdvanceToNextGoodMissionExitTime();
        EXPECT_EQ(Clock::ms_nGameClockHours, c[2]) << c[0] << ":" << c[1];
        EXPECT_EQ(Clock::ms_nGameClockMinutes, c[3]) << c[0] << ":" << c[1];
    }
}

TEST_F(MissionRun, StartsOfMissionsNotOfferedOrOutsideTheTableAreIgnored) {
    // The mission's condition is False, so it is in the table but never offered. Of the indices
    // tried, 0 is that mission, while -1, 1 and 7 fall outside a table of one entry.
    Use({{"Hidden", "", "no"}}, "condition no False\n");
    Frame();
    for (int mission : {-1, 0, 1, 7}) {
        g_MissionMgr.MissionStart(mission, false);
        EXPECT_EQ(g_MissionMgr.PrimInst().GetState(), CMissionRunInst::kIdle) << mission;
    }
    EXPECT_EQ(g_MissionMgr.State(0).m_nAttempts, 0);
    EXPECT_FALSE(g_MissionMgr.PrimInst().MissionFail(false, true, false, true, false, nullptr, false));
}

}  // namespace
