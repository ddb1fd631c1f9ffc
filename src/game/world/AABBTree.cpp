/*
 * Unpacks a collision tree from its file form, checks it, and answers sphere, vertical cylinder
 * and line queries with triangle indices. Init establishes that child links stay in range and that
 * the walk ends, and the queries follow the links relying on that. Starting a query stores the
 * shape and returns the first index; NextTriangle gives the rest until kNoTriangle. Only boxes are
 * tested, so the indices are candidates the caller still has to test. A query points to its tree,
 * which must stay alive and unchanged meanwhile.
 */
#include "game/world/AABBTree.h"

#include <new>
#include <vector>

#include "game/world/Collision.h"

namespace {

uint16_t ReadU16BE(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// A plane is stored in 255ths of the parent's extent: 0 gives lo and 255 gives hi. Between 10 and
// 20, a q of 51 gives 12.
float PlaneValue(float lo, float hi, uint8_t q) { return lo + (hi - lo) * static_cast<float>(q) / 255.0f; }

}  // namespace

// Each stored plane tightens one child only, and the other keeps the parent's plane, hence the
// copies at the start. Bits 0 to 2 of m_flags assign the lower planes of x, y and z, bits 3 to 5
// the upper ones. With flags 0x01, child 0 gets the lower x plane and child 1 the other five.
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
    // Clearing first means that a failed Init leaves an empty tree, on which a query ends at once.
    Clear();
    m_min = min;
    m_max = max;
    // The triangle limit keeps every valid index below kNoTriangle, so none can be mistaken for
    // the end of a query.
    if (numNodes <= 0 || numNodes > kMaxNodes || numTriangles <= 0 || numTriangles > kNoTriangle ||
        fileNodes == nullptr || fileBytes / kFileNodeSize < static_cast<size_t>(numNodes)) {
        return false;
    }
    AABBNodePacked* nodes = new (std::nothrow) AABBNodePacked[static_cast<size_t>(numNodes)];
    if (nodes == nullptr) return false;
    for (int i = 0; i < numNodes; ++i) {
        const uint8_t* p = fileNodes + static_cast<size_t>(i) * kFileNodeSize;
        AABBNodePacked& n = nodes[i];
        n.m_flags = p[0];
        n.m_counts = p[1];
        for (int a = 0; a < 3; ++a) {
            n.m_lower[a] = p[2 + a];
            n.m_upper[a] = p[5 + a];
        }
        n.m_child[0] = ReadU16BE(p + 8);
        n.m_child[1] = ReadU16BE(p + 10);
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
                // An empty leaf is checked as if it held one triangle, because CheckTop returns a
                // leaf's first index without looking at its count. With 100 triangles, a leaf of 2
                // from index 98 passes and one of 3 fails.
                ok = child + (count > 0 ? count : 1) <= numTriangles;
            } else {
                // Child 0 is refused because it is the root, which no node may name.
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
            // The root at depth 0 needs two entries; a node at depth 5 needs seven, five waiting
            // siblings and its two children.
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

uint16_t AABBTree::StartQueryWithSphere(AABBTreeQuery& query, const CVector& centre, float radius,
                                        bool vertical) const {
    query.m_kind = vertical ? AABBTreeQuery::kVerticalCylinder : AABBTreeQuery::kSphere;
    query.m_pTree = this;
    query.m_sphere = CColSphere(centre, radius);
    query.m_depth = 0;
    query.m_leafFirst = 0;
    query.m_leafCount = query.m_leafReported = 0;
    if (m_numNodes == 0) {
        // With kNone set, later NextTriangle calls also return kNoTriangle.
        query.m_kind = AABBTreeQuery::kNone;
        return kNoTriangle;
    }
    // The root's own box is not tested; Expand tests the boxes of its two children.
    query.Expand(0, m_min, m_max);
    return query.CheckTop();
}

uint16_t AABBTree::StartQueryWithLine(AABBTreeQuery& query, const CColLine& line) const {
    query.m_kind = AABBTreeQuery::kLine;
    query.m_pTree = this;
    query.m_line = line;
    query.m_depth = 0;
    query.m_leafFirst = 0;
    query.m_leafCount = query.m_leafReported = 0;
    if (m_numNodes == 0) {
        query.m_kind = AABBTreeQuery::kNone;
        return kNoTriangle;
    }
    query.Expand(0, m_min, m_max);
    return query.CheckTop();
}

bool AABBTreeQuery::Accepts(const CVector& lo, const CVector& hi) const {
    switch (m_kind) {
    case kSphere:
        return CCollision::TestSphereBox(m_sphere, lo, hi);
    case kLine:
        return CCollision::TestLineBox(m_line, lo, hi);
    case kVerticalCylinder: {
        const CVector& c = m_sphere.m_center;
        const float r = m_sphere.GetRadius();
        // Height plays no part here. The square around the circle is tried first, then the true
        // distance: with radius 5 at the origin and a nearest corner at (4, 4), the square
        // overlaps but 32 is not below 25, so the box is rejected.
        if (!(c.x + r > lo.x && c.x - r < hi.x && c.y + r > lo.y && c.y - r < hi.y)) return false;
        return CBox::DistanceSqr2D(lo, hi, CVector2D(c.x, c.y)) < r * r;
    }
    case kNone:
        break;
    }
    return false;
}

void AABBTreeQuery::Expand(uint16_t node, const CVector& lo, const CVector& hi) {
    const AABBNodePacked& n = m_pTree->m_pNodes[node];
    // Child 1 goes first so that child 0 is walked first.
    for (int side = 1; side >= 0; --side) {
        CVector clo, chi;
        n.ChildBox(side, lo, hi, clo, chi);
        if (!Accepts(clo, chi)) continue;
        if (m_depth >= kStackSize) return;  // Init refuses trees this deep
        Entry& e = m_stack[m_depth++];
        // The entry names the parent and a side, not the child, since the leaf mark and count are
        // held in the parent. The side is the top bit: node 5, side 1 is 0x8005. The box is stored
        // too, because planes are relative to the parent's box and cannot be rebuilt from the node
        // alone.
        e.ref = static_cast<uint16_t>(node | (side == 1 ? 0x8000 : 0));
        e.lo[0] = clo.x;
        e.lo[1] = clo.y;
        e.lo[2] = clo.z;
        e.hi[0] = chi.x;
        e.hi[1] = chi.y;
        e.hi[2] = chi.z;
    }
}

uint16_t AABBTreeQuery::CheckTop() {
    while (m_depth > 0) {
        const Entry e = m_stack[--m_depth];
        const AABBNodePacked& n = m_pTree->m_pNodes[e.ref & 0x7FFF];
        const int side = e.ref >> 15;
        if (n.IsLeaf(side)) {
            m_leafFirst = n.m_child[side];
            m_leafCount = n.LeafCount(side);
            // The first index is returned right here, so counting starts at 1: a leaf of 3 from
            // index 40 gives 40 now, then 41 and 42 from NextTriangle.
            m_leafReported = 1;
            return m_leafFirst;
        }
        Expand(n.m_child[side], CVector(e.lo[0], e.lo[1], e.lo[2]), CVector(e.hi[0], e.hi[1], e.hi[2]));
    }
    m_kind = kNone;
    return kNoTriangle;
}

uint16_t AABBTreeQuery::NextTriangle() {
    if (m_kind == kNone) return kNoTriangle;
    if (m_leafReported < m_leafCount) return static_cast<uint16_t>(m_leafFirst + m_leafReported++);
    return CheckTop();
}
