#include "core/input/UserInputManager.h"

// The player's action requests come with the action-tree intentions; until
// then the player handler sees every event and takes none.
bool PlayerUserInputHandler::HandleUserInput(const UserInput&) { return false; }
