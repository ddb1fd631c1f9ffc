#include "game/world/World.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CWorld::Initialise() { MARROWFEN_TRACE("CWorld::Initialise"); }
void CWorld::Process() { MARROWFEN_TRACE("CWorld::Process"); }
void CWorld::ClearForRestart() {}
CPed* FindPlayerPed() { return nullptr; }
