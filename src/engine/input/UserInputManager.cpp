#include "engine/input/UserInputManager.h"

#include "game/camera/CameraManager.h"
#include "engine/input/Pads.h"
#include "game/frontend/FrontEnd.h"
#include "game/hud/Hud.h"
#include "game/hud/MenuSystem.h"
#include "game/streaming/Streaming.h"
#include "game/script/CheatCodeManager.h"

UserInputManager g_UserInputManager;

namespace {
constexpr float kDirectionThreshold = 0.7f;
}

bool CheatCodeUserInputHandler::HandleUserInput(const UserInput& input) {
    return g_CheatCodeManager.HandleUserInput(input);
}

bool MenuSystemUserInputHandler::HandleUserInput(const UserInput& input) {
    return MenuSystem::getInstance()->HandleUserInput(input);
}

bool CameraUserInputHandler::HandleUserInput(const UserInput& input) {
    return g_CameraManager.HandleUserInput(input);
}

UserInputManager::~UserInputManager() { ShutDown(); }

void UserInputManager::StartUp() {
    m_EnabledFromScripts = m_EnabledFromCutscene = m_EnabledFromShop = m_EnabledFromAreaTransitions = true;
    for (int i = 0; i < kSlots; ++i) {
        ReleaseUserInputHandler(m_Handlers[i]);
        m_Handlers[i] = CreateUserInputHandler(i);
    }
}

void UserInputManager::ShutDown() {
    for (UserInputHandler*& h : m_Handlers) {
        ReleaseUserInputHandler(h);
        h = nullptr;
    }
}

bool UserInputManager::HandleUserInput(const UserInput& input) {
    for (UserInputHandler* h : m_Handlers) {
        if (h && h->HandleUserInput(input)) return true;
    }
    return false;
}

bool UserInputManager::IsInputEnabled() const {
    if (!m_EnabledFromScripts || !m_EnabledFromCutscene || !m_EnabledFromShop || !m_EnabledFromAreaTransitions)
        return false;
    if (FrontEnd::m_bStartMenuActive || FrontEnd::m_bSelectMenuActive || FrontEnd::m_bGameTitleMenuActive ||
        FrontEnd::m_bTitleScreenFlag)
        return false;
    const auto* photo = static_cast<const HUDPhoto*>(CHud::m_HUDComponentPtrArray[CHud::kPhoto]);
    if (photo && photo->m_State != 0) return false;
    return !CStreaming::IsError();
}

bool UserInputManager::IsLeftPressed() const {
    return Platform_GetUserInputState(UserInput::INPUT_LEFT, 0) != 0.0f ||
           Platform_GetStickData_FourWay(UserInput::INPUT_STICK_X, 0) > kDirectionThreshold;
}

bool UserInputManager::IsRightPressed() const {
    return Platform_GetUserInputState(UserInput::INPUT_RIGHT, 0) != 0.0f ||
           Platform_GetStickData_FourWay(UserInput::INPUT_STICK_X, 0) < -kDirectionThreshold;
}

bool UserInputManager::IsUpPressed() const {
    return Platform_GetUserInputState(UserInput::INPUT_UP, 0) != 0.0f ||
           Platform_GetStickData_FourWay(UserInput::INPUT_STICK_Y, 0) > kDirectionThreshold;
}

bool UserInputManager::IsDownPressed() const {
    return Platform_GetUserInputState(UserInput::INPUT_DOWN, 0) != 0.0f ||
           Platform_GetStickData_FourWay(UserInput::INPUT_STICK_Y, 0) < -kDirectionThreshold;
}

UserInputHandler* UserInputManager::CreateUserInputHandler(int kind) {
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

void UserInputManager::ReleaseUserInputHandler(UserInputHandler* handler) { delete handler; }
