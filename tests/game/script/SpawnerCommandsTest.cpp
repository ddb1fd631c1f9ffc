// The scripts' spawner commands: a spawner and its locations made and
// found again by the values the commands hand back, periods and types
// reaching the spawner, and values that name nothing doing nothing.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "base/Timer.h"
#include "engine/script/LuaParam.h"
#include "engine/script/ScriptVM.h"
#include "formats/WorldData.h"
#include "game/areas/DATManager.h"
#include "game/areas/PointListManager.h"
#include "game/areas/TriggerManager.h"
#include "game/peds/SpawnManager.h"
#include "game/peds/SpawnerTypes.h"
#include "game/script/commands/SpawnerCommands.h"
#include "support/CacheDisc.h"
#include "support/SpawnPointWorld.h"
#include "support/WorldTestSupport.h"

namespace {

// Calls the spawner commands directly as C functions on a bare Lua state, with no script running,
// and checks the spawners they make. Two point lists, at x = 4 and x = -4, serve as spawn
// locations. The handle a command returns is passed to later commands and also to CSpawnManager,
// which gives the object whose fields are checked. Spawners live in that global manager, so it is
// set up afresh for each test and shut down after it.
class SpawnerCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        disc_ = spawn_world::LoadPoints({{"DoorNorth", 4.0f}, {"DoorSouth", -4.0f}});
        north_ = g_PointListManager.GetPointListIndex("DoorNorth");
        south_ = g_PointListManager.GetPointListIndex("DoorSouth");
        ASSERT_GE(north_, 0);
        ASSERT_GE(south_, 0);
        CSpawnManager::ReInitialise();
        L = ScriptVM::Open();
        ASSERT_NE(L, nullptr);
    }
    // The spawners go before DATManager shuts down, since their locations were made from its point
    // lists.
    void TearDown() override {
        ScriptVM::Close(L);
        CSpawnManager::Shutdown();
        DATManager::Shutdown();
        disc_.reset();
    }
    // The command's first result (as an int); args as numbers, true/false
    // given as 1/0.
    int Call(int (*command)(lua_State*), std::initializer_list<double> args) {
        // Clearing the stack puts the arguments at indexes 0 upward, so the first result lands
        // just past them: with four arguments it is at index 4. A command without results gives 0,
        // which looks the same as location index 0, so the value means something only for commands
        // that return one.
        ScriptVM::SetTop(L, 0);
        for (double a : args) ScriptVM::PushNumber(L, a);
        const int results = command(L);
        return results > 0 ? LuaParam::GetInt(L, static_cast<int>(args.size())) : 0;
    }
    bool CallBool(int (*command)(lua_State*), std::initializer_list<double> args) {
        ScriptVM::SetTop(L, 0);
        for (double a : args) ScriptVM::PushNumber(L, a);
        // Unlike Call, this insists on exactly one result, so a query that returned nothing would
        // fail the test and not pass for false.
        EXPECT_EQ(command(L), 1);
        return LuaParam::GetBool(L, static_cast<int>(args.size()));
    }

    std::unique_ptr<CacheDisc> disc_;
    int north_ = -1, south_ = -1;
    lua_State* L = nullptr;
};

TEST_F(SpawnerCommands, AnAmbientSpawnerGetsItsLocationsAndPeriods) {
    const int handle = Call(cmdAreaAddAmbientSpawner, {1, 1, 2000, 500});
    CAmbientSpawner* spawner = CSpawnManager::GetAmbientSpawner(handle);
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->m_nInitialDelay, 2000);
    EXPECT_EQ(spawner->m_nInterval, 500);
    EXPECT_EQ(Call(cmdAreaAddSpawnLocation, {double(handle), double(north_), -1}), 0);
    EXPECT_EQ(Call(cmdAreaAddSpawnLocation, {double(handle), double(south_), -1}), 1);
    EXPECT_EQ(Call(cmdAreaAddSpawnLocation, {double(handle), 999, -1}), -1) << "no such point list";
    // The command returns the new location's index, 0 and then 1. The failed third call gave -1
    // and must not leave a half-made entry, so the size stays 2.
    ASSERT_EQ(spawner->m_aLocations.GetSize(), 2u);
    CVector at;
    ASSERT_TRUE(spawner->m_aLocations[1]->GetFirstPoint(at));
    EXPECT_FLOAT_EQ(at.x, -4.0f);

    // The arguments are hour, minute and length in minutes. 22:30 plus 120 minutes runs past
    // midnight to 00:30, so 23:00 and minute 30 of the day lie inside and 01:00 lies outside. The
    // check has to wrap at 1440 minutes for this to hold.
    Call(cmdAreaAddAmbientSpawnPeriod, {double(handle), 22, 30, 120});
    Call(cmdAreaAddAmbientSpawnPeriod, {double(handle)});  // the whole day
    Call(cmdAreaAddAmbientSpawnPeriod, {double(handle), 25, 0, 60});  // past the day's hours: refused
    ASSERT_EQ(spawner->m_aPeriods.GetSize(), 2u);
    EXPECT_TRUE(spawner->m_aPeriods[0].TimeWithinPeriod(23 * 60));
    EXPECT_TRUE(spawner->m_aPeriods[0].TimeWithinPeriod(30));
    EXPECT_FALSE(spawner->m_aPeriods[0].TimeWithinPeriod(60));
    EXPECT_TRUE(spawner->m_aPeriods[1].TimeWithinPeriod(12 * 60));

    Call(cmdAreaSetAmbientSpawnerExclusive, {double(handle), 1});
    EXPECT_TRUE(spawner->IsExclusive());
    Call(cmdAreaSpawnerSetSexGeneration, {double(handle), 1, 0});
    EXPECT_EQ(spawner->m_nFlags & (CSpawner::kFlagFemale | CSpawner::kFlagMale), CSpawner::kFlagFemale);

    Call(cmdAreaRemoveSpawner, {double(handle)});
    EXPECT_EQ(CSpawnManager::GetSpawner(handle), nullptr);
    // The stale handle now finds nothing and changes nothing.
    EXPECT_EQ(Call(cmdAreaAddSpawnLocation, {double(handle), double(north_), -1}), -1);
    Call(cmdAreaAddAmbientSpawnPeriod, {double(handle), 1, 0, 60});
}

TEST_F(SpawnerCommands, AMissionSpawnerTakesTypesOnItsOwnLocationsAndCountsAsExhausted) {
    const int handle = Call(cmdAreaAddMissionSpawner, {3, 2, -1, 1, 100, 50});
    CMissionSpawner* spawner = CSpawnManager::GetMissionSpawner(handle);
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->m_nMaxTotal, 3);
    EXPECT_EQ(spawner->m_nMaxActive, 2);
    EXPECT_EQ(spawner->m_nActivationTrigger, 0u);
    EXPECT_EQ(spawner->m_nInitialDelay, 100);
    const int location = Call(cmdAreaAddSpawnLocation, {double(handle), double(north_), -1});
    ASSERT_EQ(location, 0);
    // The cast is unchecked and holds only because the location was added to a mission spawner;
    // the list itself is typed for the base location, which has to be cast to reach the ped
    // models.
    auto* made = static_cast<CMissionSpawnLocation*>(spawner->m_aLocations[0]);

    // A type that is none, a location the spawner does not have, and an
    // ambient spawner's handle all leave the list as it was.
    Call(cmdAreaAddPedTypeToSpawnLocation, {double(handle), double(location), 99});
    Call(cmdAreaAddPedTypeToSpawnLocation, {double(handle), 7, 0});
    const int ambient = Call(cmdAreaAddAmbientSpawner, {});
    ASSERT_GE(ambient, 0);
    Call(cmdAreaAddPedTypeToSpawnLocation, {double(ambient), double(location), 0});
    EXPECT_TRUE(made->m_PedModels.m_aModels.IsEmpty());

    Call(cmdAreaMissionSpawnerSetActivated, {double(handle), 1});
    EXPECT_NE(spawner->m_nMissionFlags & CMissionSpawner::kFlagScriptActivated, 0);
    // Activation alone does not make a spawner exhausted. Once it is marked so, the answer turns
    // true at once, because there is no living ped of its own to wait for.
    EXPECT_FALSE(CallBool(cmdAreaMissionSpawnerExhausted, {double(handle)}));
    Call(cmdAreaMissionSpawnerSetExhausted, {double(handle)});
    EXPECT_TRUE(CallBool(cmdAreaMissionSpawnerExhausted, {double(handle)})) << "none spawned, none alive";
    EXPECT_TRUE(CallBool(cmdAreaMissionSpawnerExhausted, {double(ambient)})) << "no mission spawner";

    // Handles that name nothing count as exhausted.
    for (const double none : {-1.0, 0.0, double(handle) + 4096.0})
        EXPECT_TRUE(CallBool(cmdAreaMissionSpawnerExhausted, {none})) << none;

    // An ambient spawner's override; on a mission spawner it does nothing.
    const CAmbientSpawner* overridden = CSpawnManager::GetAmbientSpawner(ambient);
    // This spawner was made without periods, so only the override can make it active. The setting
    // works in both directions, and clearing it removes the overridden flag instead of forcing
    // either state.
    Call(cmdSpawnerSetOverrideActiveSetting, {double(ambient), 1});
    EXPECT_TRUE(overridden->Active()) << "active without a period";
    Call(cmdSpawnerSetOverrideActiveSetting, {double(ambient), 0});
    EXPECT_FALSE(overridden->Active());
    Call(cmdSpawnerClearOverrideActiveSetting, {double(ambient)});
    EXPECT_EQ(overridden->m_nAmbientFlags & CAmbientSpawner::kFlagOverridden, 0) << "its periods rule again";
    Call(cmdSpawnerSetOverrideActiveSetting, {double(handle), 0});

    // Both totals are cut to one byte: 300 - 256 = 44 and 258 - 256 = 2. The remaining arguments
    // are left out, which the command accepts.
    const int big = Call(cmdAreaAddMissionSpawner, {300, 258});
    ASSERT_NE(CSpawnManager::GetMissionSpawner(big), nullptr);
    EXPECT_EQ(CSpawnManager::GetMissionSpawner(big)->m_nMaxTotal, 44) << "the low 8 bits";
    EXPECT_EQ(CSpawnManager::GetMissionSpawner(big)->m_nMaxActive, 2);

    // With no script running, every spawner goes.
    Call(cmdAreaClearSpawners, {});
    EXPECT_EQ(CSpawnManager::GetSpawner(handle), nullptr);
    EXPECT_EQ(CSpawnManager::GetSpawner(ambient), nullptr);
}

}  // namespace
