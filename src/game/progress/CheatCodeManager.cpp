#include "game/progress/CheatCodeManager.h"

#include "base/Trace.h"

void CheatCodeManager::Initialise() { MARROWFEN_TRACE("CheatCodeManager::Initialise"); }
void CheatCodeManager::Reset() {}
void CheatCodeManager::DrawCheatCodeMessages() {}
