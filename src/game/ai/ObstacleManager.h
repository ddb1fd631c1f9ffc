#pragma once
// interim: obstacles.

class CObstacleManager {
public:
    static void CheckForLoadedCollision();
    static void CheckForDeferredEntities();
    static void DeregisterAllEntities();
};
