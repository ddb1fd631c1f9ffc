// The commands that switch a ped's combat flags, as the fight code reads
// them: attacks ignored, the attack cone ignored and the cheap mode.
#include <gtest/gtest.h>

#include <string>

#include "game/ai/PedCombatLinks.h"
#include "game/peds/CivilianPed.h"
#include "game/script/ScriptEntities.h"
#include "support/ScriptTestSupport.h"
#include "support/WorldTestSupport.h"

namespace {

// Runs four small script functions against one ped and reads the outcome back through
// CombatLinks(), the view the fight code uses. The handle is pasted into the script text as a
// decimal number, so the ped has to exist before the source is built. The calls run in order on
// the same ped, each step starting from the flags the one before it left.
TEST(PedFlagCommands, TheCombatFlagsAreSwitchedByScripts) {
    test_world::StartPoolsAndWorld();
    ScriptTestRuntime runtime({});
    auto* ped = new CCivilianPed(static_cast<unsigned int>(-1), 2, false);
    const std::string h = std::to_string(GetPedID(ped));
    ScriptTestRuntime::Add("brawl.lua", "function main() end\n"
                                        "function Calm() PedIgnoreAttacks(" + h + ", true) PedIgnoreAttackCone(" + h +
                                            ", true) return 0 end\n"
                                            "function Rouse() PedIgnoreAttacks(" + h + ", false) PedIgnoreAttackCone(" +
                                            h + ", false) return 0 end\n"
                                                "function Stale() PedIgnoreAttacks(99999, true) return 0 end\n"
                                                "function Idle() PedSetCheap(" + h + ", true) return 0 end\n");
    LuaScript* script = ScriptManager::LoadScript("brawl.lua", true);
    ASSERT_NE(script, nullptr);
    // Both flags start out false, so the true readings after Calm can come from nothing but its
    // two commands.
    EXPECT_FALSE(CombatLinks().IgnoresAttacks(*ped));
    EXPECT_FALSE(CombatLinks().IgnoresAttackCones(*ped));
    script->ExecuteFunctionCall("Calm", 0, false);
    EXPECT_TRUE(CombatLinks().IgnoresAttacks(*ped));
    EXPECT_TRUE(CombatLinks().IgnoresAttackCones(*ped));
    script->ExecuteFunctionCall("Rouse", 0, false);
    EXPECT_FALSE(CombatLinks().IgnoresAttacks(*ped));
    EXPECT_FALSE(CombatLinks().IgnoresAttackCones(*ped));
    script->ExecuteFunctionCall("Stale", 0, false);  // no ped by that handle: nothing happens
    // Rouse left this flag clear, so a call with 99999 that wrongly reached this ped would show
    // here as true.
    EXPECT_FALSE(CombatLinks().IgnoresAttacks(*ped));
    script->ExecuteFunctionCall("Idle", 0, false);
    EXPECT_TRUE(CombatLinks().IsCheap(*ped));
    delete ped;
}

}  // namespace
