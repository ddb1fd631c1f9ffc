/*
 * Moves from triangle to triangle over a collision mesh's link table and decides whether a line or
 * a disc may pass. Edge k runs from corner k to corner k + 1, and link k names the neighbour
 * across it. GetSuccessor() is the gate that applies the blocked, slope and surface rules; the
 * spin round a corner and the recursive disc test both step through it, then use
 * FindEntryLinkIdx() to learn which edge they came in by. A missing link back therefore ends
 * either walk in failure.
 */
#include "game/ai/nav/MeshNode.h"

#include <cmath>

#include "game/ai/nav/Line.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/collision/ColModel.h"
#include "game/collision/Collision.h"

namespace NPathFinding {

namespace {

// A spin round one corner passes at most this many triangles; more means
// the links run in a circle that never returns (bad data).
constexpr int kMaxSpinSteps = 64;
// The disc test crosses into neighbours at most this deep.
constexpr int kMaxDiscDepth = 32;
// A point this near an edge (2D) lies on it.
constexpr float kOnEdge = 1e-3f;

// Requires both the triangle and the link array, so one check lets GetTriangle() and GetLinks()
// index without further tests; index -1 fails here as well.
bool TriangleValid(const CColModel* model, int tri) {
    return model != nullptr && model->m_pColData != nullptr && model->m_pColData->m_pTriangles != nullptr &&
           model->m_pColData->m_pTriLinks != nullptr && tri >= 0 && tri < model->m_pColData->m_numTriangles;
}

// Which side of its edges the triangle's inside lies: +1 when the corners
// run anticlockwise seen from above, -1 when clockwise.
float InsideSign(const CVector p[3]) {
    // Twice the signed area in the ground plane. A triangle of zero area counts as anticlockwise.
    const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
    return area >= 0.0f ? 1.0f : -1.0f;
}

}  // namespace

bool CMeshNode::IsOnMesh() const {
    return m_pColModel != nullptr && m_pColModel->m_pOwner != nullptr && m_pColModel->m_pColData != nullptr &&
           m_iTriIdx != -1;
}

CColTriangle* CMeshNode::GetTriangle() const {
    return TriangleValid(m_pColModel, m_iTriIdx) ? &m_pColModel->m_pColData->m_pTriangles[m_iTriIdx] : nullptr;
}

const uint32_t* CMeshNode::GetLinks() const {
    return TriangleValid(m_pColModel, m_iTriIdx) ? m_pColModel->m_pColData->m_pTriLinks[m_iTriIdx].m_links
                                                  : nullptr;
}

uint8_t CMeshNode::GetSurfaceType() const {
    const CColTriangle* t = GetTriangle();
    return t != nullptr ? t->m_surface : 0;
}

bool CMeshNode::IsBlocked() const {
    const CColTriangle* t = GetTriangle();
    return t != nullptr && (t->m_flag & kTriBlocked) != 0;
}

bool CMeshNode::GetTriPoints(CVector out[3]) const {
    if (m_pColModel == nullptr || m_pColModel->m_pOwner == nullptr) return false;
    return m_pColModel->GetTriPoints(m_iTriIdx, out);
}

// Measures to the three edges and not to the face, so a point inside the triangle still gets a
// distance above zero. With no triangle the result is 1e12, which loses to any real candidate in a
// nearest search.
float CMeshNode::GetDistanceSqr(const CVector& point) const {
    CVector p[3];
    if (!GetTriPoints(p)) return 1e12f;
    float best = 1e12f;
    for (int k = 0; k < 3; ++k) {
        const float d = CCollision::DistToLineSqr(p[k], p[(k + 1) % 3], point);
        if (d < best) best = d;
    }
    return best;
}

bool CMeshNode::UphillFromLink(int k) const {
    const CColTriangle* t = GetTriangle();
    if (t == nullptr || k < 0 || k > 2) return false;
    const CColData& data = *m_pColModel->m_pColData;
    auto height = [&](int corner) -> float {
        const int v = t->Vertex(corner);
        return v < data.m_numVertices ? static_cast<float>(data.m_pVertices[v].z) : 0.0f;
    };
    // The corner opposite edge k is compared with the edge's middle: edge heights 2 and 4 with an
    // opposite corner at 5 is uphill, since 5 > 3. Level ground is not uphill. Raw vertex heights
    // are enough because they are only compared with each other.
    const int i = k, j = (k + 1) % 3, o = (j + 1) % 3;
    return height(o) > 0.5f * (height(i) + height(j));
}

bool CMeshNode::AvailableFromLink(int k, uint8_t travelFlags) const {
    const uint8_t type = GetSurfaceType();
    if (type == kSurfaceNeverUphill) return !UphillFromLink(k);
    if (type == kSurfaceUphillOnRequest) return !UphillFromLink(k) || (travelFlags & kTravelUphillType5) != 0;
    return true;
}

bool CMeshNode::GetSuccessor(CMeshNode& out, int k, uint8_t travelFlags, uint8_t surfaceType) const {
    const uint32_t* links = GetLinks();
    if (links == nullptr || k < 0 || k > 2) return false;
    const uint32_t link = links[k];
    if (link == 0xFFFFFFFFu) return false;
    // The high 16 bits are the mesh and the low 16 the triangle: 0x00030012 is triangle 18 of mesh
    // 3. Mesh 0 means the neighbour is in this same model.
    const int meshId = static_cast<int>(link >> 16);
    CColModel* other = meshId == 0 ? m_pColModel : CWalkableMeshQueryService::GetLinkedColModel(meshId);
    const int tri = static_cast<int>(link & 0xFFFF);
    if (other == nullptr || other->m_pOwner == nullptr || other->m_pColData == nullptr) return false;
    CMeshNode next(other, tri, out.m_Point);
    if (!TriangleValid(other, tri) || next.IsBlocked()) return false;
    const uint8_t here = GetSurfaceType();
    // Seen from edge k, not uphill means the edge lies level with or above the opposite corner.
    // Under this flag such an edge is refused, leaving only the lower ones as exits.
    if ((travelFlags & kTravelLeaveType6Downhill) != 0 && here == kSurfaceNeverUphill && !UphillFromLink(k)) {
        return false;
    }
    const uint8_t there = next.GetSurfaceType();
    if (there == kSurfaceUphillOnRequest || there == kSurfaceNeverUphill) {
        // A neighbour that does not link back cannot tell uphill from down:
        // it is not entered.
        const int back = next.FindEntryLinkIdx(*this);
        if (back < 0 || !next.AvailableFromLink(back, travelFlags)) return false;
    }
    // Binds only once the walk is on surfaceType; from another surface it may still enter it. From
    // here on nothing fails, so out changes only on success.
    if ((travelFlags & kTravelKeepSurfaceType) != 0 && here == surfaceType && there != surfaceType) return false;
    out.SetColModelAndIdx(other, tri);
    return true;
}

int CMeshNode::FindEntryLinkIdx(const CMeshNode& from) const {
    const uint32_t* links = GetLinks();
    if (links == nullptr || from.m_pColModel == nullptr || from.m_iTriIdx < 0) return -1;
    const uint32_t id = CColTriLinkInfo::GetLinkId(m_pColModel, from.m_pColModel, from.m_iTriIdx);
    return m_pColModel->m_pColData->m_pTriLinks[m_iTriIdx].GetLinkIdx(id);
}

// Picks the edge nearest m_Point in the ground plane; on a tie, such as a point at a corner, the
// lower index wins.
int CMeshNode::FindEntryLinkIdxFromEntryPoint(CLine* out) const {
    CVector p[3];
    if (!GetTriPoints(p)) return -1;
    int best = -1;
    float bestDist = 0.0f;
    for (int k = 0; k < 3; ++k) {
        const CLine edge(p[k], p[(k + 1) % 3]);
        const float d = edge.GetDistanceOfPointToLine(m_Point);
        if (best < 0 || d < bestDist) {
            best = k;
            bestDist = d;
            if (out != nullptr) *out = edge;
        }
    }
    return best;
}

// Circles one corner of edge k: stepping to the previous edge turns round its start, stepping to
// the next round its end. Each neighbour is entered by its back link and left by the edge that
// step gives, so the corner stays the same. True means the ring closed on this node; a refused
// crossing means the corner is on the border of what may be walked. On failure outNode and outLink
// keep the last crossing made, or stay untouched if the first one failed.
bool CMeshNode::IsSpinAroundLinkComplete(int k, EdgeStep step, CMeshNode* outNode, int* outLink, uint8_t travelFlags,
                                         uint8_t surfaceType) const {
    CMeshNode current = *this;
    int edge = step(k);
    for (int i = 0; i < kMaxSpinSteps; ++i) {
        CMeshNode next = current;
        if (!current.GetSuccessor(next, edge, travelFlags, surfaceType)) return false;
        if (outNode != nullptr) *outNode = next;
        if (outLink != nullptr) *outLink = edge;
        if (next == *this) return true;
        const int back = next.FindEntryLinkIdx(current);
        if (back < 0) return false;
        edge = step(back);
        current = next;
    }
    return false;
}

int CMeshNode::GetStartEdgeExitLinkIdx(const CLine& line) const {
    CVector p[3];
    if (!GetTriPoints(p)) return -1;
    const float inside = InsideSign(p);
    const CVector d = line.Direction();
    for (int k = 0; k < 3; ++k) {
        const CLine edge(p[k], p[(k + 1) % 3]);
        if (edge.GetDistanceOfPointToLine(line.m_start) > kOnEdge) continue;
        const CVector right = edge.Get2DRightVector();
        // The right vector points out of an anticlockwise triangle, and the sign turns it for a
        // clockwise one. A line running along the edge gives 0 and is no exit.
        if ((d.x * right.x + d.y * right.y) * inside > 0.0f) return k;
    }
    return -1;
}

int CMeshNode::GetValidExitLinkIdx(const CLine& line, int entry, CVector& exitPoint, bool& blocked, uint8_t travelFlags,
                                   uint8_t surfaceType) const {
    blocked = false;
    CVector p[3];
    if (m_pColModel == nullptr || !GetTriPoints(p)) return -1;
    for (int k = 0; k < 3; ++k) {
        // The line may cross the entry edge as well, and taking that would send the walk back.
        // When no other edge is crossed the line ends in here: -1 with blocked still false.
        if (k == entry) continue;
        const CLine edge(p[k], p[(k + 1) % 3]);
        float t = 0.0f;
        CVector at;
        if (!edge.Intersects2D(line, &t, &at)) continue;
        exitPoint = at;
        EdgeStep stepper = CColTriLinkInfo::GetPreviousLinkIdx;
        // Measures from the nearer corner and picks the step that turns round it. On an edge of
        // length 2, t = 0.9 becomes 0.1, or 0.2 from the end, and the link-end test runs only if
        // that is below ms_fSphereSize.
        if (t > 0.5f) {
            t = 1.0f - t;
            stepper = CColTriLinkInfo::GetNextLinkIdx;
        }
        if (t * edge.Direction().Magnitude() < ms_fSphereSize && IsLinkEndByEdge(k, stepper, travelFlags, surfaceType)) {
            blocked = true;
            return -1;
        }
        return k;
    }
    return -1;
}

bool CMeshNode::SphereRadiusOnMesh(const CVector& centre, int entry, uint8_t travelFlags, uint8_t surfaceType) const {
    return SphereRadiusOnMeshDepth(centre, entry, travelFlags, surfaceType, 0);
}

bool CMeshNode::SphereRadiusOnMeshDepth(const CVector& centre, int entry, uint8_t travelFlags, uint8_t surfaceType,
                                        int depth) const {
    const float R = ms_fSphereSize;
    if (std::fabs(R) < 0.00001f) return true;
    CVector p[3];
    // Running too deep counts as the disc leaving the mesh, which also bounds the recursion.
    if (depth > kMaxDiscDepth || !GetTriPoints(p)) return false;
    const float inside = InsideSign(p);
    // After a crossing, this is the index of the corner opposite the entry edge. Only that corner
    // is new; the other two are shared with the triangle just left.
    const int prev = entry < 0 ? -1 : CColTriLinkInfo::GetPreviousLinkIdx(entry);
    for (int k = 0; k < 3; ++k) {
        if (k == entry) continue;
        const CLine edge(p[k], p[(k + 1) % 3]);
        const float d = edge.GetDistanceOfPointToLine(centre);
        if (d >= R) continue;
        const float len = edge.Direction().Magnitude();
        if (len <= 0.0f) continue;
        // Half the chord the disc cuts from the edge, as a fraction of its length. With R = 0.5, d
        // = 0.3 and length 2 it is 0.4 / 2 = 0.2, so a projection at t = 0.1 has the start corner
        // inside the disc, and the mesh must close all round it.
        const float h = std::sqrt(R * R - d * d) / len;
        float t = 0.0f;
        edge.GetClosestPointToPoint2D(centre, t);
        bool startTested = false, endTested = false;
        if ((prev == -1 || prev == k) && t < h) {
            startTested = true;
            if (!IsSpinAroundLinkComplete(k, CColTriLinkInfo::GetPreviousLinkIdx, nullptr, nullptr, travelFlags,
                                          surfaceType)) {
                return false;
            }
        }
        if ((prev == -1 || prev == (k + 1) % 3) && 1.0f - t < h) {
            endTested = true;
            if (!IsSpinAroundLinkComplete(k, CColTriLinkInfo::GetNextLinkIdx, nullptr, nullptr, travelFlags,
                                          surfaceType)) {
                return false;
            }
        }
        // In the first triangle each edge the disc reaches must have a neighbour that can be
        // entered.
        bool cross = entry == -1;
        if (!cross && !(startTested && endTested)) {
            // Beyond the edge: on the side away from the triangle's inside,
            // whichever way its corners run.
            const CVector right = edge.Get2DRightVector();
            const float side = (centre.x - p[k].x) * right.x + (centre.y - p[k].y) * right.y;
            cross = side * inside > 0.0f;
        }
        if (!cross) continue;
        CMeshNode next = *this;
        if (!GetSuccessor(next, k, travelFlags, surfaceType)) return false;
        const int back = next.FindEntryLinkIdx(*this);
        if (back < 0) return false;
        if (!next.SphereRadiusOnMeshDepth(centre, back, travelFlags, surfaceType, depth + 1)) return false;
    }
    return true;
}

// Keeps the owning entity and the triangle index, not the model pointer or the point. A node
// without a model stores a null entity but still copies its index.
CWalkableMeshCache& CWalkableMeshCache::operator=(const CMeshNode& node) {
    m_pEntity = node.m_pColModel != nullptr ? GetOwnerEntity(node.m_pColModel->m_pOwner) : nullptr;
    m_iTriIdx = node.m_iTriIdx;
    return *this;
}

}  // namespace NPathFinding
