#include "game/ai/PatrolManager.h"

#include "base/Trace.h"

void CPatrolManager::Initialise() {
    MARROWFEN_TRACE("CPatrolManager::Initialise");
}

void CPatrolManager::ReInitialise() {}

void CPatrolManager::Update() {
    MARROWFEN_TRACE("CPatrolManager::Update");
}
