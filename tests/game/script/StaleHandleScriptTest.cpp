// A script that keeps a ped's handle after the ped is gone and its slot has
// a new ped: every command given the old handle answers its fallback and the
// script runs on.
#include <gtest/gtest.h>

#include <string>

#include "game/peds/CivilianPed.h"
#include "game/script/ScriptEntities.h"
#include "support/ScriptTestSupport.h"
#include "support/WorldTestSupport.h"

namespace {

// Deletes a ped, lets a second one take its slot, and runs a looping script that keeps using the
// first ped's handle. The script stores the answers in globals, and its Steps and Fallbacks
// functions hand them to the test as integers. The new ped's stat is read before and after, to
// show whether a write went through the old handle.
TEST(StaleHandleScript, CommandsGiveTheirFallbacksAndTheScriptRunsOn) {
    test_world::StartPoolsAndWorld();
    ScriptTestRuntime runtime({});
    auto* gone = new CCivilianPed(static_cast<unsigned int>(-1), 2, false);
    const uint32_t stale = GetPedID(gone);
    delete gone;
    auto* later = new CCivilianPed(static_cast<unsigned int>(-1), 2, false);
    // The low eight bits are compared as the slot number. If the second ped landed elsewhere, the
    // old handle would name an empty slot and the test would miss the reuse case.
    ASSERT_EQ(GetPedID(later) & 0xFFu, stale & 0xFFu) << "the slot is taken again";

    const int statBefore = later->GetStat(2);
    const std::string h = std::to_string(stale);
    // The handler sets steps to -100, so a handler that ran for the new ped would spoil the step
    // count checked below.
    ScriptTestRuntime::Add("keeper.lua",
                           "steps = 0\n"
                           "function main()\n"
                           "  while true do\n"
                           "    valid = PedIsValid(" + h + ")\n"
                           "    inArea = PedIsInAreaXYZ(" + h + ", 0, 0, 0, 1000, 0)\n"
                           "    photo = IsValidYearbookPhotoOfPed(" + h + ")\n"
                           "    RegisterPedEventHandler(" + h + ", 3, function() steps = -100 end)\n"
                           "    GameSetPedStat(" + h + ", 2, 50)\n"
                           "    stat = GameGetPedStat(" + h + ", 2)\n"
                           "    steps = steps + 1\n"
                           "    Wait(0)\n"
                           "  end\n"
                           "end\n"
                           "function Fallbacks()\n"
                           "  if valid or inArea or photo or stat ~= 0 then return 0 end\n"
                           "  return 1\n"
                           "end\n"
                           "function Steps() return steps end\n");
    LuaScript* script = ScriptManager::LoadScript("keeper.lua", true);
    ASSERT_NE(script, nullptr);
    // Wait(0) ends a pass until the next frame, so three frames give three steps.
    for (int frame = 0; frame < 3; ++frame) NextScriptFrame();
    EXPECT_TRUE(script->IsThreadAlive("main"));
    EXPECT_EQ(script->ExecuteFunctionCall("Steps", 0, false), 3) << "one pass a frame, none cut short";
    // Fallbacks folds four answers into one integer. A nil stat also fails, because nil ~= 0 is
    // true in Lua.
    EXPECT_EQ(script->ExecuteFunctionCall("Fallbacks", 0, false), 1);
    EXPECT_EQ(later->GetStat(2), statBefore) << "the new ped in the slot is untouched";
    delete later;
}

}  // namespace
