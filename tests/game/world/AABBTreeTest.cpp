/*
 * Checks the collision tree from two sides: hand-packed node blocks go straight to Init, while
 * meshes go through MakeModel or BuildColTree, and the queries are then compared with known
 * triangle lists or with results found without a tree. A StartQuery call returns the first
 * triangle and NextTriangle yields the rest until kNoTriangle; Drain turns that pair of calls into
 * a list. The walk's state sits in the AABBTreeQuery passed in, not in the tree, which is what
 * lets queries nest. A block that Init refuses leaves a tree whose queries find nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "game/collision/AABBTree.h"
#include "game/collision/Collision.h"
#include "support/ColTestModels.h"
#include "formats/ByteWriter.h"

namespace {

using coltest::MakeModel;
using coltest::ModelDesc;

// One tree node, 12 bytes once packed. Flag 0x40 makes child 0 a leaf and 0x80 does so for child
// 1; a leaf's child field is its first triangle, otherwise it is a node number. The low four bits
// of counts belong to child 0, the high four to child 1. The default planes 0 and 255 leave a
// child as large as its parent.
struct RawNode {
    uint8_t flags = 0, counts = 0;
    uint8_t lower[3] = {0, 0, 0};
    uint8_t upper[3] = {255, 255, 255};
    uint16_t child0 = 0, child1 = 0;
};

std::vector<uint8_t> Pack(const std::vector<RawNode>& nodes) {
    formats::ByteWriter w;
    for (const RawNode& n : nodes) {
        w.u8(n.flags);
        w.u8(n.counts);
        for (uint8_t b : n.lower) w.u8(b);
        for (uint8_t b : n.upper) w.u8(b);
        w.u16(n.child0);
        w.u16(n.child1);
    }
    return w.data();
}

// The query must be the one that produced the first triangle, because the rest are pulled from its
// state. A first value of kNoTriangle gives an empty list without touching the query.
std::vector<uint16_t> Drain(AABBTreeQuery& q, uint16_t first) {
    std::vector<uint16_t> out;
    for (uint16_t t = first; t != kNoTriangle; t = q.NextTriangle()) out.push_back(t);
    return out;
}

TEST(AABBTree, LeavesPlanesAndMisses) {
    // Root over [0, 10]^3: child 0 takes the lower half in x (its upper x
    // plane), child 1 the upper half (its lower x plane); both leaves.
    RawNode root;
    root.flags = 0x40 | 0x80 | (1 << 3);  // upper x plane to child 0, the rest to child 1
    // Triangles 10 to 12 for child 0 and 20 to 21 for child 1, all below the 30 given to Init.
    root.counts = 3 | (2 << 4);
    // A plane byte b lies b / 255 of the way across the parent: 10 * 128 / 255 = 5.02 and 10 * 127
    // / 255 = 4.98. The spheres below span x = 1 to 3 and 7 to 9, so they touch one half each.
    root.lower[0] = 128;  // child 1 from x = 5.02
    root.upper[0] = 127;  // child 0 up to x = 4.98
    root.child0 = 10;
    root.child1 = 20;
    const std::vector<uint8_t> block = Pack({root});
    AABBTree tree;
    ASSERT_TRUE(tree.Init(30, CVector(0, 0, 0), CVector(10, 10, 10), 1, block.data(), block.size()));

    AABBTreeQuery q;
    EXPECT_EQ(Drain(q, tree.StartQueryWithSphere(q, CVector(2, 5, 5), 1.0f, false)),
              (std::vector<uint16_t>{10, 11, 12}));
    EXPECT_EQ(Drain(q, tree.StartQueryWithSphere(q, CVector(8, 5, 5), 1.0f, false)), (std::vector<uint16_t>{20, 21}));
    // Both, child 0 first.
    EXPECT_EQ(Drain(q, tree.StartQueryWithLine(q, CColLine({1, 5, 5}, {9, 5, 5}))),
              (std::vector<uint16_t>{10, 11, 12, 20, 21}));
    // Missing both children: nothing at once, and nothing after.
    EXPECT_EQ(tree.StartQueryWithSphere(q, CVector(50, 5, 5), 1.0f, false), kNoTriangle);
    EXPECT_EQ(q.NextTriangle(), kNoTriangle);
    // A vertical query ignores height.
    EXPECT_EQ(Drain(q, tree.StartQueryWithSphere(q, CVector(2, 5, 500), 1.0f, true)),
              (std::vector<uint16_t>{10, 11, 12}));

    // Plane bytes 0 and 255 stand for the parent's bounds.
    CVector lo, hi;
    AABBNodePacked n;
    // All six plane bits are set, so child 0 takes both x planes.
    n.m_flags = 0x3F;
    n.m_lower[0] = 0;
    n.m_upper[0] = 255;
    n.ChildBox(0, CVector(-3, 0, 0), CVector(7, 1, 1), lo, hi);
    EXPECT_EQ(lo.x, -3.0f);
    EXPECT_EQ(hi.x, 7.0f);
}

// A refused block must also leave the tree without nodes, so that a later query finds nothing
// instead of walking half-read data.
TEST(AABBTree, CorruptBlocksAreRefused) {
    const CVector lo(0, 0, 0), hi(10, 10, 10);
    RawNode leafy;
    leafy.flags = 0xC0;
    leafy.counts = 0x11;
    struct Case {
        const char* what;
        std::vector<RawNode> nodes;
        int numTriangles;
        size_t cut;  // bytes taken off the block
    };
    RawNode toMissing = leafy;
    // Without 0x40, child0 is read as a node number; 5 lies outside a block of one node.
    toMissing.flags = 0x80;  // child 0 is a node
    toMissing.child0 = 5;
    RawNode toRoot = toMissing;
    toRoot.child0 = 0;
    // Flags of 0 make both children nodes, and both name node 1, so the block is no longer a tree.
    RawNode twice;
    twice.child0 = 1;
    twice.child1 = 1;
    RawNode pastTriangles = leafy;
    // The low four bits give child 0 fifteen triangles, 0 to 14, while its case has 10.
    pastTriangles.counts = 0x4F;
    pastTriangles.child0 = 0;
    RawNode loopA = toMissing;
    loopA.child0 = 1;
    RawNode loopB = toMissing;
    loopB.child0 = 1;  // names itself
    const std::vector<Case> cases = {
        {"child outside the nodes", {toMissing}, 4, 0},
        {"child naming the root", {loopA, toRoot}, 4, 0},
        {"node named twice", {twice, leafy}, 4, 0},
        {"leaf past the triangles", {pastTriangles}, 10, 0},
        {"node naming itself", {loopA, loopB}, 4, 0},
        {"short block", {leafy, leafy}, 4, 1},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> block = Pack(c.nodes);
        // One byte off two nodes leaves 23 of 24 bytes, though Init is still told there are two.
        block.resize(block.size() - c.cut);
        AABBTree tree;
        EXPECT_FALSE(tree.Init(c.numTriangles, lo, hi, static_cast<int>(c.nodes.size()), block.data(), block.size()))
            << c.what;
        EXPECT_EQ(tree.GetNumNodes(), 0) << c.what;
        AABBTreeQuery q;
        EXPECT_EQ(tree.StartQueryWithSphere(q, CVector(5, 5, 5), 100.0f, false), kNoTriangle) << c.what;
    }

    // A chain deeper than a query's stack.
    std::vector<RawNode> chain(200);
    // Node i leads to node i + 1 on side 0 and holds one triangle on side 1, so the depth grows by
    // one with every node.
    for (size_t i = 0; i < chain.size(); ++i) {
        chain[i].flags = 0x80;
        chain[i].counts = 0x10;
        chain[i].child0 = static_cast<uint16_t>(i + 1);
    }
    // The last node gets two leaves to end the chain; its child0 would otherwise name node 200,
    // past the end.
    chain.back().flags = 0xC0;
    chain.back().child0 = 0;
    const std::vector<uint8_t> deep = Pack(chain);
    AABBTree tree;
    EXPECT_FALSE(tree.Init(4, lo, hi, 200, deep.data(), deep.size()));
    // One that fits is taken, and walked to its last leaf.
    const std::vector<RawNode> shallow(chain.end() - 40, chain.end());
    std::vector<RawNode> renumbered = shallow;
    // The 40 nodes kept still carry numbers from 161 upwards, so they are renumbered from 1. The
    // last one is skipped because its child0 is a triangle.
    for (size_t i = 0; i + 1 < renumbered.size(); ++i) renumbered[i].child0 = static_cast<uint16_t>(i + 1);
    const std::vector<uint8_t> ok = Pack(renumbered);
    // The same tree object that has just refused a block must still accept a good one.
    ASSERT_TRUE(tree.Init(4, lo, hi, 40, ok.data(), ok.size()));
    AABBTreeQuery q;
    const std::vector<uint16_t> all = Drain(q, tree.StartQueryWithSphere(q, CVector(5, 5, 5), 100.0f, false));
    // Forty side 1 leaves plus one more make 41. The last node's count for child 0 is 0, so a leaf
    // with a zero count is expected to yield one triangle.
    EXPECT_EQ(all.size(), 41u);  // a leaf on side 1 of every node, and the last node's child 0
}

// A random mesh of small triangles in a box.
std::vector<coltest::Tri> RandomMesh(int count, uint32_t seed) {
    // The seed makes a run repeatable, but C++ leaves the order of argument evaluation open, so
    // the mesh may differ between compilers. Compare results from the same mesh, not stored
    // numbers.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> pos(-60.0f, 60.0f), off(-1.5f, 1.5f);
    std::vector<coltest::Tri> tris;
    for (int i = 0; i < count; ++i) {
        const CVector c(pos(rng), pos(rng), pos(rng) * 0.3f);
        // Corners lie within 1.5 of the centre on each axis. Surfaces run from 0 to 66, so a hit
        // on the wrong triangle is likely to show in its surface.
        tris.push_back({c + CVector(off(rng), off(rng), off(rng)), c + CVector(off(rng), off(rng), off(rng)),
                        c + CVector(off(rng), off(rng), off(rng)), static_cast<uint8_t>(i % 67)});
    }
    return tris;
}

TEST(AABBTree, QueriesMatchABruteForceScan) {
    ModelDesc d;
    d.triangles = RandomMesh(4000, 77);
    d.tree = true;
    const auto withTree = MakeModel(d);
    ASSERT_NE(withTree->col.m_pColData->m_pTree, nullptr);
    // Guards against a tree so small that a query would visit nearly everything anyway.
    ASSERT_GT(withTree->col.m_pColData->m_pTree->GetNumNodes(), 100);
    d.tree = false;
    const auto plain = MakeModel(d);
    const CColData& td = *withTree->col.m_pColData;

    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(-70.0f, 70.0f);
    std::uniform_real_distribution<float> rad(0.1f, 8.0f);
    for (int i = 0; i < 300; ++i) {
        // Every triangle touching a sphere is among the tree's answer.
        const CVector c(pos(rng), pos(rng), pos(rng) * 0.3f);
        const float r = rad(rng);
        AABBTreeQuery q;
        std::vector<uint16_t> got = Drain(q, td.m_pTree->StartQueryWithSphere(q, c, r, false));
        const std::set<uint16_t> answer(got.begin(), got.end());
        // The tree may report triangles the sphere misses, since it goes by boxes, but none twice.
        EXPECT_EQ(answer.size(), got.size()) << "a triangle reported twice";
        const CColSphere s(c, r);
        // Scans the tree model's own triangles, so that t counts in the same numbering as the
        // query's answer.
        for (int t = 0; t < td.m_numTriangles; ++t) {
            if (CCollision::TestSphereTriangle(s, td.m_pVertices, &td.m_pTriangles[t])) {
                EXPECT_TRUE(answer.count(static_cast<uint16_t>(t))) << i << " " << t;
            }
        }

        // A line finds the same first hit with and without the tree.
        const CColLine line(CVector(pos(rng), pos(rng), pos(rng)), CVector(pos(rng), pos(rng), pos(rng)));
        CColPoint a, b;
        // Both fractions start at the same value, so they can be compared after a miss as well.
        float fa = 1.0f, fb = 1.0f;
        const bool ha = CCollision::ProcessLineOfSight(line, CMatrix(), withTree->col, a, fa, 0, false);
        const bool hb = CCollision::ProcessLineOfSight(line, CMatrix(), plain->col, b, fb, 0, false);
        ASSERT_EQ(ha, hb) << i;
        EXPECT_EQ(fa, fb) << i;
        if (ha) {
            EXPECT_EQ(a.m_point, b.m_point);
            EXPECT_EQ(a.m_surfaceB, b.m_surfaceB);
        }

        // And a swept sphere the same contact.
        const CVector to(pos(rng), pos(rng), pos(rng) * 0.3f);
        CColPoint sa, sb;
        float ga = 1.0f, gb = 1.0f;
        ASSERT_EQ(CCollision::ProcessSweptSphere(c, to, 0.7f, CMatrix(), withTree->col, sa, ga, 0, 0xF, true),
                  CCollision::ProcessSweptSphere(c, to, 0.7f, CMatrix(), plain->col, sb, gb, 0, 0xF, true))
            << i;
        EXPECT_EQ(ga, gb) << i;
    }
}

// The lists are first taken with no other query running, then compared with the interleaved ones.
TEST(AABBTree, QueriesNest) {
    ModelDesc d;
    d.triangles = RandomMesh(2000, 3);
    d.tree = true;
    const auto m = MakeModel(d);
    const AABBTree& tree = *m->col.m_pColData->m_pTree;
    AABBTreeQuery alone;
    const std::vector<uint16_t> outer = Drain(alone, tree.StartQueryWithSphere(alone, CVector(0, 0, 0), 20, false));
    const std::vector<uint16_t> inner =
        Drain(alone, tree.StartQueryWithLine(alone, CColLine({-50, 0, 0}, {50, 0, 0})));
    // Enough outer steps to make the nesting real.
    ASSERT_GT(outer.size(), 10u);
    ASSERT_GT(inner.size(), 2u);

    // An inner query run to its end at every step of the outer one leaves
    // the outer one as it was.
    AABBTreeQuery q;
    std::vector<uint16_t> seen;
    for (uint16_t t = tree.StartQueryWithSphere(q, CVector(0, 0, 0), 20, false); t != kNoTriangle;
         t = q.NextTriangle()) {
        seen.push_back(t);
        AABBTreeQuery nested;
        EXPECT_EQ(Drain(nested, tree.StartQueryWithLine(nested, CColLine({-50, 0, 0}, {50, 0, 0}))), inner);
    }
    EXPECT_EQ(seen, outer);
}

TEST(AABBTree, WriterChunkLayout) {
    std::vector<formats::ColTreeTriangle> tris(9);
    for (int i = 0; i < 9; ++i) {
        const float x = static_cast<float>(i);
        tris[static_cast<size_t>(i)].v[0] = {x, 0, 0};
        tris[static_cast<size_t>(i)].v[1] = {x + 1, 0, 0};
        tris[static_cast<size_t>(i)].v[2] = {x, 1, 1};
    }
    formats::ColTree tree;
    ASSERT_TRUE(formats::BuildColTree(tris, tree, 2));
    const std::vector<uint8_t> chunk = formats::WriteColTreeChunk(tree);
    // A 40-byte header, then 12 bytes a node, the size that Pack writes.
    ASSERT_EQ(chunk.size(), 40u + 12u * static_cast<size_t>(tree.numNodes));
    EXPECT_EQ(chunk[0], 0x33);
    EXPECT_EQ(chunk[3], 0xEF);
    EXPECT_EQ(chunk[39], static_cast<uint8_t>(tree.numNodes));
    std::vector<uint32_t> order = tree.order;
    // Building may reorder the triangles, but the order must still hold each of 0 to 8 once.
    std::sort(order.begin(), order.end());
    for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(order[i], i);

    AABBTree t;
    // Init takes the nodes alone, so the header is skipped; the bounds come from the built tree.
    ASSERT_TRUE(t.Init(9, CVector(tree.min[0], tree.min[1], tree.min[2]), CVector(tree.max[0], tree.max[1], tree.max[2]),
                       tree.numNodes, chunk.data() + 40, chunk.size() - 40));
    AABBTreeQuery q;
    std::vector<uint16_t> all = Drain(q, t.StartQueryWithSphere(q, CVector(4, 0, 0), 100, false));
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all.size(), 9u);
    EXPECT_FALSE(formats::BuildColTree({}, tree));
}

}  // namespace
