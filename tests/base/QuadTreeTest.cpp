/*
 * Checks how the quadtree files items by rectangle and finds them again by point. Adding an item
 * makes pooled nodes down the branches its rectangle touches; a query follows one branch to a
 * single leaf and reports that leaf's items through a callback. The callback leaves its findings
 * in file-level variables, which Query clears and copies out. Node counts in the shared pool show
 * which branches were built and that teardown gives them back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/QuadTree.h"

namespace {

std::vector<void*> gSeen;
CVector2D gLastPoint;

void Record(const CVector2D& point, void* item) {
    gSeen.push_back(item);
    gLastPoint = point;
}

// Keeps the order in which the tree reports items, so the vector comparisons below also check
// insertion order. gLastPoint is not reset here.
std::vector<void*> Query(CQuadTreeNode& tree, float x, float y) {
    gSeen.clear();
    tree.ForAllMatching(CVector2D(x, y), Record);
    return gSeen;
}

// The placement store's tree: -900 to 900 on both axes, four levels.
class QuadTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        CQuadTreeNode::InitPool();
        // The pool outlives each test, so a count above zero means nodes taken earlier were not
        // returned.
        ASSERT_EQ(Pool()->GetNoOfUsedSpaces(), 0);
        root_ = new CQuadTreeNode(CRect(-900.0f, 900.0f, 900.0f, -900.0f), 3);
        ASSERT_NE(root_, nullptr);
    }
    void TearDown() override {
        delete root_;
        EXPECT_EQ(Pool()->GetNoOfUsedSpaces(), 0) << "deleting the root frees every node";
    }
    static CPool<CQuadTreeNode, CQuadTreeNode>* Pool() { return CQuadTreeNode::ms_pQuadTreeNodePool; }

    // gtest runs TearDown even after a fatal failure in SetUp, so this starts out null and the
    // delete then does nothing.
    CQuadTreeNode* root_ = nullptr;
    int a_ = 0, b_ = 0;
};

TEST_F(QuadTreeTest, SectorsByMidlines) {
    struct Case {
        float x, y;
        int quadrant;
    };
    // Only the side of each midline decides: x >= 0 is right and y >= 0 is upper.
    const Case cases[] = {
        {0.0f, 0.0f, 1},       // centre: right and upper
        {-0.5f, 0.0f, 0},      {0.0f, -0.5f, 3},      {-0.5f, -0.5f, 2},
        {100.0f, 100.0f, 1},   {-5000.0f, 5000.0f, 0},  // outside the square
    };
    for (const Case& c : cases) EXPECT_EQ(root_->FindSector(CVector2D(c.x, c.y)), c.quadrant) << c.x << "," << c.y;

    const CRect lowerLeft(-900.0f, 0.0f, 0.0f, -900.0f);
    EXPECT_EQ(root_->GetQuadrantRect(2).left, lowerLeft.left);
    EXPECT_EQ(root_->GetQuadrantRect(2).top, lowerLeft.top);
    EXPECT_EQ(root_->GetQuadrantRect(2).right, lowerLeft.right);
    EXPECT_EQ(root_->GetQuadrantRect(2).bottom, lowerLeft.bottom);
    EXPECT_TRUE(root_->InSector(CRect(-10.0f, -5.0f, -5.0f, -10.0f), 2));
    EXPECT_FALSE(root_->InSector(CRect(-10.0f, -5.0f, -5.0f, -10.0f), 1));
    EXPECT_TRUE(root_->InSector(CRect(0.0f, 0.0f, 0.0f, 0.0f), 0)) << "touching edges meet";

    // A node of depth 0 has no quadrants, so InSector refuses even the leaf's own rectangle.
    CQuadTreeNode leaf(CRect(0.0f, 10.0f, 10.0f, 0.0f), 0);
    EXPECT_EQ(leaf.FindSector(CVector2D(5.0f, 5.0f)), -1);
    EXPECT_FALSE(leaf.InSector(CRect(0.0f, 10.0f, 10.0f, 0.0f), 0));
}

TEST_F(QuadTreeTest, RectAcrossTheCentreLandsInAllFourQuadrants) {
    root_->AddItem(&a_, CRect(-10.0f, 10.0f, 10.0f, -10.0f));
    for (CQuadTreeNode* child : root_->m_apChildren) ASSERT_NE(child, nullptr);
    EXPECT_EQ(root_->m_items.count, 0) << "inner nodes hold no items";
    // One path of three nodes under each quadrant.
    EXPECT_EQ(Pool()->GetNoOfUsedSpaces(), 1 + 4 * 3);
    for (float x : {-5.0f, 5.0f}) {
        for (float y : {-5.0f, 5.0f}) EXPECT_EQ(Query(*root_, x, y), std::vector<void*>{&a_});
    }
    EXPECT_EQ(gLastPoint, CVector2D(5.0f, 5.0f));
    // Far from the rectangle the leaf was never made.
    EXPECT_TRUE(Query(*root_, 800.0f, 800.0f).empty());
    // Leaves are 225 wide (1800 halved three times). 300 falls in the cell from 225 to 450, whose
    // parent exists although the leaf does not.
    EXPECT_TRUE(Query(*root_, 300.0f, 300.0f).empty());
}

TEST_F(QuadTreeTest, ItemsOfOneLeafOnly) {
    root_->AddItem(&a_, CRect(10.0f, 100.0f, 100.0f, 10.0f));    // one leaf, right upper
    root_->AddItem(&b_, CRect(10.0f, 300.0f, 300.0f, 10.0f));    // spans two leaves
    EXPECT_EQ(Query(*root_, 50.0f, 50.0f), (std::vector<void*>{&a_, &b_}));
    EXPECT_EQ(Query(*root_, 250.0f, 250.0f), std::vector<void*>{&b_});
    // The point's cell is tested by the tree, not the item's rectangle.
    EXPECT_EQ(Query(*root_, 200.0f, 200.0f), (std::vector<void*>{&a_, &b_}));
    // A quadrant never made: nothing, and nothing breaks.
    EXPECT_TRUE(Query(*root_, -50.0f, -50.0f).empty());
}

TEST_F(QuadTreeTest, PointOutsideTheRootReachesTheBorderCell) {
    root_->AddItem(&a_, CRect(850.0f, 890.0f, 890.0f, 850.0f));
    // 5000 is right and upper at each level, so the walk ends in the corner leaf from 675 to 900.
    EXPECT_EQ(Query(*root_, 5000.0f, 5000.0f), std::vector<void*>{&a_});
    EXPECT_EQ(Query(*root_, 900.0f, 900.0f), std::vector<void*>{&a_});
    EXPECT_TRUE(Query(*root_, -5000.0f, 5000.0f).empty());
}

TEST_F(QuadTreeTest, FullCoverMakesAtMost85Nodes) {
    const CRect everything(-2000.0f, 2000.0f, 2000.0f, -2000.0f);
    root_->AddItem(&a_, everything);
    // 1 + 4 + 16 + 64 nodes; the second item finds them in place and adds none.
    EXPECT_EQ(Pool()->GetNoOfUsedSpaces(), 85);
    root_->AddItem(&b_, everything);
    EXPECT_EQ(Pool()->GetNoOfUsedSpaces(), 85);
    for (float x : {-899.0f, -1.0f, 0.0f, 899.0f}) {
        EXPECT_EQ(Query(*root_, x, -x), (std::vector<void*>{&a_, &b_}));
    }
}

TEST_F(QuadTreeTest, ExhaustedNodePoolDropsQuadrantsWithoutFailing) {
    std::vector<CQuadTreeNode*> taken;
    while (Pool()->GetNoOfUsedSpaces() < 256 - 6) taken.push_back(Pool()->New());
    // Six nodes are left: the left upper child, its first child and that one's four leaves use
    // them up.
    root_->AddItem(&a_, CRect(-2000.0f, 2000.0f, 2000.0f, -2000.0f));
    EXPECT_EQ(Pool()->GetNoOfUsedSpaces(), 256);
    // Depth-first from quadrant 0: the left upper path got its nodes.
    EXPECT_EQ(Query(*root_, -899.0f, 899.0f), std::vector<void*>{&a_});
    EXPECT_TRUE(Query(*root_, 899.0f, -899.0f).empty());
    // These slots are not in the tree, so deleting the root would not return them before TearDown
    // counts.
    for (CQuadTreeNode* node : taken) Pool()->Delete(node);
}

TEST(QuadTreePool, InitPoolOnce) {
    CQuadTreeNode::InitPool();
    auto* pool = CQuadTreeNode::ms_pQuadTreeNodePool;
    // Each SetUp calls InitPool again, so a repeated call must keep the existing pool.
    CQuadTreeNode::InitPool();
    EXPECT_EQ(CQuadTreeNode::ms_pQuadTreeNodePool, pool);
    EXPECT_EQ(pool->GetSize(), 256);
}

}  // namespace
