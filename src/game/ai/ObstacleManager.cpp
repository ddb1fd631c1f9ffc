#include "game/ai/ObstacleManager.h"

#include "base/CallLog.h"

void CObstacleManager::CheckForLoadedCollision() {
    calllog::Call("CObstacleManager::CheckForLoadedCollision");
}

void CObstacleManager::CheckForDeferredEntities() {
    calllog::Call("CObstacleManager::CheckForDeferredEntities");
}

void CObstacleManager::DeregisterAllEntities() {
    calllog::Call("CObstacleManager::DeregisterAllEntities");
}
