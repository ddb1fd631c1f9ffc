// The mission tree's script condition through the hook the stages lend:
// a named script's function, "mission" for the top running mission's
// script, a number above 0 holds; and a remembered script that has ended
// is looked up again instead of being called.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/actiontree/registry/TrackRegistry.h"
#include "game/actiontree/conditions/MissionConditions.h"
#include "support/StageHooks.h"
#include "game/flow/EngineHooks.h"
#include "game/missions/MissionMgr.h"
#include "support/MissionTestSupport.h"
#include "support/ScriptTestSupport.h"
#include "support/TestSupport.h"

namespace {

const char* const kTestRunScript =
    "function IsReady() return 1 end\n"
    "function NotReady() return 0 end\n"
    "function NoNumber() return 'ready' end\n"
    "function Half() return 0.5 end\n";

class MissionScriptCondition : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureRegistries();
        kept_.emplace();
        InstallGameHooks();
        missions = std::make_unique<missiontest::MissionTable>(
            std::vector<missiontest::MissionEntry>{{"TestRun", "m_ScriptName \"testrun.lua\"", ""}});
    }
    void TearDown() override {
        kept_.reset();
        missions.reset();
    }
    static std::unique_ptr<CLuaCond> Cond(const char* script, const char* function) {
        std::unique_ptr<CLuaCond> c(static_cast<CLuaCond*>(Condition::m_ConditionRegistry.Create(ActionTreeName("LuaCond"))));
        c->m_ScriptName.SetString(script);
        c->m_FunctionName.SetString(function);
        return c;
    }
    // The primary instance carries the mission as a started run would.
    static void RunOnPrimary(int mission) {
        g_MissionMgr.PrimInst().m_nMission = mission;
        g_MissionMgr.PrimInst().m_nState = mission < 0 ? CMissionRunInst::kIdle : CMissionRunInst::kRunning;
    }
    std::optional<stage_hooks::KeptServices> kept_;
    std::unique_ptr<missiontest::MissionTable> missions;
};

TEST_F(MissionScriptCondition, NumberAboveZeroHolds) {
    ScriptTestRuntime runtime({{"testrun.lua", kTestRunScript}});
    ASSERT_NE(ScriptManager::LoadScript("testrun.lua", false), nullptr);
    const struct {
        const char* function;
        bool holds;
    } cases[] = {{"IsReady", true}, {"NotReady", false}, {"NoNumber", false}, {"Half", false}, {"Missing", false}};
    for (const auto& c : cases) EXPECT_EQ(Cond("testrun.lua", c.function)->Match(nullptr), c.holds) << c.function;
    EXPECT_FALSE(Cond("", "")->Match(nullptr));
}

TEST_F(MissionScriptCondition, MissionScriptOnlyWhileAMissionRuns) {
    ScriptTestRuntime runtime({{"testrun.lua", kTestRunScript}});
    LuaScript* script = ScriptManager::LoadScript("testrun.lua", false);
    ASSERT_NE(script, nullptr);
    auto cond = Cond("mission", "IsReady");
    EXPECT_FALSE(cond->Match(nullptr));
    EXPECT_EQ(cond->m_nCachedScript, -1) << "nothing looked up without a mission";
    RunOnPrimary(0);
    EXPECT_TRUE(cond->Match(nullptr));
    EXPECT_EQ(cond->m_nCachedScript, script->GetID());

    // The mission ends and its script goes: the remembered id no longer
    // names a script, so it is looked up again (and no mission runs now).
    RunOnPrimary(-1);
    script->Terminate(true);
    NextScriptFrame();
    EXPECT_FALSE(cond->Match(nullptr));
}

}  // namespace
