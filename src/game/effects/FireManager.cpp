#include "game/effects/FireManager.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CFireManager::Update() {
    MARROWFEN_TRACE("CFireManager::Update");
}
