#include "game/collision/AABBTree.h"

#include <new>
#include <utility>
#include <vector>

#include "game/collision/Collision.h"

namespace {

// q / 255 for every plane byte: 0 and 255 give the bounds exactly.
struct PlaneTable {
    float f[256];
    PlaneTable() {
        for (int q = 0; q < 256; ++q) f[q] = static_cast<float>(q) / 255.0f;
    }
};
const PlaneTable kPlanes;

float PlaneValue(float lo, float hi, uint8_t q) { return lo + (hi - lo) * kPlanes.f[q]; }

}  // namespace

void AABBNodePacked::ChildBox(int side, const CVector& lo, const CVector& hi, CVector& childLo,
                              CVector& childHi) const {
    childLo = lo;
    childHi = hi;
    const float los[3] = {lo.x, lo.y, lo.z};
    const float his[3] = {hi.x, hi.y, hi.z};
    float* outLo[3] = {&childLo.x, &childLo.y, &childLo.z};
    float* outHi[3] = {&childHi.x, &childHi.y, &childHi.z};
    for (int a = 0; a < 3; ++a) {
        // A set bit gives the plane to child 0, a clear one to child 1.
        const int lowerSide = (m_flags >> a) & 1 ? 0 : 1;
        const int upperSide = (m_flags >> (3 + a)) & 1 ? 0 : 1;
        if (lowerSide == side) *outLo[a] = PlaneValue(los[a], his[a], m_lower[a]);
        if (upperSide == side) *outHi[a] = PlaneValue(los[a], his[a], m_upper[a]);
    }
}

AABBTree::~AABBTree() { Clear(); }

void AABBTree::Clear() {
    delete[] m_pNodes;
    m_pNodes = nullptr;
    m_numNodes = 0;
    m_numTriangles = 0;
}

bool AABBTree::Init(int numTriangles, const CVector& min, const CVector& max, int numNodes,
                    const uint8_t* fileNodes, size_t fileBytes) {
    Clear();
    m_min = min;
    m_max = max;
    if (numNodes <= 0 || numNodes > kMaxNodes || numTriangles <= 0 || numTriangles > kNoTriangle ||
        fileNodes == nullptr || fileBytes / kFileNodeSize < static_cast<size_t>(numNodes)) {
        return false;
    }
    AABBNodePacked* nodes = new (std::nothrow) AABBNodePacked[static_cast<size_t>(numNodes)];
    if (nodes == nullptr) return false;
    for (int i = 0; i < numNodes; ++i) {
        const formats::ColTreeNode f = formats::ReadColTreeNode(fileNodes, static_cast<size_t>(i));
        AABBNodePacked& n = nodes[i];
        n.m_flags = f.flags;
        n.m_counts = f.counts;
        for (int a = 0; a < 3; ++a) {
            n.m_lower[a] = f.lower[a];
            n.m_upper[a] = f.upper[a];
        }
        n.m_child[0] = f.child[0];
        n.m_child[1] = f.child[1];
    }

    // Every child must stay inside the nodes or the triangles, and each node
    // below the root may be named once: then the walk from the root is a
    // tree and ends. Its depth must fit a query's stack, which holds one
    // pending sibling per level above the node being expanded plus its two
    // children.
    std::vector<uint8_t> named(static_cast<size_t>(numNodes), 0);
    std::vector<uint16_t> depth(static_cast<size_t>(numNodes), 0);
    bool ok = true;
    for (int i = 0; i < numNodes && ok; ++i) {
        for (int side = 0; side < 2 && ok; ++side) {
            const int child = nodes[i].m_child[side];
            if (nodes[i].IsLeaf(side)) {
                const int count = nodes[i].LeafCount(side);
                ok = child + (count > 0 ? count : 1) <= numTriangles;
            } else {
                ok = child > 0 && child < numNodes && named[static_cast<size_t>(child)] == 0;
                if (ok) named[static_cast<size_t>(child)] = 1;
            }
        }
    }
    if (ok) {
        // Depths from the root down; children may lie before their parent
        // in the block, so walk from the root rather than in index order.
        std::vector<uint16_t> pending{0};
        while (!pending.empty() && ok) {
            const uint16_t node = pending.back();
            pending.pop_back();
            ok = depth[node] + 2 <= AABBTreeQuery::kStackSize;
            for (int side = 0; side < 2 && ok; ++side) {
                if (nodes[node].IsLeaf(side)) continue;
                const uint16_t child = nodes[node].m_child[side];
                depth[child] = static_cast<uint16_t>(depth[node] + 1);
                pending.push_back(child);
            }
        }
    }
    if (!ok) {
        delete[] nodes;
        return false;
    }
    m_pNodes = nodes;
    m_numNodes = numNodes;
    m_numTriangles = numTriangles;
    return true;
}

uint16_t AABBTree::StartQuery(AABBTreeQuery& query) const {
    query.m_pTree = this;
    query.m_depth = 0;
    query.m_leafFirst = 0;
    query.m_leafCount = query.m_leafReported = 0;
    if (m_numNodes == 0) {
        query.m_kind = AABBTreeQuery::kNone;
        return kNoTriangle;
    }
    const float lo[3] = {m_min.x, m_min.y, m_min.z};
    const float hi[3] = {m_max.x, m_max.y, m_max.z};
    query.Expand(0, lo, hi);
    return query.CheckTop();
}

uint16_t AABBTree::StartQueryWithSphere(AABBTreeQuery& query, const CVector& centre, float radius,
                                        bool vertical) const {
    query.m_kind = vertical ? AABBTreeQuery::kVerticalCylinder : AABBTreeQuery::kSphere;
    query.m_sphere = CColSphere(centre, radius);
    return StartQuery(query);
}

uint16_t AABBTree::StartQueryWithLine(AABBTreeQuery& query, const CColLine& line) const {
    query.m_kind = AABBTreeQuery::kLine;
    query.m_line = line;
    const CVector d = line.m_end - line.m_start;
    const float dir[3] = {d.x, d.y, d.z};
    for (int a = 0; a < 3; ++a) {
        query.m_dir[a] = dir[a];
        query.m_invDir[a] = dir[a] != 0.0f ? 1.0f / dir[a] : 1e30f;
    }
    query.m_lineEnd = 1.0f;
    return StartQuery(query);
}

inline bool AABBTreeQuery::Accepts(const float lo[3], const float hi[3]) const {
    switch (m_kind) {
    case kSphere:
        return CCollision::TestSphereBox(m_sphere, CVector(lo[0], lo[1], lo[2]), CVector(hi[0], hi[1], hi[2]));
    case kLine: {
        // Slabs, borders included: a line touching a box may still touch
        // a triangle lying on its border. An axis the line does not move
        // along keeps or rejects the box by which side the line lies on
        // (its reciprocal would give 0 on the far border, not a bound).
        float tmin = 0.0f, tmax = m_lineEnd;
        for (int a = 0; a < 3; ++a) {
            const float s = (&m_line.m_start.x)[a];
            if (m_dir[a] == 0.0f) {
                if (s < lo[a] || s > hi[a]) return false;
                continue;
            }
            const float nearB = m_dir[a] < 0.0f ? hi[a] : lo[a];
            const float farB = m_dir[a] < 0.0f ? lo[a] : hi[a];
            const float t1 = (nearB - s) * m_invDir[a];
            const float t2 = (farB - s) * m_invDir[a];
            tmin = t1 > tmin ? t1 : tmin;
            tmax = t2 < tmax ? t2 : tmax;
        }
        return tmin <= tmax;
    }
    case kVerticalCylinder: {
        const CVector& c = m_sphere.m_center;
        const float r = m_sphere.GetRadius();
        if (!(c.x + r > lo[0] && c.x - r < hi[0] && c.y + r > lo[1] && c.y - r < hi[1])) return false;
        return CBox::DistanceSqr2D(CVector(lo[0], lo[1], lo[2]), CVector(hi[0], hi[1], hi[2]), CVector2D(c.x, c.y)) <
               r * r;
    }
    case kNone:
        break;
    }
    return false;
}

void AABBTreeQuery::Expand(uint16_t node, const float lo[3], const float hi[3]) {
    const AABBNodePacked& n = m_pTree->m_pNodes[node];
    // Both children's boxes in one pass: each plane tightens one child.
    float clo[2][3], chi[2][3];
    for (int a = 0; a < 3; ++a) {
        const float ext = hi[a] - lo[a];
        clo[0][a] = clo[1][a] = lo[a];
        chi[0][a] = chi[1][a] = hi[a];
        clo[(n.m_flags >> a) & 1 ? 0 : 1][a] = lo[a] + ext * kPlanes.f[n.m_lower[a]];
        chi[(n.m_flags >> (3 + a)) & 1 ? 0 : 1][a] = lo[a] + ext * kPlanes.f[n.m_upper[a]];
    }
    // Child 1 goes first so that child 0 is walked first.
    for (int side = 1; side >= 0; --side) {
        if (!Accepts(clo[side], chi[side])) continue;
        if (m_depth >= kStackSize) return;  // Init refuses trees this deep
        Entry& e = m_stack[m_depth++];
        e.ref = static_cast<uint16_t>(node | (side == 1 ? 0x8000 : 0));
        for (int a = 0; a < 3; ++a) {
            e.lo[a] = clo[side][a];
            e.hi[a] = chi[side][a];
        }
    }
}

uint16_t AABBTreeQuery::CheckTop() {
    while (m_depth > 0) {
        const Entry& e = m_stack[--m_depth];
        // A line cut short since the entry was pushed may miss it now.
        if (m_kind == kLine && m_lineEnd < 1.0f && !Accepts(e.lo, e.hi)) continue;
        const AABBNodePacked& n = m_pTree->m_pNodes[e.ref & 0x7FFF];
        const int side = e.ref >> 15;
        if (n.IsLeaf(side)) {
            m_leafFirst = n.m_child[side];
            m_leafCount = n.LeafCount(side);
            m_leafReported = 1;
            return m_leafFirst;
        }
        // The entry's slot is reused by the pushes: copy its box first.
        const float lo[3] = {e.lo[0], e.lo[1], e.lo[2]};
        const float hi[3] = {e.hi[0], e.hi[1], e.hi[2]};
        Expand(n.m_child[side], lo, hi);
    }
    m_kind = kNone;
    return kNoTriangle;
}

uint16_t AABBTreeQuery::NextTriangle() {
    if (m_kind == kNone) return kNoTriangle;
    if (m_leafReported < m_leafCount) return static_cast<uint16_t>(m_leafFirst + m_leafReported++);
    return CheckTop();
}
