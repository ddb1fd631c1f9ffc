#include "game/peds/SpawnManager.h"

#include "base/CallLog.h"

void CSpawnManager::Initialise() {
    calllog::Call("CSpawnManager::Initialise");
}

void CSpawnManager::ReInitialise() {
    calllog::Call("CSpawnManager::ReInitialise");
}

void CSpawnManager::Update() {
    calllog::Call("CSpawnManager::Update");
}
