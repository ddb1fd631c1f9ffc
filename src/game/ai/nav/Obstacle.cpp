/*
 * Keeps a flat outline with a height range around an entity and links obstacles that lie close
 * together into groups. Points are ordered so that the inside is to the left of each edge, which
 * insertion, pruning and the inside test all rely on. AddEntity builds the outline from the
 * entity's box; TestForMerge compares two outlines and joins their groups. A group is a closed
 * ring through m_pNextInGroup with a shared id, and a null link means the obstacle stands alone.
 */
#include "game/ai/nav/Obstacle.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/ai/nav/ObstacleManager.h"
#include "game/ai/nav/Line.h"
#include "game/collision/ColModel.h"
#include "game/core/Pools.h"
#include "game/world/Entity.h"


namespace {
// Strict crossing of the two segments in the ground plane.
bool SegmentsCross2D(const CVector2D& a0, const CVector2D& a1, const CVector2D& b0, const CVector2D& b1) {
    return CLine(a0, a1).Intersects2D(CLine(b0, b1), nullptr, nullptr);
}
}  // namespace

namespace {
// This and the edge tolerance are compared with SideOf, whose value is the distance from the line
// times the edge's length. A point 0.5 off an edge of length 2 gives 1, so neither tolerance is a
// plain distance.
constexpr float kConcaveTolerance = -0.01f;
constexpr float kEdgeTolerance = 0.001f;
constexpr float kMergeDistance = 0.75f;
constexpr float kBoxStretch = 0.5f;
constexpr float kOnMeshMinDepth = 20.0f;

// The right-hand normal of edge a-b taken against p - a.
float SideOf(const CVector2D& a, const CVector2D& b, const CVector2D& p) {
    const CVector2D e = b - a;
    return e.y * (p.x - a.x) - e.x * (p.y - a.y);
}
}  // namespace

// Inserts the point and notes whether there is walkable mesh beneath it. A point that InsertPoint
// does not store returns -1 and gets no mesh check.
int CObstaclePerimeter::AddPoint(const CVector2D& p, float low, float high) {
    const int index = InsertPoint(p, low, high);
    if (index >= 0) {
        // The probe starts at the middle height and reaches at least 20 down.
        const float middle = 0.5f * (low + high);
        const float depth = std::max(middle, kOnMeshMinDepth);
        m_aPoints[index].m_bOnMesh = NPathFinding::CWalkableMeshQueryService::IsPointOnWalkableMesh(
                                         CVector(p.x, p.y, middle), depth, true, nullptr)
                                         ? 1
                                         : 0;
    }
    return index;
}

// Needs room for one more point, which InsertPoint checks. Shifting runs from the back so that no
// point is overwritten before it has been moved.
void CObstaclePerimeter::InsertPointAt(int i, const CVector2D& p) {
    for (int k = m_nNumPoints; k > i; --k) m_aPoints[k] = m_aPoints[k - 1];
    m_aPoints[i] = CObstaclePerimeterPoint{p, 0};
    ++m_nNumPoints;
}

void CObstaclePerimeter::RemovePointAt(int i) {
    for (int k = i; k + 1 < m_nNumPoints; ++k) m_aPoints[k] = m_aPoints[k + 1];
    --m_nNumPoints;
}

// Adds a point while keeping the order around the outline and returns its index, or -1 if it is
// not stored. The bounds at the end grow in either case, so a point inside the outline can still
// extend the height range.
int CObstaclePerimeter::InsertPoint(const CVector2D& p, float low, float high) {
    int index = -1;
    const bool first = m_nNumPoints == 0;
    if (m_nNumPoints < kMaxPoints) {
        if (m_nNumPoints < 2) {
            index = m_nNumPoints;
            InsertPointAt(index, p);
        } else if (m_nNumPoints == 2) {
            // The third point fixes the direction of the outline. For (0, 0), (2, 0) and a new
            // point (1, 1) the value is -2, so it goes last; a point on the other side goes
            // between the two. One exactly on their line is not stored.
            const float s = SideOf(m_aPoints[0].m_point, m_aPoints[1].m_point, p);
            if (s != 0.0f) {
                index = s > 0.0f ? 1 : 2;
                InsertPointAt(index, p);
                BuildCenterPoint();
            }
        } else {
            const CVector2D centre = m_vecCenter;
            for (int i = 0; i < m_nNumPoints; ++i) {
                const CVector2D& a = m_aPoints[i].m_point;
                const CVector2D& b = m_aPoints[(i + 1) % m_nNumPoints].m_point;
                // A point outside is joined to the centre by a segment that crosses one edge, and
                // it goes between that edge's ends. A point inside crosses none and is not stored.
                if (SegmentsCross2D(centre, p, a, b)) {
                    index = i + 1;
                    InsertPointAt(index, p);
                    BuildCenterPoint();
                    break;
                }
            }
            // The array is full, so points that bend inwards are removed to make room. That shifts
            // the indices and may remove the new point itself, so it is looked up again by its
            // coordinates.
            if (index >= 0 && m_nNumPoints == kMaxPoints) {
                const CVector2D kept = p;
                RemoveNonConvexPoints();
                index = -1;
                for (int i = 0; i < m_nNumPoints; ++i) {
                    if (m_aPoints[i].m_point == kept) index = i;
                }
            }
        }
    }
    if (first) {
        m_fMinZ = low;
        m_fMaxZ = high;
        m_fMinX = m_fMaxX = p.x;
        m_fMinY = m_fMaxY = p.y;
    } else {
        m_fMinZ = std::min(m_fMinZ, low);
        m_fMaxZ = std::max(m_fMaxZ, high);
        m_fMinX = std::min(m_fMinX, p.x);
        m_fMaxX = std::max(m_fMaxX, p.x);
        m_fMinY = std::min(m_fMinY, p.y);
        m_fMaxY = std::max(m_fMaxY, p.y);
    }
    return index;
}

void CObstaclePerimeter::RemoveNonConvexPoints() {
    bool removed = false;
    int i = 0;
    while (i < m_nNumPoints && m_nNumPoints >= 3) {
        const CVector2D& a = m_aPoints[(i + m_nNumPoints - 1) % m_nNumPoints].m_point;
        const CVector2D& b = m_aPoints[(i + 1) % m_nNumPoints].m_point;
        // A point must lie to the right of the line from its predecessor to its successor. For
        // neighbours (0, 0) and (2, 0), the point (1, 0.5) gives -1 and is removed, while small
        // dents are tolerated.
        if (SideOf(a, b, m_aPoints[i].m_point) < kConcaveTolerance) {
            RemovePointAt(i);  // the same index is looked at again
            removed = true;
        } else {
            ++i;
        }
    }
    if (removed) BuildCenterPoint();
}

// The centre is the average of the corners and the radius reaches the farthest one. InsertPoint
// draws its segments from this centre and DistanceToObstacle uses the circle, so both must be
// rebuilt when the points change.
void CObstaclePerimeter::BuildCenterPoint() {
    if (m_nNumPoints == 0) return;
    CVector2D sum;
    for (int i = 0; i < m_nNumPoints; ++i) sum += m_aPoints[i].m_point;
    m_vecCenter = sum * (1.0f / static_cast<float>(m_nNumPoints));
    m_fRadius = 0.0f;
    for (int i = 0; i < m_nNumPoints; ++i) m_fRadius = std::max(m_fRadius, (m_aPoints[i].m_point - m_vecCenter).Magnitude());
}

void CObstaclePerimeter::Reset() {
    for (CObstaclePerimeterPoint& point : m_aPoints) point = CObstaclePerimeterPoint{};
    m_nNumPoints = 0;
    m_fMinX = m_fMinY = m_fMaxX = m_fMaxY = 0.0f;
    m_vecCenter = CVector2D();
    m_fMinZ = m_fMaxZ = 0.0f;
    m_fRadius = 0.0f;
}

// Tests whether a height range and a point fall inside the outline. The point must be clearly to
// the left of each edge: one on an edge, within the tolerance, counts as outside. Fewer than three
// points enclose nothing.
bool CObstaclePerimeter::TestPoint(const CVector2D& p, float low, float high) const {
    if (high < m_fMinZ || low > m_fMaxZ) return false;
    if (p.x < m_fMinX || p.x > m_fMaxX || p.y < m_fMinY || p.y > m_fMaxY) return false;
    if (m_nNumPoints < 3) return false;
    for (int i = 0; i < m_nNumPoints; ++i) {
        const float d = SideOf(m_aPoints[i].m_point, m_aPoints[(i + 1) % m_nNumPoints].m_point, p);
        if (std::fabs(d) <= kEdgeTolerance || d > kEdgeTolerance) return false;
    }
    return true;
}

// Looks for a crossing with an edge, so a segment that lies wholly inside the outline gives false.
bool CObstaclePerimeter::TestForIntersection(const CVector2D& a, const CVector2D& b) const {
    for (int i = 0; i < m_nNumPoints && m_nNumPoints >= 2; ++i) {
        if (SegmentsCross2D(a, b, m_aPoints[i].m_point, m_aPoints[(i + 1) % m_nNumPoints].m_point)) return true;
    }
    return false;
}

bool CObstaclePerimeter::TestForIntersectionAgainstAABB(const CVector& p) const {
    return p.z >= m_fMinZ && p.z <= m_fMaxZ && p.x >= m_fMinX && p.x <= m_fMaxX && p.y >= m_fMinY && p.y <= m_fMaxY;
}

// Takes memory from the obstacle pool. Being noexcept, a null result makes the new expression
// yield null without running the constructor, so the caller has to check for it.
void* CObstacle::operator new(size_t) noexcept {
    return CPools::ms_pObstaclePool != nullptr ? CPools::ms_pObstaclePool->New() : nullptr;
}

void CObstacle::operator delete(void* p) {
    if (p != nullptr) CPools::ms_pObstaclePool->Delete(static_cast<CObstacle*>(p));
}

// Takes one entity at a time and fails if one is already set. The box is extended by 0.5 upwards
// and downwards, so heights 0 to 1 become -0.5 to 1.5 before the transform. The corners are added
// to whatever points exist, as nothing is cleared here.
bool CObstacle::AddEntity(CEntity* entity, const CVector& min, const CVector& max) {
    if (m_pEntity != nullptr || entity == nullptr) return false;
    m_pEntity = entity;
    CColBox box;
    box.Set(CVector(min.x, min.y, min.z - kBoxStretch), CVector(max.x, max.y, max.z + kBoxStretch), 0, 0);
    CVector corners[4];
    box.ToWorld(entity, corners);
    float low = corners[0].z, high = corners[0].z;
    for (const CVector& c : corners) {
        low = std::min(low, c.z);
        high = std::max(high, c.z);
    }
    // The four corners share the lowest and highest value found, so the height range covers the
    // whole box whichever corner comes first.
    for (const CVector& c : corners) AddPoint(CVector2D(c.x, c.y), low, high);
    return true;
}

// Leaves the group before letting go of the entity, so that the other members are regrouped
// without this obstacle. The outline's points stay until Reset.
void CObstacle::RemoveEntity(CEntity* entity) {
    if (!HasEntity(entity)) return;
    RemoveFromGroup();
    m_pEntity = nullptr;
}

bool CObstacle::TestForIntersection(const CVector& p) const { return TestPoint(CVector2D(p.x, p.y), p.z, p.z); }

// Gives the smallest distance found between the edges of the two outlines. FLT_MAX means the gap
// between their circles is at least the limit: with centres 5 apart and radii of 2 the gap is 1,
// which already rules out a merge at 0.75.
float CObstacle::DistanceToObstacle(const CObstacle& other, float limit) const {
    if ((other.m_vecCenter - m_vecCenter).Magnitude() - m_fRadius - other.m_fRadius >= limit) return FLT_MAX;
    float best = FLT_MAX;
    for (int i = 0; i < m_nNumPoints; ++i) {
        const CVector2D& a0 = m_aPoints[i].m_point;
        const CVector2D& a1 = m_aPoints[(i + 1) % m_nNumPoints].m_point;
        for (int j = 0; j < other.m_nNumPoints; ++j) {
            const CVector2D& b0 = other.m_aPoints[j].m_point;
            const CVector2D& b1 = other.m_aPoints[(j + 1) % other.m_nNumPoints].m_point;
            const CLine edgeB(b0, b1);
            const CVector onA = CLine(a0, a1).GetClosestPointToLine(edgeB, 0.0f);
            best = std::min(best, edgeB.GetDistanceOfPointToLine(onA));
        }
    }
    return best;
}

// Joins the two groups when the height ranges overlap by more than a touch and the outlines are
// closer than 0.75.
void CObstacle::TestForMerge(CObstacle& other) {
    if (&other == this) return;
    if (other.m_fMinZ < m_fMaxZ && other.m_fMaxZ > m_fMinZ &&
        DistanceToObstacle(other, kMergeDistance) < kMergeDistance) {
        AddToGroup(other);
    }
}

// Two single obstacles start a ring under a new id, and a single one is linked into the other's
// ring and takes over its id. Two different rings are spliced into one.
void CObstacle::AddToGroup(CObstacle& other) {
    const bool mine = m_pNextInGroup != nullptr;
    const bool theirs = other.m_pNextInGroup != nullptr;
    if (!mine && !theirs) {
        const int8_t id = CObstacleManager::GetNewObstacleGroup();
        m_nGroupId = other.m_nGroupId = id;
        m_pNextInGroup = &other;
        other.m_pNextInGroup = this;
    } else if (mine && !theirs) {
        other.m_pNextInGroup = m_pNextInGroup;
        m_pNextInGroup = &other;
        other.m_nGroupId = m_nGroupId;
    } else if (!mine && theirs) {
        m_pNextInGroup = other.m_pNextInGroup;
        other.m_pNextInGroup = this;
        m_nGroupId = other.m_nGroupId;
    } else {
        // Already in one ring: nothing to do.
        for (CObstacle* o = m_pNextInGroup; o != this; o = o->m_pNextInGroup) {
            if (o == &other) return;
        }
        const int8_t oldId = other.m_nGroupId;
        CObstacle* before = &other;
        while (before->m_pNextInGroup != &other) before = before->m_pNextInGroup;
        CObstacle* myNext = m_pNextInGroup;
        // With rings A, B and C, D and a call on A with C, A now leads to C and D to B, giving A,
        // C, D, B and back to A. The loop after it gives C and D the id of A and stops at B, so
        // the old id is no longer in use when it is released.
        m_pNextInGroup = &other;
        before->m_pNextInGroup = myNext;
        for (CObstacle* o = &other; o != myNext; o = o->m_pNextInGroup) o->m_nGroupId = m_nGroupId;
        CObstacleManager::ReleaseObstacleGroup(oldId);
    }
}

// Dissolves the whole ring, since its links do not record which members were close to each other.
// The former members are collected and fully detached before any test, because AddToGroup decides
// by whether their links are null.
void CObstacle::RemoveFromGroup() {
    if (m_pNextInGroup == nullptr) return;
    CObstacle* members[CObstacleManager::kMaxObstacles];
    int count = 0;
    CObstacle* o = m_pNextInGroup;
    while (o != nullptr && o != this) {
        CObstacle* next = o->m_pNextInGroup;
        o->m_pNextInGroup = nullptr;
        o->m_nGroupId = -1;
        if (count < CObstacleManager::kMaxObstacles) members[count++] = o;
        o = next;
    }
    CObstacleManager::ReleaseObstacleGroup(m_nGroupId);
    m_nGroupId = -1;
    m_pNextInGroup = nullptr;
    // Groups held together only through this obstacle split.
    for (int j = 1; j < count; ++j) {
        for (int k = 0; k < j; ++k) members[j]->TestForMerge(*members[k]);
    }
}
