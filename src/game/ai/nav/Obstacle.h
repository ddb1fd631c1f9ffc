#pragma once
// A static prop's footprint on the walkable mesh: a convex polygon of at most
// four corners with a height range, and the obstacle built on it.
#include <cstddef>
#include <cstdint>

#include "base/Vector.h"

class CEntity;

struct CObstaclePerimeterPoint {
    CVector2D m_point;
    uint8_t m_bOnMesh = 0;  // the corner stands on the walkable mesh
};

// Corners run anticlockwise seen from above, so the inside lies on the left
// of every edge.
class CObstaclePerimeter {
public:
    static constexpr int kMaxPoints = 4;

    // The point's index in the polygon, or -1 when it was refused or fell
    // inside; the heights and the rectangle widen either way. A kept
    // corner learns whether it stands on the walkable mesh.
    int AddPoint(const CVector2D& p, float low, float high);
    // Strictly inside, within the height range; a point on an edge is out.
    bool TestPoint(const CVector2D& p, float low, float high) const;
    // The segment crosses an edge (heights ignored; touching is no crossing).
    bool TestForIntersection(const CVector2D& a, const CVector2D& b) const;
    bool TestForIntersectionAgainstAABB(const CVector& p) const;
    void BuildCenterPoint();
    void Reset();

    int GetNumPoints() const { return m_nNumPoints; }
    const CVector2D& GetPoint(int i) const { return m_aPoints[i].m_point; }
    bool IsPointOnMesh(int i) const { return m_aPoints[i].m_bOnMesh != 0; }
    const CVector2D& GetCenter() const { return m_vecCenter; }
    float GetRadius() const { return m_fRadius; }
    float GetMinZ() const { return m_fMinZ; }
    float GetMaxZ() const { return m_fMaxZ; }

protected:
    // The convex insertion without the on-mesh test.
    int InsertPoint(const CVector2D& p, float low, float high);
    void RemoveNonConvexPoints();
    void RemovePointAt(int i);
    void InsertPointAt(int i, const CVector2D& p);

    CObstaclePerimeterPoint m_aPoints[kMaxPoints];
    int32_t m_nNumPoints = 0;
    float m_fMinX = 0.0f, m_fMinY = 0.0f, m_fMaxX = 0.0f, m_fMaxY = 0.0f;
    CVector2D m_vecCenter;
    float m_fMinZ = 0.0f, m_fMaxZ = 0.0f;
    float m_fRadius = 0.0f;
};

// One entity's obstacle, from the obstacle pool. Obstacles standing within
// 0.75 of each other form a group, a ring through m_pNextInGroup.
class CObstacle : public CObstaclePerimeter {
public:
    CObstacle() = default;
    CObstacle(const CObstacle&) = delete;
    CObstacle& operator=(const CObstacle&) = delete;
    // Null when the pool is full.
    static void* operator new(size_t) noexcept;
    static void operator delete(void* p);

    // Fails when the obstacle holds an entity already. The box (model
    // space) is stretched 0.5 down and up and its corners taken to the world.
    bool AddEntity(CEntity* entity, const CVector& min, const CVector& max);
    bool HasEntity(const CEntity* entity) const { return entity != nullptr && m_pEntity == entity; }
    CEntity* GetEntity() const { return m_pEntity; }
    // Also leaves the group.
    void RemoveEntity(CEntity* entity);
    using CObstaclePerimeter::TestForIntersection;
    bool TestForIntersection(const CVector& p) const;
    // The largest float when the discs around both stand at least the limit
    // apart; otherwise the nearest approach of the edges.
    float DistanceToObstacle(const CObstacle& other, float limit) const;
    void TestForMerge(CObstacle& other);
    void AddToGroup(CObstacle& other);
    void RemoveFromGroup();

    int8_t GetGroupId() const { return m_nGroupId; }
    CObstacle* GetNextInGroup() const { return m_pNextInGroup; }

private:
    CEntity* m_pEntity = nullptr;
    CObstacle* m_pNextInGroup = nullptr;
    int8_t m_nGroupId = -1;
};
