/*
 * Passes controller events to a fixed row of handlers and answers whether the player may act and
 * which way pad 0 points. The game installs a factory first; StartUp then fills the slots from it,
 * and ShutDown empties them. The manager owns the handlers and deletes them.
 */
#include "engine/input/UserInputManager.h"

#include "engine/input/InputHooks.h"
#include "engine/input/Pads.h"

UserInputManager g_UserInputManager;

namespace {
// The comparisons are strict, so a stick value of exactly 0.7 does not count as a direction.
constexpr float kDirectionThreshold = 0.7f;
UserInputManager::HandlerFactory sFactory = nullptr;
}  // namespace

void UserInputManager::SetHandlerFactory(HandlerFactory factory) { sFactory = factory; }

UserInputManager::~UserInputManager() { ShutDown(); }

// Can be called again: each old handler is deleted before its slot is refilled, and all four
// switches go back on.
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
        // Nulling the slot makes a second ShutDown, such as the destructor's, harmless.
        h = nullptr;
    }
}

bool UserInputManager::HandleUserInput(const UserInput& input) {
    // Lower slots have priority, since the first handler to return true ends the search.
    for (UserInputHandler* h : m_Handlers) {
        if (h && h->HandleUserInput(input)) return true;
    }
    return false;
}

// HandleUserInput does not consult this, so code that must respect the switches has to ask.
bool UserInputManager::IsInputEnabled() const {
    if (!m_EnabledFromScripts || !m_EnabledFromCutscene || !m_EnabledFromShop || !m_EnabledFromAreaTransitions)
        return false;
    return !GetInputHooks().gameAllowsInput || GetInputHooks().gameAllowsInput();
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

// Without a factory every slot stays empty and events go untaken.
UserInputHandler* UserInputManager::CreateUserInputHandler(int kind) { return sFactory ? sFactory(kind) : nullptr; }

void UserInputManager::ReleaseUserInputHandler(UserInputHandler* handler) { delete handler; }
