/*
 * Hands input events on to the cheat, menu and camera managers, whose answer goes back to the
 * caller unchanged. It also makes the handler for a slot number and decides whether the game may
 * take input at the moment.
 */
#include "game/flow/UserInputHandlers.h"

#include "game/camera/CameraManager.h"
#include "game/frontend/FrontEnd.h"
#include "game/hud/Hud.h"
#include "game/hud/MenuSystem.h"
#include "game/progress/CheatCodeManager.h"
#include "game/streaming/Streaming.h"

bool CheatCodeUserInputHandler::HandleUserInput(const UserInput& input) {
    return g_CheatCodeManager.HandleUserInput(input);
}

bool MenuSystemUserInputHandler::HandleUserInput(const UserInput& input) {
    return MenuSystem::getInstance()->HandleUserInput(input);
}

bool CameraUserInputHandler::HandleUserInput(const UserInput& input) {
    return g_CameraManager.HandleUserInput(input);
}

// Each call allocates a new handler; a kind outside 0 to 5 gives null, which the caller must
// expect.
UserInputHandler* CreateGameUserInputHandler(int kind) {
    switch (kind) {
        case 0: return new DemoModeUserInputHandler;
        case 1: return new DebugMenuUserInputHandler;
        case 2: return new CheatCodeUserInputHandler;
        case 3: return new MenuSystemUserInputHandler;
        case 4: return new PlayerUserInputHandler;
        case 5: return new CameraUserInputHandler;
        default: return nullptr;
    }
}

bool GameAllowsInput() {
    if (FrontEnd::m_bStartMenuActive || FrontEnd::m_bSelectMenuActive || FrontEnd::m_bGameTitleMenuActive ||
        FrontEnd::m_bTitleScreenFlag)
        return false;
    // A photo component that does not exist counts as no photo, and state 0 as one that holds
    // nothing.
    const auto* photo = static_cast<const HUDPhoto*>(CHud::m_HUDComponentPtrArray[CHud::kPhoto]);
    if (photo && photo->m_State != 0) return false;
    return !CStreaming::IsError();
}
