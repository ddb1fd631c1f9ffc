/*
 * Answers the HUD's input questions from pad 0 through virtual methods, so another object can
 * stand in; callers reach whichever is in force through Current.
 */
#include "game/hud/HUDPadInput.h"

#include "engine/input/Pads.h"
#include "engine/input/UserInputManager.h"
#include "game/world/World.h"

namespace {

const HUDPadInput* s_pInstalled = nullptr;

}  // namespace

float HUDPadInput::State(UserInput::Type type) const { return Platform_GetUserInputState(type, 0); }

bool HUDPadInput::NewlyPressed(UserInput::Type type) const {
    return Platform_GetUserInputState_IsBeingPressed(type, 0);
}

bool HUDPadInput::Enabled() const { return g_UserInputManager.IsInputEnabled(); }

bool HUDPadInput::Locked(UserInput::Type type) const { return CWorld::Player.IsButtonLocked(int(type)); }

const HUDPadInput& HUDPadInput::Current() {
    static const HUDPadInput s_Pads;
    return s_pInstalled != nullptr ? *s_pInstalled : s_Pads;
}

// Only the pointer is kept, so the object must stay alive until another or null is installed.
void HUDPadInput::Install(const HUDPadInput* input) { s_pInstalled = input; }
