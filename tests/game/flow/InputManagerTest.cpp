/*
 * Drives the input manager through its handler slots, its enable switches and its direction
 * queries. An event is offered to the handlers in slot order, and HandleUserInput returns whether
 * one of them took it. The switches mix the manager's own state with front end and HUD globals.
 */
#include <gtest/gtest.h>

#include "support/InputFixture.h"
#include "game/camera/CameraManager.h"
#include "game/flow/EngineHooks.h"
#include "game/flow/UserInputHandlers.h"
#include "game/frontend/FrontEnd.h"
#include "game/hud/Hud.h"

namespace {

TEST(InputManager, SlotsInOrderAndTheCameraDecides) {
    InstallEngineHooks();
    UserInputManager m;
    m.StartUp();
    for (int i = 0; i < UserInputManager::kSlots; ++i) EXPECT_NE(m.m_Handlers[i], nullptr);
    EXPECT_NE(dynamic_cast<PlayerUserInputHandler*>(m.m_Handlers[4]), nullptr);
    // Nothing before the camera takes an event; the camera takes releases.
    EXPECT_FALSE(m.HandleUserInput(UserInput(1, UserInput::INPUT_A, 1.0f)));
    EXPECT_TRUE(m.HandleUserInput(UserInput(1, UserInput::INPUT_A, 0.0f)));
    EXPECT_EQ(UserInputManager::CreateUserInputHandler(6), nullptr);
    UserInputManager::ReleaseUserInputHandler(nullptr);
    m.ShutDown();
    // ShutDown leaves no handler to take a release of A, which was taken before it.
    EXPECT_FALSE(m.HandleUserInput(UserInput(0, UserInput::INPUT_A, 0.0f)));
}

TEST(InputManager, EnableSwitches) {
    InstallEngineHooks();
    UserInputManager m;
    EXPECT_TRUE(m.IsInputEnabled());
    m.SetInputEnabledFromShop(false);
    EXPECT_FALSE(m.IsInputEnabled());
    m.SetInputEnabledFromShop(true);
    EXPECT_TRUE(m.IsInputEnabled());
    FrontEnd::m_bTitleScreenFlag = true;
    EXPECT_FALSE(m.IsInputEnabled());
    FrontEnd::m_bTitleScreenFlag = false;
    HUDPhoto photo;
    photo.m_State = 1;
    // The array now points at a local, so the entry must be nulled before photo goes out of scope.
    CHud::m_HUDComponentPtrArray[CHud::kPhoto] = &photo;
    EXPECT_FALSE(m.IsInputEnabled());
    CHud::m_HUDComponentPtrArray[CHud::kPhoto] = nullptr;
    EXPECT_TRUE(m.IsInputEnabled());
}

TEST_F(ScriptedPads, DirectionQueriesReadPadZero) {
    // The direction queries read the pad set, so its pad 0 is driven here.
    Pad& pad = *CPads::GetPad(0);
    // The stick is fully down from time 0 and eases to 0.814 at 100, so the updates at 20 and 120
    // sample one position each.
    Start("0 0 connect\n0 0 stick 0 -1\n100 0 stick 0 -0.814\n");
    pad.Init(0);
    player.AdvanceBy(20);
    pad.Update();
    EXPECT_TRUE(g_UserInputManager.IsDownPressed());
    EXPECT_FALSE(g_UserInputManager.IsUpPressed());
    player.AdvanceTo(120);
    pad.Update();
    // Length 0.814 reads (0.814 - 0.4) / 0.6 = 0.69: not past the threshold.
    EXPECT_FALSE(g_UserInputManager.IsDownPressed());
}

}  // namespace
