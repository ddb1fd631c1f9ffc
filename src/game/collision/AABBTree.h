#pragma once
// The box tree over a model's triangles, kept in the collision file's
// quantised form: each node's planes are bytes relative to the box it is
// visited with. The tree is never built here; Init takes the file's node
// block. A query walks it with its own state (AABBTreeQuery), so queries on
// one tree or on several may run nested.
#include <cstddef>
#include <cstdint>

#include "base/Vector.h"
#include "formats/ColTreeFile.h"
#include "game/collision/ColModel.h"

constexpr uint16_t kNoTriangle = 0xFFFF;

struct AABBNodePacked {
    uint8_t m_lower[3] = {};  // quantised lower planes x, y, z
    // Bits 0-5: the child each plane belongs to (set: child 0), lower x, y, z
    // then upper x, y, z; bit 6: child 0 is a leaf; bit 7: child 1 is a leaf.
    uint8_t m_flags = 0;
    uint8_t m_upper[3] = {};
    uint8_t m_counts = 0;  // leaf triangle counts: low nibble child 0, high child 1
    uint16_t m_child[2] = {};  // a node index, or a leaf's first triangle

    static constexpr uint8_t kChild0Leaf = 0x40;
    static constexpr uint8_t kChild1Leaf = 0x80;
    bool IsLeaf(int side) const { return (m_flags & (side == 0 ? kChild0Leaf : kChild1Leaf)) != 0; }
    int LeafCount(int side) const { return side == 0 ? (m_counts & 0x0F) : (m_counts >> 4); }
    // The box of one child from its parent's box.
    void ChildBox(int side, const CVector& lo, const CVector& hi, CVector& childLo, CVector& childHi) const;
};

class AABBTree;

// One running query: the kind, the shape, the node stack and the leaf
// cursor. Lives on the caller's stack; nothing is shared between queries.
class AABBTreeQuery {
public:
    // Deep enough for any tree Init accepts (it refuses deeper ones).
    static constexpr int kStackSize = 64;

    enum Kind : uint8_t { kNone, kSphere, kLine, kVerticalCylinder };

    // The next triangle, or kNoTriangle once the query is exhausted.
    uint16_t NextTriangle();
    // A line query need only reach this far along its line from now on
    // (0 to 1): a caller that has a hit at t skips what lies beyond it.
    void LimitLine(float t) {
        if (t < m_lineEnd) m_lineEnd = t;
    }
    bool Running() const { return m_kind != kNone; }

private:
    friend class AABBTree;

    struct Entry {
        uint16_t ref;  // node index in bits 0-14, bit 15: child 1
        float lo[3];
        float hi[3];
    };

    bool Accepts(const float lo[3], const float hi[3]) const;
    void Expand(uint16_t node, const float lo[3], const float hi[3]);
    uint16_t CheckTop();

    Kind m_kind = kNone;
    const AABBTree* m_pTree = nullptr;
    CColSphere m_sphere;
    CColLine m_line;
    // The line as start + t * dir, with 1 / dir where dir is not 0.
    float m_dir[3] = {};
    float m_invDir[3] = {};
    float m_lineEnd = 1.0f;
    Entry m_stack[kStackSize];
    int m_depth = 0;
    uint16_t m_leafFirst = 0;
    int m_leafCount = 0;
    int m_leafReported = 0;
};

class AABBTree {
public:
    // Size of one node in the file: flags, counts, lower and upper planes,
    // two big-endian 16-bit children.
    static constexpr size_t kFileNodeSize = formats::kColTreeNodeSize;
    // The tag of the tree chunk that follows a model's triangles.
    static constexpr uint32_t kChunkTag = formats::kColTreeTag;
    // Node references keep the side in bit 15, so no more nodes than this.
    static constexpr int kMaxNodes = formats::kColTreeMaxNodes;

    AABBTree() = default;
    AABBTree(const AABBTree&) = delete;
    AABBTree& operator=(const AABBTree&) = delete;
    ~AABBTree();

    // Takes the file's node block (numNodes records of kFileNodeSize bytes,
    // read field by field). False, leaving the tree empty, when the block is
    // short, a child names a node outside the tree or one already named
    // (every node below the root is reached once), a leaf reaches past
    // numTriangles, or the tree is deeper than a query's stack.
    bool Init(int numTriangles, const CVector& min, const CVector& max, int numNodes, const uint8_t* fileNodes,
              size_t fileBytes);

    // Start a query on this tree; each gives the first triangle or
    // kNoTriangle, then AABBTreeQuery::NextTriangle walks on. A vertical
    // query tests the sphere's reach in x and y only.
    uint16_t StartQueryWithSphere(AABBTreeQuery& query, const CVector& centre, float radius, bool vertical) const;
    uint16_t StartQueryWithLine(AABBTreeQuery& query, const CColLine& line) const;

    const CVector& GetMin() const { return m_min; }
    const CVector& GetMax() const { return m_max; }
    int GetNumNodes() const { return m_numNodes; }
    int GetNumTriangles() const { return m_numTriangles; }
    const AABBNodePacked* GetNodes() const { return m_pNodes; }

private:
    friend class AABBTreeQuery;
    void Clear();
    // The part every query kind shares: reset the walk and enter the root.
    uint16_t StartQuery(AABBTreeQuery& query) const;

    CVector m_min;
    CVector m_max;
    int32_t m_numNodes = 0;
    // Kept so leaves read from data are checked against it.
    int32_t m_numTriangles = 0;
    AABBNodePacked* m_pNodes = nullptr;
};
