#pragma once
// interim(game/ai): obstacles; registering and deregistering an entity only
// name themselves.

class CEntity;

class CObstacleManager {
public:
    static void DeferRegistration(CEntity* entity);
    static void RegisterEntity(CEntity* entity);
    static void DeregisterEntity(CEntity* entity);
    static void CheckForLoadedCollision();
    static void CheckForDeferredEntities();
    static void DeregisterAllEntities();
};
