/*
 * Each call only logs its name: no code is read, nothing is reset and no message is drawn.
 */
#include "game/script/CheatCodeManager.h"

#include "base/CallLog.h"

void CheatCodeManager::Initialise() { calllog::Call("CheatCodeManager::Initialise"); }
void CheatCodeManager::Reset() { calllog::Call("CheatCodeManager::Reset"); }
void CheatCodeManager::DrawCheatCodeMessages() { calllog::Call("CheatCodeManager::DrawCheatCodeMessages"); }
