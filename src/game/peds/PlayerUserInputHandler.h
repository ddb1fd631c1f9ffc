#pragma once
// The player's input handler: pad 0's buttons become the player's action
// requests, by the action map and the camera and HUD state.
#include "engine/input/UserInputManager.h"

class PlayerUserInputHandler : public UserInputHandler {
public:
    bool HandleUserInput(const UserInput& input) override;

private:
    bool m_Unused = false;
};
