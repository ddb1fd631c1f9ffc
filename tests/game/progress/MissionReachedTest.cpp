// Whether a mission counts as reached for the social choices: passed,
// completed by force, or named by no mission at all (not reached).
#include <gtest/gtest.h>

#include <memory>

#include "engine/actiontree/ActionTreeName.h"
#include "game/missions/MissionMgr.h"
#include "game/progress/ProgressImpl.h"
#include "support/MissionTestSupport.h"

namespace {

TEST(MissionReached, PassedOrForcedCountsAndAnUnknownNameDoesNot) {
    auto missions = missiontest::NamedMissions({"C_Art_3", "C_Art_4", "Kettle_Run"});
    const uint32_t third = ActionTreeName("C_Art_3").m_Value;
    const uint32_t fourth = ActionTreeName("C_Art_4").m_Value;
    IProgress& progress = TheProgress();
    EXPECT_FALSE(progress.MissionReached(third));
    EXPECT_FALSE(progress.MissionReached(fourth));
    EXPECT_FALSE(progress.MissionReached(ActionTreeName("C_Art_9").m_Value)) << "no such mission";
    EXPECT_FALSE(progress.MissionReached(0));

    g_MissionMgr.State(g_MissionMgr.FindMission("C_Art_3")).m_nSuccesses = 1;
    g_MissionMgr.State(g_MissionMgr.FindMission("C_Art_4")).Set(CMissionState::kCompletedByForce, true);
    EXPECT_TRUE(progress.MissionReached(third));
    EXPECT_TRUE(progress.MissionReached(fourth));
    EXPECT_FALSE(progress.MissionReached(ActionTreeName("Kettle_Run").m_Value));
}

}  // namespace
