/*
 * Keeps no record of obstacles: the entity arguments are unused, five of the calls only leave a
 * trace and DeregisterAllEntities has an empty body, so their order makes no difference here.
 */
#include "game/ai/ObstacleManager.h"

#include "base/Trace.h"

void CObstacleManager::CheckForLoadedCollision() {
    MARROWFEN_TRACE("CObstacleManager::CheckForLoadedCollision");
}

void CObstacleManager::CheckForDeferredEntities() {
    MARROWFEN_TRACE("CObstacleManager::CheckForDeferredEntities");
}

void CObstacleManager::DeregisterAllEntities() {}

void CObstacleManager::DeferRegistration(CEntity*) { MARROWFEN_TRACE("CObstacleManager::DeferRegistration"); }

void CObstacleManager::RegisterEntity(CEntity*) { MARROWFEN_TRACE("CObstacleManager::RegisterEntity"); }
void CObstacleManager::DeregisterEntity(CEntity*) { MARROWFEN_TRACE("CObstacleManager::DeregisterEntity"); }
