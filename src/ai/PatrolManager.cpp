/*
 * Logs the patrol set-up, repeated set-up and update calls by name, nothing more.
 */
#include "ai/PatrolManager.h"

#include "core/CallLog.h"

void CPatrolManager::Initialise() {
    calllog::Call("CPatrolManager::Initialise");
}

void CPatrolManager::ReInitialise() {
    calllog::Call("CPatrolManager::ReInitialise");
}

void CPatrolManager::Update() {
    calllog::Call("CPatrolManager::Update");
}
