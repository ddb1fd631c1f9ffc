#include "game/peds/SpawnManager.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CSpawnManager::Initialise() {
    MARROWFEN_TRACE("CSpawnManager::Initialise");
}

void CSpawnManager::ReInitialise() {}

void CSpawnManager::Update() {
    MARROWFEN_TRACE("CSpawnManager::Update");
}
