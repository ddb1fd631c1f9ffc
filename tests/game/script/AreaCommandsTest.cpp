// The scripts' area commands, called from a running script: the area
// shown, each area's script and what the area transition tells them.
#include <gtest/gtest.h>

#include <string>

#include "game/areas/AreaRegistry.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/core/GameState.h"
#include "game/peds/Ped.h"
#include "support/ScriptTestSupport.h"
#include "support/WorldTestSupport.h"

namespace {

TEST(AreaCommands, AnAreaKeepsTheLastScriptNamedForItAndNothingElse) {
    ScriptTestRuntime runtime({});
    const std::string tooLong(NArea::CAreaRegistry::kMaxScriptName + 1, 'x');
    StartHandlerScript("areas.lua", "AreaRegisterAreaScript(36, 'Hall.lua') AreaRegisterAreaScript(34, 'Shop.lua') "
                                    "AreaRegisterAreaScript(34, 'Tailor.lua') AreaRegisterAreaScript(36, 12) "
                                    "AreaRegisterAreaScript(36, '" + tooLong + "') "
                                    "AreaRegisterAreaScript(-1, 'Nowhere.lua') AreaRegisterAreaScript(9999, 'Nowhere.lua')");
    EXPECT_STREQ(NArea::CAreaRegistry::GetScriptForArea(36), "Hall.lua") << "a number or an overlong name is no name";
    EXPECT_STREQ(NArea::CAreaRegistry::GetScriptForArea(34), "Tailor.lua") << "a shorter name leaves nothing behind";
    NArea::CAreaRegistry::SetScriptForArea(36, "");
    NArea::CAreaRegistry::SetScriptForArea(34, "");
}

TEST(AreaCommands, TheAreaShownAndAnIdleTransitionAreRead) {
    ScriptTestRuntime runtime({});
    theAreaTransitionManager().Reset();
    CGameState::currArea = 36;
    LuaScript* script = StartHandlerScript(
        "reader.lua",
        "local shown, loading = AreaGetVisible(), AreaIsLoading() "
        "function Shown() return shown end function Loading() if loading then return 1 end return 0 end");
    CGameState::currArea = 0;
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->ExecuteFunctionCall("Shown", 0, false), 36);
    EXPECT_EQ(script->ExecuteFunctionCall("Loading", 0, false), 0);
    theAreaTransitionManager().Reset();
}

// A door into a store stores the way back out; the store's script, leaving
// by its own means, cancels it so that the next door goes where it leads.
TEST(AreaCommands, ACancelledWayBackIsForgotten) {
    test_world::StartPoolsAndWorld();
    ScriptTestRuntime runtime({});
    AreaTransitionManager& manager = theAreaTransitionManager();
    manager.Reset();
    auto* shopper = new CPed(static_cast<unsigned>(-1), 1);
    shopper->SetPosition(CVector(4.0f, -8.0f, 0.2f));
    manager.SetupStoredTransitionLocation(VisibleAreaEnum(0), shopper, nullptr);
    delete shopper;
    ASSERT_TRUE(manager.IsStoredTransitionValid());
    StartHandlerScript("leave.lua", "AreaCancelStoredTransition()");
    EXPECT_FALSE(manager.IsStoredTransitionValid());
    manager.Reset();
}

}  // namespace
