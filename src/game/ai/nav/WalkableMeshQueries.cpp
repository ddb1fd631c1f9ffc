// The point and line queries of the walkable mesh: the triangle under a
// point, the costly sideways search, straight walks and the disc fit.
#include <cfloat>
#include <cmath>

#include "base/Matrix.h"
#include "game/ai/nav/Line.h"
#include "game/ai/nav/ObstacleManager.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/collision/AABBTree.h"
#include "game/collision/ColModel.h"
#include "game/collision/Collision.h"
#include "game/collision/TriangleWalk.h"
#include "game/world/Entity.h"

namespace NPathFinding {

namespace {

// Get2DDistanceToTriangle gives exactly 0 inside the triangle; the tolerance forgives rounding on
// the way through model space for a point on an edge.
constexpr float kOnTriangle = 0.01f;

// Whether the point lies on the node's triangle in the ground plane.
bool EndsOnTriangle(const CMeshNode& node, const CVector& point) {
    if (node.GetTriangle() == nullptr || node.m_pColModel->m_pOwner == nullptr) return false;
    const CMatrix toWorld = CWalkableMeshQueryService::OwnerTransform(*GetOwnerEntity(node.m_pColModel->m_pOwner));
    const CVector local = Multiply4x3(Invert(toWorld), point);
    CVector closest;
    return CWalkableMeshQueryService::Get2DDistanceToTriangle(local, *node.m_pColModel, node.m_iTriIdx, closest) <
           kOnTriangle;
}

// The shared cache is emptied before use, so a caller without its own cache does not start from an
// earlier query's mesh. GetMeshNodeFromPoint passes its chosen cache on to the costly search,
// which then does not empty it again.
CWalkableMeshCache& CacheOrShared(CWalkableMeshCache* cache, CWalkableMeshCache& shared) {
    if (cache != nullptr) return *cache;
    shared.Reset();
    return shared;
}

}  // namespace

// Looks straight down first. The probe starts higher by the lift and the depth grows by as much,
// so the lower limit stays at point.z - depth. A direct hit keeps the caller's point in the node,
// not the height of the mesh. The costly pointer is both request and answer: null forbids the
// sideways search, otherwise it tells whether that search was used, and a node found that way
// holds the point on the mesh.
bool CWalkableMeshQueryService::GetMeshNodeFromPoint(const CVector& point, CMeshNode& node, float depth,
                                                     CWalkableMeshCache* cache, bool* costly, float costlyDepth) {
    CWalkableMeshCache& c = CacheOrShared(cache, s_sharedCache);
    CVector probe(point.x, point.y, point.z + kProbeLift);
    if (FindPointOnMesh(probe, depth + kProbeLift, c)) {
        node.SetColModelAndIdx(MeshModel(c.m_pEntity), c.m_iTriIdx);
        node.m_Point = point;
        if (costly != nullptr) *costly = false;
        return true;
    }
    if (costly == nullptr) return false;
    *costly = true;
    return ExpensiveFindClosestMeshNode(point, costlyDepth, node, &c, FURTHEST_MESHDIST);
}

// Tries the cached mesh and triangle, then the other meshes in list order; the first mesh hit
// wins, even if a later one lies higher. Success moves the point onto the mesh and updates the
// cache, failure empties the cache.
bool CWalkableMeshQueryService::FindPointOnMesh(CVector& point, float depth, CWalkableMeshCache& cache) {
    const CColLine line(point, CVector(point.x, point.y, point.z - depth));
    float fraction = 1.0f;
    CEntity* tried = nullptr;
    if (cache.m_pEntity != nullptr) {
        if (MeshModel(cache.m_pEntity) == nullptr) {
            cache.Reset();
        } else {
            tried = cache.m_pEntity;
            int tri = cache.m_iTriIdx;
            if (ProcessVerticalLine(line, OwnerTransform(*tried), *MeshModel(tried), fraction, tri)) {
                cache.m_iTriIdx = tri;
                // The fraction runs from 0 at the top to 1 at the bottom: with a depth of 4, a
                // fraction of 0.25 puts the point 1 below the start.
                point = line.m_start + (line.m_end - line.m_start) * fraction;
                return true;
            }
        }
    }
    if (tried == nullptr) cache.m_iTriIdx = -1;
    for (int i = 0; i < s_numMeshes; ++i) {
        CEntity* mesh = s_meshes[i];
        if (mesh == tried) continue;
        int tri = -1;
        if (ProcessVerticalLine(line, OwnerTransform(*mesh), *s_meshModels[i], fraction, tri)) {
            point = line.m_start + (line.m_end - line.m_start) * fraction;
            cache.m_pEntity = mesh;
            cache.m_iTriIdx = tri;
            return true;
        }
    }
    cache.Reset();
    return false;
}

bool CWalkableMeshQueryService::ProcessVerticalLine(const CColLine& worldLine, const CMatrix& transform,
                                                    CColModel& model, float& fraction, int& triangle) {
    const CColData* data = model.m_pColData;
    if (data == nullptr) return false;
    const CMatrix toModel = Invert(transform);
    CColLine line(Multiply4x3(toModel, worldLine.m_start), Multiply4x3(toModel, worldLine.m_end));
    // A fraction below 1 shortens the line, so only something nearer counts. best is then a share
    // of the shortened line and is multiplied into fraction at the end: 0.5 with a best of 0.5
    // gives 0.25.
    if (fraction < 1.0f) line.m_end = line.m_start + (line.m_end - line.m_start) * fraction;
    if (!CCollision::TestLineBox(line, model.m_boundingBox)) return false;
    if (data->m_numTriangles <= 0 || data->m_pTriangles == nullptr) return false;
    float best = 1.0f;
    CColPoint hit;
    bool found = false;
    // A remembered triangle that the line still hits is taken at once, without walking the rest of
    // the model for a nearer one.
    if (triangle >= 0 && TriangleUsable(*data, triangle) &&
        CCollision::ProcessLineTriangle(line, data->m_pVertices, &data->m_pTriangles[triangle], hit, best)) {
        found = true;
    } else {
        TriangleWalk walk(*data);
        // The walk goes on after a hit: best passes from one triangle to the next, and the last
        // triangle to report a hit is kept.
        for (int t = walk.StartLine(line); t >= 0; t = walk.Next()) {
            if (CCollision::ProcessLineTriangle(line, data->m_pVertices, &data->m_pTriangles[t], hit, best)) {
                triangle = t;
                found = true;
            }
        }
    }
    if (!found || !(best < 1.0f)) return false;
    fraction *= best;
    return true;
}

// Scores the triangles near the point in every mesh by the square of drop plus sideways distance
// and keeps the lowest. A drop of 0.2 at distance 1 scores 1.44 and beats a drop of 1.5 straight
// below, which scores 2.25. The mesh must lie strictly below the point and less than maxDrop down.
// When nothing qualifies, the node is left as it was.
bool CWalkableMeshQueryService::ExpensiveFindClosestMeshNode(const CVector& point, float maxDrop, CMeshNode& node,
                                                             CWalkableMeshCache* cache, float radius) {
    CWalkableMeshCache& c = CacheOrShared(cache, s_sharedCache);
    float bestScore = FLT_MAX;
    bool accepted = false;
    for (int i = 0; i < s_numMeshes; ++i) {
        CEntity* mesh = s_meshes[i];
        CColModel* model = s_meshModels[i];
        const CMatrix toWorld = OwnerTransform(*mesh);
        const CVector local = Multiply4x3(Invert(toWorld), point);
        TriData tris[kMaxTrisPerModel];
        // The count goes in as capacity and comes out as the number found, so it must be set anew
        // for each mesh.
        int count = kMaxTrisPerModel;
        if (!FindTrisInRadius(local, radius, *model, tris, count)) continue;
        for (int t = 0; t < count; ++t) {
            // The drop is measured in world space, since a mesh may be turned and its model z need
            // not point up.
            const CVector closest = Multiply4x3(toWorld, tris[t].m_ClosestPoint);
            const float drop = point.z - closest.z;
            const float score = (drop + tris[t].m_fDistance) * (drop + tris[t].m_fDistance);
            if (score < bestScore && drop > 0.0f && drop < maxDrop) {
                node = CMeshNode(model, tris[t].m_iTriIdx, closest);
                c.m_pEntity = mesh;
                c.m_iTriIdx = tris[t].m_iTriIdx;
                bestScore = score;
                accepted = true;
            }
        }
    }
    return accepted;
}

// Collects up to count triangles whose ground-plane distance is strictly below r, so a radius of 0
// finds none. Heights are left to the callers, which check the drop themselves. On failure count
// is 0.
bool CWalkableMeshQueryService::FindTrisInRadius(const CVector& q, float r, const CColModel& model, TriData* out,
                                                 int& count) {
    const int capacity = count;
    count = 0;
    const CColData* data = model.m_pColData;
    if (data == nullptr || data->m_numTriangles <= 0 || data->m_pTriangles == nullptr) return false;
    const CBox& box = model.m_boundingBox;
    if (q.x + r < box.m_min.x || q.x - r > box.m_max.x || q.y + r < box.m_min.y || q.y - r > box.m_max.y) {
        return false;
    }
    TriangleWalk walk(*data);
    for (int t = walk.StartSphere(q, r, true); t >= 0 && count < capacity; t = walk.Next()) {
        CVector closest;
        const float d = Get2DDistanceToTriangle(q, model, t, closest);
        if (d < r) out[count++] = {t, closest, d};
    }
    return count > 0;
}

float CWalkableMeshQueryService::Get2DDistanceToTriangle(const CVector& q, const CColModel& model, int triangle,
                                                         CVector& closest) {
    const CColData& data = *model.m_pColData;
    const CColTriangle& tri = data.m_pTriangles[triangle];
    CVector v[3];
    for (int k = 0; k < 3; ++k) v[k] = DecompressTranslationVector(data.m_pVertices[tri.Vertex(k)]);
    // Twice the signed area; its sign gives the winding, and the inside factor makes the edge
    // tests below work for either one.
    const float area = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[1].y - v[0].y) * (v[2].x - v[0].x);
    const float inside = area >= 0.0f ? 1.0f : -1.0f;
    // How far outside each edge the point lies (positive: outside).
    float out[3];
    for (int k = 0; k < 3; ++k) {
        const CVector& a = v[k];
        const CVector& b = v[(k + 1) % 3];
        // A cross product, so it grows with the edge's length and only its sign is used. For
        // corners (0,0), (4,0), (0,4) and the point (2,-1) the values are 4, -12 and -8: outside
        // the first edge only, with closest point (2,0) and distance 1.
        out[k] = -inside * ((b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x));
    }
    const int outside = (out[0] > 0.0f) + (out[1] > 0.0f) + (out[2] > 0.0f);
    float distance = 0.0f;
    if (outside == 0) {
        CVector normal = CrossProduct(v[1] - v[0], v[2] - v[0]);
        float z = 0.0f;
        // Solves the triangle's plane for the height at q. normal.z equals area, so the test keeps
        // a triangle standing on edge from dividing by zero.
        if (normal.z != 0.0f) z = v[0].z - (normal.x * (q.x - v[0].x) + normal.y * (q.y - v[0].y)) / normal.z;
        closest = CVector(q.x, q.y, z);
    } else if (outside == 1 || area == 0.0f) {
        // A triangle with no ground area comes here too, because its edge signs cannot single out
        // a corner.
        int k = out[0] > 0.0f ? 0 : out[1] > 0.0f ? 1 : 2;
        const CLine edge(v[k], v[(k + 1) % 3]);
        float t = 0.0f;
        edge.GetClosestPointToPoint2D(q, t);
        // The clamp keeps the closest point on the edge itself, not on the line running on past
        // its ends.
        t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
        closest = edge.GetVectorAtTime(t);
        distance = std::hypot(q.x - closest.x, q.y - closest.y);
    } else {
        // Outside two edges: the corner they share.
        const int k = out[0] <= 0.0f ? 2 : out[1] <= 0.0f ? 0 : 1;
        // Edge k runs from corner k to the next, so edges 1 and 2 share corner 2, edges 2 and 0
        // corner 0, and edges 0 and 1 corner 1.
        closest = v[k];
        distance = std::hypot(q.x - closest.x, q.y - closest.y);
    }
    const CVector centroid = (v[0] + v[1] + v[2]) / 3.0f;
    CVector toward = centroid - closest;
    const float len = toward.Magnitude();
    // Pulls the point 0.001 towards the centroid, so one found on an edge or corner ends up just
    // inside the triangle. The returned distance was taken before this shift. The length test also
    // avoids dividing by zero.
    if (len > 0.001f) closest = closest + toward * (0.001f / len);
    return distance;
}

bool CWalkableMeshQueryService::IsPointOnWalkableMesh(const CVector& point, float depth, bool requireUnblocked,
                                                      CWalkableMeshCache* cache) {
    CMeshNode node;
    // The null costly pointer rules out the sideways search, so the depth passed last plays no
    // part here.
    if (!GetMeshNodeFromPoint(point, node, depth, cache, nullptr, m_sDepthForExpTest)) return false;
    return !requireUnblocked || !node.IsBlocked();
}

bool CWalkableMeshQueryService::CanReachPoint(const CVector&, const CVector& to, CWalkableMeshCache* cache) {
    CMeshNode node;
    return GetMeshNodeFromPoint(to, node, cache, nullptr);
}

bool CWalkableMeshQueryService::CanReachPointWithRadius(const CVector& point, float radius,
                                                        CWalkableMeshCache* cache) {
    CMeshNode node;
    return ExpensiveFindClosestMeshNode(point, m_sDepthForExpTest, node, cache, radius);
}

// The result says only whether the point is on the mesh; an obstacle there is reported through the
// flag with the result still true. Off the mesh the flag is false because no obstacle was tested.
bool CWalkableMeshQueryService::IsClearPoint(const CVector& point, bool& obstacle) {
    obstacle = false;
    CMeshNode node;
    if (!GetMeshNodeFromPoint(point, node)) return false;
    obstacle = CObstacleManager::TestPointForCollision(nullptr, point);
    return true;
}

bool CWalkableMeshQueryService::IsClearLineFromPointToPoint(const CVector& from, const CVector& to, bool& obstacle,
                                                            uint8_t surfaceType, uint8_t travelFlags,
                                                            bool checkDisc) {
    obstacle = false;
    CMeshNode a, b;
    // Each end has its own cache, so the search for the second does not begin on the first one's
    // mesh.
    CWalkableMeshCache ca, cb;
    if (!GetMeshNodeFromPoint(from, a, &ca) || !GetMeshNodeFromPoint(to, b, &cb)) return false;
    // Ends on meshes that are not linked are turned down before the walk is tried.
    if (!GetIsLinked(GetOwnerEntity(a.m_pColModel->m_pOwner)->m_nModelIndex,
                     GetOwnerEntity(b.m_pColModel->m_pOwner)->m_nModelIndex)) return false;
    if (!ClearLineFromNodeToNode(a, b, travelFlags, surfaceType, checkDisc, nullptr)) return false;
    // As with IsClearPoint, an obstacle on the way does not change the result, so callers must
    // read the flag too.
    obstacle = CObstacleManager::TestLineForCollision(nullptr, from, to);
    return true;
}

// Follows the line from triangle to triangle through their links. With a target node it succeeds
// on entering that triangle; with null it succeeds where the line crosses no further edge, and
// last holds the triangle reached. The line is passed by value because its start moves along with
// the walk.
bool CWalkableMeshQueryService::WalkLine(const CMeshNode& from, const CMeshNode* to, CLine line, uint8_t travelFlags,
                                         uint8_t surfaceType, CMeshNode* type5Entry, CMeshNode& last, bool& blocked) {
    blocked = false;
    CMeshNode current = from;
    int entry = -1;
    // Each step crosses into another triangle along a straight line; a walk
    // longer than every triangle of every mesh runs in a circle (bad links).
    const int maxSteps = 4 * 32768;
    for (int steps = 0; steps < maxSteps; ++steps) {
        if (to != nullptr && current == *to) {
            last = current;
            return true;
        }
        CVector exitPoint;
        int exit = current.GetValidExitLinkIdx(line, entry, exitPoint, blocked, travelFlags, surfaceType);
        // Only the first triangle gets this second chance: entry is -1 just there, and a blocked
        // exit must stay blocked.
        if (exit < 0 && !blocked && entry < 0) {
            // Path points lie on edges: a walk may start on one, heading
            // into the neighbour.
            exit = current.GetStartEdgeExitLinkIdx(line);
            exitPoint = line.m_start;
        }
        if (exit < 0) {
            last = current;
            // Walking to a point, the walk ends where no edge is crossed.
            return to == nullptr && !blocked;
        }
        // The next triangle is tested only against the part of the line still ahead.
        line.m_start = exitPoint;
        CMeshNode next = current;
        if (!current.GetSuccessor(next, exit, travelFlags, surfaceType)) return false;
        // The neighbour must link back to the current triangle; a link in one direction only ends
        // the walk as a failure.
        entry = next.FindEntryLinkIdx(current);
        if (entry < 0) return false;
        // Only the first step onto such a surface is noted: the node's model is null until it is
        // filled, which is why the callers clear it before walking.
        if (type5Entry != nullptr && type5Entry->m_pColModel == nullptr &&
            current.GetSurfaceType() != kSurfaceUphillOnRequest && next.GetSurfaceType() == kSurfaceUphillOnRequest &&
            next.UphillFromLink(entry)) {
            *type5Entry = CMeshNode(next.m_pColModel, next.m_iTriIdx, exitPoint);
        }
        current = next;
    }
    return false;
}

bool CWalkableMeshQueryService::ClearLineFromNodeToNode(const CMeshNode& from, const CMeshNode& to,
                                                        uint8_t travelFlags, uint8_t surfaceType, bool checkDisc,
                                                        CMeshNode* type5Entry) {
    if (checkDisc && !to.SphereRadiusOnMesh(to.m_Point, -1, travelFlags, surfaceType)) return false;
    // The line runs to twice the distance, so it does not stop short when the target lies on its
    // triangle's edge: from 0 to 5 it goes on to 10. The walk ends on reaching the target
    // triangle, not at the line's end.
    const CLine line(from.m_Point, from.m_Point + (to.m_Point - from.m_Point) * 2.0f);
    if (type5Entry != nullptr) *type5Entry = CMeshNode();
    if (to.GetTriangle() == nullptr || to.IsBlocked()) return false;
    // A surface type of 0 stands for no restriction.
    if (surfaceType != 0 && to.GetSurfaceType() != surfaceType) return false;
    CMeshNode last;
    bool blocked = false;
    return WalkLine(from, &to, line, travelFlags, surfaceType, type5Entry, last, blocked);
}

bool CWalkableMeshQueryService::ClearLineFromNodeToVector(const CMeshNode& from, const CVector& target,
                                                          uint8_t travelFlags, CMeshNode* endNode, uint8_t surfaceType,
                                                          bool checkDisc, CMeshNode* type5Entry) {
    if (type5Entry != nullptr) *type5Entry = CMeshNode();
    CMeshNode last;
    bool blocked = false;
    if (!WalkLine(from, nullptr, CLine(from.m_Point, target), travelFlags, surfaceType, type5Entry, last, blocked)) {
        return false;
    }
    // A line that starts on a corner can leave the mesh through the next
    // corner without crossing an edge strictly; it must still end on the
    // triangle it reached.
    if (!EndsOnTriangle(last, target)) return false;
    // The disc can be tested only now, since the triangle under the target is known only after the
    // walk. endNode is written after this last test, so a failure leaves it untouched.
    if (checkDisc && !last.SphereRadiusOnMesh(target, -1, travelFlags, surfaceType)) return false;
    if (endNode != nullptr) *endNode = CMeshNode(last.m_pColModel, last.m_iTriIdx, target);
    return true;
}

// Blocks or frees whole triangles, even those the circle only touches. The mark is a single bit
// and not a count, so one freeing call undoes several overlapping blocks. At most kMaxTrisPerModel
// triangles are handled per mesh.
void CWalkableMeshQueryService::SetPathableInRadius(const CVector& point, float radius, float depth, bool pathable) {
    for (int i = 0; i < s_numMeshes; ++i) {
        CColModel* model = s_meshModels[i];
        const CMatrix toWorld = OwnerTransform(*s_meshes[i]);
        const CVector local = Multiply4x3(Invert(toWorld), point);
        TriData tris[kMaxTrisPerModel];
        int count = kMaxTrisPerModel;
        if (!FindTrisInRadius(local, radius, *model, tris, count)) continue;
        for (int t = 0; t < count; ++t) {
            const float drop = point.z - Multiply4x3(toWorld, tris[t].m_ClosestPoint).z;
            // Only triangles strictly below the point and less than depth down change, so floors
            // above it keep their state.
            if (!(drop > 0.0f && drop < depth)) continue;
            uint8_t& flag = model->m_pColData->m_pTriangles[tris[t].m_iTriIdx].m_flag;
            // Just the blocked bit changes; the flag's other bits are kept.
            flag = static_cast<uint8_t>(pathable ? (flag & ~kTriBlocked) : (flag | kTriBlocked));
        }
    }
}

}  // namespace NPathFinding
