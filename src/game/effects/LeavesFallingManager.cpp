#include "game/effects/LeavesFallingManager.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void LeavesFallingManager::Update() {
    MARROWFEN_TRACE("LeavesFallingManager::Update");
}
