// Which missions the progress counts as reached: passed, completed by
// force, or (when asked) running now; a number naming no mission never is.
#include <gtest/gtest.h>

#include "game/missions/MissionMgr.h"
#include "game/missions/MissionRunInst.h"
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

}  // namespace
