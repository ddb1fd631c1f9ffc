#pragma once
// The game's six input handlers, in the order the input manager offers an
// event to them.
#include "engine/input/UserInputManager.h"
#include "game/peds/PlayerUserInputHandler.h"

class DemoModeUserInputHandler : public UserInputHandler {
public:
    bool HandleUserInput(const UserInput&) override { return false; }
};

class DebugMenuUserInputHandler : public UserInputHandler {
public:
    bool HandleUserInput(const UserInput&) override { return false; }
};

class CheatCodeUserInputHandler : public UserInputHandler {
public:
    bool HandleUserInput(const UserInput& input) override;
};

class MenuSystemUserInputHandler : public UserInputHandler {
public:
    bool HandleUserInput(const UserInput& input) override;
};

class CameraUserInputHandler : public UserInputHandler {
public:
    bool HandleUserInput(const UserInput& input) override;
};

// The handler for a slot of the input manager (0 to 5).
UserInputHandler* CreateGameUserInputHandler(int kind);
// No menu, photo or streaming error holds the player's input.
bool GameAllowsInput();
