/*
 * Initialise, ReInitialise and Update each log their own name and share no state between calls.
 */
#include "peds/SpawnManager.h"

#include "core/CallLog.h"

void CSpawnManager::Initialise() {
    calllog::Call("CSpawnManager::Initialise");
}

void CSpawnManager::ReInitialise() {
    calllog::Call("CSpawnManager::ReInitialise");
}

void CSpawnManager::Update() {
    calllog::Call("CSpawnManager::Update");
}
