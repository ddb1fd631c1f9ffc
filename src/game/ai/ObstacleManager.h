#pragma once
// interim(game/ai): obstacles.

class CObstacleManager {
public:
    static void CheckForLoadedCollision();
    static void CheckForDeferredEntities();
    static void DeregisterAllEntities();
};
