#include "game/ai/PatrolManager.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CPatrolManager::Initialise() {
    MARROWFEN_TRACE("CPatrolManager::Initialise");
}

void CPatrolManager::ReInitialise() {}

void CPatrolManager::Update() {
    MARROWFEN_TRACE("CPatrolManager::Update");
}
