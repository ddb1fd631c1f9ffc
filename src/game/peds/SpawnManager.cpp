#include "game/peds/SpawnManager.h"

#include "base/Trace.h"

void CSpawnManager::Initialise() {
    MARROWFEN_TRACE("CSpawnManager::Initialise");
}

void CSpawnManager::ReInitialise() {}

void CSpawnManager::Update() {
    MARROWFEN_TRACE("CSpawnManager::Update");
}
