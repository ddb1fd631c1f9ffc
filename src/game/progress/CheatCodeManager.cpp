#include "game/progress/CheatCodeManager.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CheatCodeManager::Initialise() { MARROWFEN_TRACE("CheatCodeManager::Initialise"); }
void CheatCodeManager::Reset() {}
void CheatCodeManager::DrawCheatCodeMessages() {}
