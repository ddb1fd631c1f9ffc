#include "game/world/World.h"

#include "base/CallLog.h"

void CWorld::Initialise() { calllog::Call("CWorld::Initialise"); }
void CWorld::Process() { calllog::Call("CWorld::Process"); }
void CWorld::ClearForRestart() { calllog::Call("CWorld::ClearForRestart"); }
CPed* FindPlayerPed() { return nullptr; }
