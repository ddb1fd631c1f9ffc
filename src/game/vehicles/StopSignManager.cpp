#include "game/vehicles/StopSignManager.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void StopSignManager::Init() {
    MARROWFEN_TRACE("StopSignManager::Init");
}
