#pragma once
// The obstacles peds walk around: static props standing on the walkable mesh,
// each a convex footprint, merged into groups where they stand close. It also
// answers whether a point or a segment hits any of them.
#include <cstdint>

#include "base/Vector.h"

class CEntity;
class CObstacle;
class CPropAnim;

class CObstacleManager {
public:
    static constexpr int kMaxObstacles = 200;
    static constexpr int kMaxQueued = 100;
    static constexpr int kMaxGroups = 64;

    static void RegisterEntity(CEntity* entity);
    // Doors are left to the door states.
    static void RegisterProp(CPropAnim* prop);
    // Registered in the next frame; dropped when 100 wait already.
    static void DeferRegistration(CEntity* entity);
    static void CheckForLoadedCollision();
    static void CheckForDeferredEntities();
    // Leaves both queues and loses its obstacle.
    static void DeregisterEntity(CEntity* entity);
    static void DeregisterAllEntities();

    static bool TestPointForCollision(const CObstacle* except, const CVector& point);
    static bool TestLineForCollision(const CObstacle* except, const CVector& a, const CVector& b);

    // The lowest free id, -1 when all 64 are used.
    static int8_t GetNewObstacleGroup();
    static void ReleaseObstacleGroup(int8_t id);

    static int GetNumObstacles() { return m_SingletonObject.m_nNumObstacles; }
    static CObstacle* GetObstacle(int i) {
        return i >= 0 && i < m_SingletonObject.m_nNumObstacles ? m_SingletonObject.m_apObstacles[i] : nullptr;
    }
    static CObstacle* FindObstacle(const CEntity* entity);
    // Counts obstacles destroyed, so that lists of them kept elsewhere know
    // when to look again.
    static uint32_t GetNumRemovals() { return ms_nRemovals; }
    static int GetNumDeferred() { return m_SingletonObject.m_nNumDeferred; }
    static int GetNumAwaitingCollision() { return m_SingletonObject.m_nNumAwaitingCollision; }

    static CObstacleManager m_SingletonObject;
    static inline uint32_t ms_nRemovals = 0;

private:
    static void RemoveFromQueue(CEntity** queue, int32_t& count, const CEntity* entity);

    CObstacle* m_apObstacles[kMaxObstacles] = {};
    int32_t m_nNumObstacles = 0;
    uint32_t m_aGroupIdsUsed[2] = {};
    CEntity* m_apDeferred[kMaxQueued] = {};
    int32_t m_nNumDeferred = 0;
    CEntity* m_apAwaitingCollision[kMaxQueued] = {};
    int32_t m_nNumAwaitingCollision = 0;
};
