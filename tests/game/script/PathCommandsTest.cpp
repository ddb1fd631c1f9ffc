// The scripts' commands on paths and patrol paths: paths named by pool
// index, indices that name nothing doing nothing, the patrol manager's
// switches reached, and the points of a path read back.
#include <gtest/gtest.h>

#include <vector>

#include "base/Timer.h"
#include "engine/script/ScriptVM.h"
#include "game/ai/EntityPathWrappers.h"
#include "game/ai/PathManager.h"
#include "game/ai/PatrolManager.h"
#include "game/ai/PatrolPath.h"
#include "game/areas/DATManager.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SoundLoopQueue.h"
#include "game/core/Pools.h"
#include "game/weapons/PropAnim.h"
#include "game/world/World.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "game/script/commands/AreaPopulationCommands.h"
#include "game/script/commands/PathCommands.h"
#include "support/ScriptTestSupport.h"
#include "support/WorldTestSupport.h"

namespace {

// Calls the path commands on a bare Lua state and checks what they did to the patrol manager.
// Patrol builds a path, registers it as a patrol path and answers the index a script would use;
// PatrolAt leads from that index back to the manager's entry. Call returns all results as one
// vector, so a comparison checks their number as well as their values. The patrol manager is
// static, hence it is emptied before and after each test.
class PathCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        DATManager::Init();
        CPatrolManager::ReInitialise();
        L = ScriptVM::Open();
        ASSERT_NE(L, nullptr);
    }
    void TearDown() override {
        ScriptVM::Close(L);
        CPatrolManager::ReInitialise();
        // A failed ASSERT can leave the clearing test before its own reset, and the current script
        // would then point into a runtime that is already gone.
        ScriptManager::SetCurrentScript(nullptr);
        DATManager::Shutdown();
    }
    // Runs the command on number arguments (a bool where asked); answers
    // its results as numbers, booleans as 1 or 0 and nil as -999.
    std::vector<double> Call(int (*command)(lua_State*), std::vector<double> args, int boolAt = -1,
                             int textAt = -1, const char* text = nullptr) {
        ScriptVM::SetTop(L, 0);
        for (size_t i = 0; i < args.size(); ++i) {
            // boolAt and textAt count arguments from 0; at -1 neither matches and all go as
            // numbers.
            if (static_cast<int>(i) == boolAt)
                ScriptVM::PushBool(L, args[i] != 0);
            else if (static_cast<int>(i) == textAt)
                ScriptVM::PushString(L, text);
            else
                ScriptVM::PushNumber(L, args[i]);
        }
        // The command's results begin one above this height, after the arguments.
        const int base = ScriptVM::GetTop(L);
        const int n = command(L);
        std::vector<double> out;
        for (int i = 1; i <= n; ++i) {
            const int at = base + i;
            switch (ScriptVM::TypeAt(L, at)) {
            case ScriptVM::Type::Nil: out.push_back(-999.0); break;
            case ScriptVM::Type::Boolean: out.push_back(ScriptVM::ToBoolean(L, at) ? 1.0 : 0.0); break;
            default: out.push_back(ScriptVM::ToNumber(L, at)); break;
            }
        }
        return out;
    }
    // A patrol path over points along y, and its pool index.
    static int Patrol(uint32_t hash, std::initializer_list<CVector> at, int owner = -2) {
        Path* path = PathManager::NewPlaced(2, hash, 5);
        path->m_nPatrolType = 6;
        for (const CVector& p : at) {
            WorldPathPoint point;
            point.m_vecPosition = p;
            path->PushPointBack(point);
        }
        CPatrolManager::AddPatrolPath(path, owner);
        // The index is looked up by hash, so each path in a test needs a hash of its own.
        return PathManager::GetPathIndexFromHash(hash);
    }
    // Null when the manager has no entry for the path, so it is used only on indices from Patrol.
    static CPatrolPath* PatrolAt(int index) { return CPatrolManager::FindPatrolPath(PathManager::GetPath(index)); }

    lua_State* L = nullptr;
};

TEST_F(PathCommands, SwitchesReachTheNamedPatrolPathOnly) {
    const int a = Patrol(0xA1, {{0, 0, 0}, {0, 5, 0}});
    const int b = Patrol(0xB2, {{9, 0, 0}, {9, 5, 0}});
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    // Both are enabled first, so that the checks start from a known state.
    CPatrolManager::EnablePatrolPath(PathManager::GetPath(a));
    CPatrolManager::EnablePatrolPath(PathManager::GetPath(b));

    // An index naming no path answers false and changes nothing.
    for (double bad : {-1.0, 0.0 + PathManager::GetNPaths(), 150.0}) {
        EXPECT_EQ(Call(cmdAreaDisablePatrolPath, {bad}), std::vector<double>{0.0}) << bad;
    }
    EXPECT_FALSE(PatrolAt(a)->m_bDisabled);
    EXPECT_EQ(Call(cmdAreaDisablePatrolPath, {double(a)}), std::vector<double>{1.0});
    EXPECT_TRUE(PatrolAt(a)->m_bDisabled);
    // The second path stays enabled, which shows that the command acts on the named path and not
    // on the whole manager.
    EXPECT_FALSE(PatrolAt(b)->m_bDisabled);
    Call(cmdAreaEnablePatrolPath, {double(a)});
    EXPECT_FALSE(PatrolAt(a)->m_bDisabled);

    Call(cmdAreaDisableAllPatrolPaths, {});
    EXPECT_TRUE(PatrolAt(a)->m_bDisabled && PatrolAt(b)->m_bDisabled);
    Call(cmdAreaEnableAllPatrolPaths, {});
    EXPECT_FALSE(PatrolAt(a)->m_bDisabled || PatrolAt(b)->m_bDisabled);

    // The argument is pushed as a boolean, because position 0 is given as boolAt.
    Call(cmdAreaPatrolPathShowVisionCones, {1}, 0);
    EXPECT_TRUE(CPatrolManager::GetVisionConeOverride());
    Call(cmdAreaPatrolPathShowVisionCones, {0}, 0);
    EXPECT_FALSE(CPatrolManager::GetVisionConeOverride());
}

// The calls build on each other: each accepted one sets values that the refused ones after it must
// leave alone.
TEST_F(PathCommands, InitAndHoursSetThePatrolPathsTimes) {
    const int a = Patrol(0xC3, {{0, 0, 0}, {0, 5, 0}});
    CPatrolPath* patrol = PatrolAt(a);
    ASSERT_NE(patrol, nullptr);
    // Periods 1 to 4, follow mode 2, the vision-cone flag left at its
    // default of true; the path is enabled.
    Call(cmdAreaInitPatrolPath, {double(a), 1, 4, 2});
    EXPECT_EQ(patrol->m_nFirstPeriodType, 1);
    EXPECT_EQ(patrol->m_nLastPeriodType, 4);
    EXPECT_EQ(patrol->m_nFollowMode, 2);
    EXPECT_TRUE(patrol->m_bVisionCone);
    EXPECT_FALSE(patrol->m_bDisabled);
    // The fifth argument, at position 4 counted from 0, goes as the boolean false and turns the
    // vision cone off. Periods 0 to 2 and mode 1 are now stored.
    Call(cmdAreaInitPatrolPath, {double(a), 0, 2, 1, 0}, 4);
    EXPECT_FALSE(patrol->m_bVisionCone);
    // A follow mode of -1 or an unknown path changes nothing.
    Call(cmdAreaInitPatrolPath, {double(a), 3, 3, -1});
    Call(cmdAreaInitPatrolPath, {-1, 3, 3, 0});
    // Had either refused call gone through, the first period would be 3 instead of 0.
    EXPECT_EQ(patrol->m_nFirstPeriodType, 0);
    EXPECT_EQ(patrol->m_nFollowMode, 1);

    // Hours replace the period types. The range 22 to 6 runs over midnight and is stored as given,
    // not put in order.
    Call(cmdAreaSetActivePatrolPathHours, {double(a), 22, 6});
    EXPECT_FALSE(patrol->m_bUsePeriodTypes);
    EXPECT_EQ(patrol->m_nFirstHour, 22);
    EXPECT_EQ(patrol->m_nLastHour, 6);
    Call(cmdAreaSetActivePatrolPathHours, {-1, 1, 2});
    EXPECT_EQ(patrol->m_nFirstHour, 22);
}

// The command takes its scope from the current script: with one set it removes that script's
// patrol paths, with none it removes them all.
TEST_F(PathCommands, ClearingRemovesTheRunningScriptsPatrolPathsOrAll) {
    ScriptTestRuntime runtime({});
    LuaScript* script = ScriptManager::LoadScript("beat.lua", false);
    ASSERT_NE(script, nullptr);
    const int own = script->GetID();
    Patrol(0xD1, {{0, 0, 0}, {0, 5, 0}}, own);
    // own + 1 stands for another script. Its path lies between the two own ones, so the removal
    // has to get past an entry it keeps.
    Patrol(0xD2, {{0, 0, 0}, {0, 5, 0}}, own + 1);
    Patrol(0xD3, {{0, 0, 0}, {0, 5, 0}}, own);
    ASSERT_EQ(CPatrolManager::GetNumPatrolPaths(), 3);
    ScriptManager::SetCurrentScript(script);
    Call(cmdAreaClearPatrolPaths, {});
    ASSERT_EQ(CPatrolManager::GetNumPatrolPaths(), 1);
    EXPECT_EQ(CPatrolManager::GetPatrolPath(0)->m_nOwnerScript, own + 1);
    ScriptManager::SetCurrentScript(nullptr);
    Call(cmdAreaClearPatrolPaths, {});
    EXPECT_EQ(CPatrolManager::GetNumPatrolPaths(), 0);
}

TEST_F(PathCommands, PointsOfAPathReadBackTruncated) {
    // Coordinates are cut toward zero: 1.9 gives 1, -2.7 gives -2 and not -3, and -0.5 gives 0.
    const int line = Patrol(0xE1, {{1.9f, -2.7f, 3.2f}, {4.0f, 5.5f, -0.5f}, {7.0f, 8.0f, 9.0f}});
    const int empty = Patrol(0xE2, {});
    // The last node is an index, 2 for three points, and not their count.
    EXPECT_EQ(Call(cmdPathGetLastNode, {double(line)}), std::vector<double>{2});
    // An empty path has no last node and answers nil, as does an index naming no path.
    for (double none : {double(empty), -1.0, 5000.0})
        EXPECT_EQ(Call(cmdPathGetLastNode, {none}), std::vector<double>{-999.0}) << none;

    struct Case {
        double path, index;
        std::vector<double> expected;
    };
    // An index past the end, a negative one, an empty path and an unknown path all read as 0, 0,
    // 0, just as a point at the origin would. The nil from cmdPathGetLastNode is what tells a path
    // without points apart.
    const Case cases[] = {
        {double(line), 0, {1, -2, 3}},  {double(line), 1, {4, 5, 0}},  {double(line), 2, {7, 8, 9}},
        {double(line), 3, {0, 0, 0}},   {double(line), -1, {0, 0, 0}}, {double(empty), 0, {0, 0, 0}},
        {-1, 0, {0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Call(cmdGetPointFromPath, {c.path, c.index}), c.expected) << c.path << " " << c.index;
}

}  // namespace
