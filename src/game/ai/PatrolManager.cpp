#include "game/ai/PatrolManager.h"

#include "base/CallLog.h"

void CPatrolManager::Initialise() {
    calllog::Call("CPatrolManager::Initialise");
}

void CPatrolManager::ReInitialise() {
    calllog::Call("CPatrolManager::ReInitialise");
}

void CPatrolManager::Update() {
    calllog::Call("CPatrolManager::Update");
}
