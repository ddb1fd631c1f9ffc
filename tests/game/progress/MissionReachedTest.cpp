// Which missions the progress counts as reached: passed, completed by
// force, or (when asked) running now; a number naming no mission never is.
#include <gtest/gtest.h>

#include "game/hud/ConversationSystem.h"
#include "game/missions/MissionMgr.h"
#include "game/missions/MissionRunInst.h"
#include "game/progress/Clock.h"
#include "game/progress/ProgressImpl.h"
#include "support/MissionTestSupport.h"

namespace {

TEST(MissionReached, PassedForcedOrRunningMissionsAreReached) {
    auto table = missiontest::NamedMissions({"ClassA", "ClassB", "ClassC", "ClassD"});
    const int passed = g_MissionMgr.FindMission("ClassA"), forced = g_MissionMgr.FindMission("ClassB"),
              running = g_MissionMgr.FindMission("ClassC"), untouched = g_MissionMgr.FindMission("ClassD");
    g_MissionMgr.State(passed).m_nSuccesses = 1;
    g_MissionMgr.State(forced).Set(CMissionState::kCompletedByForce, true);
    g_MissionMgr.SecInst().m_nMission = running;
    g_MissionMgr.SecInst().m_nState = CMissionRunInst::kRunning;
    const struct {
        int mission;
        bool orRunning, reached;
    } cases[] = {{passed, false, true},     {forced, false, true},     {running, true, true},
                 {running, false, false},   {untouched, true, false},  {-1, true, false},
                 {g_MissionMgr.GetMissionsNum(), true, false}};
    for (const auto& c : cases)
        EXPECT_EQ(TheProgress().MissionReached(c.mission, c.orRunning), c.reached) << c.mission << " " << c.orRunning;
    g_MissionMgr.SecInst().m_nState = CMissionRunInst::kIdle;
    g_MissionMgr.SecInst().m_nMission = -1;
}

// A mission counts as completed only once its record counts a success: a
// forced completion or a run in progress does not. The clock, held by an
// enabling mission, runs again once that mission is passed.
TEST(MissionReached, CompletedMeansPassedAndFreesTheClock) {
    auto table = missiontest::NamedMissions({"ClassA", "ClassB", "ClassC"});
    const int passed = g_MissionMgr.FindMission("ClassA"), forced = g_MissionMgr.FindMission("ClassB"),
              running = g_MissionMgr.FindMission("ClassC");
    g_MissionMgr.State(forced).Set(CMissionState::kCompletedByForce, true);
    g_MissionMgr.SecInst().m_nMission = running;
    g_MissionMgr.SecInst().m_nState = CMissionRunInst::kRunning;
    EXPECT_FALSE(TheProgress().MissionCompleted(passed));
    g_MissionMgr.State(passed).m_nSuccesses = 1;
    const struct {
        int mission;
        bool completed;
    } cases[] = {{passed, true}, {forced, false}, {running, false}, {-1, false}, {g_MissionMgr.GetMissionsNum(), false}};
    for (const auto& c : cases) EXPECT_EQ(TheProgress().MissionCompleted(c.mission), c.completed) << c.mission;

    SetProgress(&TheProgress());
    // Only the enabling mission may hold the clock here, whatever conversation
    // another test left running.
    g_ConversationSystem.End();
    Clock::ms_nEnableMissionIndex = forced;
    Clock::DeterminePauseState();
    EXPECT_TRUE(Clock::m_bPaused) << "an enabling mission not passed holds the clock";
    Clock::ms_nEnableMissionIndex = passed;
    Clock::DeterminePauseState();
    EXPECT_FALSE(Clock::m_bPaused) << "a passed enabling mission lets it run";
    Clock::ms_nEnableMissionIndex = -1;
    Clock::m_bPaused = false;
    SetProgress(nullptr);
    g_MissionMgr.SecInst().m_nState = CMissionRunInst::kIdle;
    g_MissionMgr.SecInst().m_nMission = -1;
}

}  // namespace
