/*
 * Runs walking searches over small grid meshes and checks the paths they leave. In all tests but
 * the last, MakeGrid builds the mesh, the static functions of CNavigablePathFinder search it, and
 * the result is read back from a CNavigablePath. That path is a stack: the top, at index
 * GetNumNodes() - 1, is where the walker is, and index 0 is the far end. Searches mark triangles
 * in the mesh's own data and take nodes from a shared pool, so the tests look for marks left
 * behind and the fixture for nodes not returned.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ai/nav/NavigablePathFinder.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/collision/ColModel.h"
#include "game/streaming/ModelInfo.h"
#include "NavTestMeshes.h"

namespace {

using NPathFinding::CMeshNode;
using NPathFinding::CNavigablePath;
using NPathFinding::CNavigablePathFinder;
using Service = NPathFinding::CWalkableMeshQueryService;
using navtest::GridSpec;
using navtest::MakeGrid;
using navtest::Rect;

class NavPathFinder : public ::testing::Test {
protected:
    void SetUp() override { Service::Reset(); }
    void TearDown() override {
        // Counted before the Reset below, so that the reset cannot hide a node still held.
        // TearDown also runs after a failed ASSERT in the test body, and an EXPECT here lets the
        // Reset go ahead even when the count is wrong.
        EXPECT_EQ(CNavigablePathFinder::GetNodePoolInUse(), 0) << "every search gives its nodes back";
        Service::Reset();
    }
    // The path from its top (the start) to its far end, as points.
    static std::vector<CVector> Points(const CNavigablePath& path) {
        std::vector<CVector> out;
        for (int i = path.GetNumNodes() - 1; i >= 0; --i) out.push_back(path.NodeAt(i).m_Point);
        return out;
    }
    static bool AllTrianglesUnmarked(navtest::WalkableMesh& mesh) {
        for (int t = 0; t < mesh.model.m_pColData->m_numTriangles; ++t) {
            // The search state sits in the low two bits of the triangle's own flag, so the other
            // bits are masked off before the comparison. A mark stays in the mesh until something
            // clears it.
            if ((mesh.Triangle(t).m_flag & 3) != NPathFinding::kTriNotReached) return false;
        }
        return true;
    }
};

TEST_F(NavPathFinder, WithinOneTriangleTheGoalAlone) {
    GridSpec g;
    g.cells = Rect(0, 0, 3, 3);
    g.size = 4.0f;
    auto mesh = MakeGrid(g);
    CNavigablePath path;
    // Cell (0, 0) spans 0 to 4 both ways. Both points have y < x and x + y < 4 (2.1 and 3.4), so
    // they share a triangle whichever diagonal splits the cell. The path then holds the goal but
    // no start node.
    ASSERT_TRUE(CNavigablePathFinder::FindPath(&path, CVector(1.5f, 0.6f, 0.5f), CVector(2.5f, 0.9f, 0.5f), 0, nullptr,
                                               50, 0, true, nullptr));
    EXPECT_EQ(path.m_iResult, CNavigablePath::kCompletePath);
    ASSERT_EQ(path.GetNumNodes(), 1);
    EXPECT_EQ(path.NodeAt(0).m_Point, CVector(2.5f, 0.9f, 0.5f));
    // A goal beyond the mesh's edge, found by the costly search, adds the
    // real goal as a node of no triangle at the far end.
    ASSERT_TRUE(CNavigablePathFinder::FindPath(&path, CVector(1.5f, 0.6f, 0.5f), CVector(-1.0f, 0.9f, 3.0f), 0, nullptr,
                                               50, 0, true, nullptr));
    // Node 1 is on the mesh and node 0 is the goal itself, 1 unit west of the edge at x = 0. Code
    // that walks a path must therefore expect a null m_pColModel at the far end.
    ASSERT_EQ(path.GetNumNodes(), 2);
    EXPECT_EQ(path.NodeAt(0).m_pColModel, nullptr);
    EXPECT_EQ(path.NodeAt(0).m_Point, CVector(-1.0f, 0.9f, 3.0f));
    EXPECT_TRUE(AllTrianglesUnmarked(*mesh));
}

TEST_F(NavPathFinder, AroundAHoleAndTheCostOfTypeFive) {
    // A ring of cells round a 3 x 3 hole: from the middle of the south side
    // to the middle of the north side, west and east are equally long.
    GridSpec g;
    g.cells = Rect(0, 0, 4, 4);
    for (int y = 1; y <= 3; ++y) {
        for (int x = 1; x <= 3; ++x) g.cells.erase({x, y});
    }
    g.size = 2.0f;
    g.tree = false;
    for (int westType : {0, 5}) {
        // Only the column x == 0 changes type, so in the second round the two ways still match in
        // length and differ in cost alone.
        g.surface = [westType](int x, int, int) -> uint8_t { return x == 0 ? static_cast<uint8_t>(westType) : 0; };
        auto mesh = MakeGrid(g);
        CNavigablePath path;
        ASSERT_TRUE(CNavigablePathFinder::FindPath(&path, CVector(5, 1, 0.5f), CVector(5, 9, 0.5f), 0, nullptr, 50, 0,
                                                   true, nullptr));
        EXPECT_EQ(path.m_iResult, CNavigablePath::kCompletePath);
        EXPECT_EQ(path.NodeAt(0).m_Point, CVector(5, 9, 0.5f));
        EXPECT_EQ(Points(path).front(), CVector(5, 1, 0.5f)) << "the start on top";
        bool west = false, east = false;
        for (const CVector& p : Points(path)) {
            west = west || p.x < 2.0f;
            east = east || p.x > 8.0f;
        }
        // Each way has to cross an outer column: x below 2 in the west, above 8 in the east.
        // Exactly one flag may be set, so a path that touches both sides fails, and so does one
        // that touches neither.
        EXPECT_NE(west, east) << "one way round";
        if (westType == 5) {
            EXPECT_TRUE(east) << "the way through type 5 costs more";
        }
        // The same search again gives the same path.
        const std::vector<CVector> first = Points(path);
        ASSERT_TRUE(CNavigablePathFinder::FindPath(&path, CVector(5, 1, 0.5f), CVector(5, 9, 0.5f), 0, nullptr, 50, 0,
                                                   true, nullptr));
        EXPECT_EQ(Points(path), first);
        EXPECT_TRUE(AllTrianglesUnmarked(*mesh));
    }
}

TEST_F(NavPathFinder, PartialAtTheDepthLimit) {
    // A corridor east for 30 cells, then north for 10: the goal lies more
    // than 60 triangles away.
    GridSpec g;
    g.cells = Rect(0, 0, 29, 0);
    for (int y = 1; y <= 10; ++y) g.cells.insert({29, y});
    auto mesh = MakeGrid(g);
    CNavigablePath path;
    ASSERT_TRUE(CNavigablePathFinder::FindPath(&path, CVector(0.5f, 0.5f, 0.5f), CVector(29.5f, 10.5f, 0.5f), 0, nullptr,
                                               50, 0, false, nullptr));
    EXPECT_EQ(path.m_iResult, CNavigablePath::kPartialPath);
    EXPECT_LE(path.GetNumNodes(), CNavigablePath::kMaxNodes);
    EXPECT_GT(path.NodeAt(0).m_Point.x, 20.0f) << "towards the goal";
    // Within reach with a nearer goal round the corner.
    ASSERT_TRUE(CNavigablePathFinder::FindPath(&path, CVector(20.5f, 0.5f, 0.5f), CVector(29.5f, 6.5f, 0.5f), 0, nullptr,
                                               50, 0, false, nullptr));
    EXPECT_EQ(path.m_iResult, CNavigablePath::kCompletePath);
    // A shallow limit the start cannot get past: no path.
    CNavigablePathFinder::SetOverrideMaxDepth(1);
    // This call cancels the override of 1 set just before. Were that still in force, the next
    // search would fail like the one below that passes a depth of 1.
    CNavigablePathFinder::SetOverrideMaxDepth(60);  // above 50: no override
    ASSERT_TRUE(CNavigablePathFinder::FindPath(&path, CVector(20.5f, 0.5f, 0.5f), CVector(29.5f, 6.5f, 0.5f), 0, nullptr,
                                               50, 0, false, nullptr));
    EXPECT_FALSE(CNavigablePathFinder::FindPath(&path, CVector(20.5f, 0.5f, 0.5f), CVector(29.5f, 6.5f, 0.5f), 0,
                                                nullptr, 1, 0, false, nullptr));
    EXPECT_EQ(path.m_iResult, CNavigablePath::kNoPath);
    // The path still held the nodes of the successful search above, so a failed search must empty
    // it and not leave the old route in place.
    EXPECT_EQ(path.GetNumNodes(), 0);
    EXPECT_TRUE(AllTrianglesUnmarked(*mesh));
}

TEST_F(NavPathFinder, UnlinkedMeshesAndUnreachableGoals) {
    GridSpec ga, gb;
    ga.cells = Rect(0, 0, 2, 2);
    ga.meshId = 5;
    gb.cells = Rect(0, 0, 2, 2);
    gb.meshId = 6;
    auto a = MakeGrid(ga);
    // The first mesh covers x from 0 to 3 and the second starts at x = 3. They touch along that
    // edge, yet touching does not link them, so x = 1 cannot reach x = 4.
    auto b = MakeGrid(gb, CVector(3, 0, 0));
    a->owner.m_nModelIndex = 4100;
    b->owner.m_nModelIndex = 4101;
    CModelInfo::Initialise();
    CModelInfo::AddSimpleModel(4100, "navislea");
    CModelInfo::AddSimpleModel(4101, "navisleb");
    CModelInfo::GetModelInfo(4100)->SetColModel(a->model, false);
    CModelInfo::GetModelInfo(4101)->SetColModel(b->model, false);
    CNavigablePath path;
    EXPECT_FALSE(CNavigablePathFinder::FindPath(&path, CVector(1, 1, 0.5f), CVector(4, 1, 0.5f), 0, nullptr, 50, 0,
                                                false, nullptr));
    EXPECT_EQ(path.m_iResult, CNavigablePath::kNoPath);
    EXPECT_FALSE(CNavigablePathFinder::CanGetToTarget(CVector(1, 1, 0.5f), CVector(4, 1, 0.5f), 0, nullptr, 0.3f));
    EXPECT_TRUE(CNavigablePathFinder::CanGetToTarget(CVector(1, 1, 0.5f), CVector(2, 2, 0.5f), 0, nullptr, 0.3f));
    EXPECT_FALSE(CNavigablePathFinder::CanGetToTarget(CVector(1, 1, 0.5f), CVector(40, 1, 0.5f), 0, nullptr, 0.3f))
        << "no mesh under the goal";
    // The model table was given the models of a and b, so it is reset while both are still in
    // scope. The checks above are all EXPECTs, so a failure still gets here.
    CModelInfo::Initialise();
}

TEST_F(NavPathFinder, TypeSixGoalAndSurfaceSearch) {
    // A 6-cell strip whose east half is type 6, rising eastwards: it may be
    // walked down and left westwards, never climbed.
    GridSpec g;
    g.cells = Rect(0, 0, 5, 0);
    g.surface = [](int x, int, int) -> uint8_t { return x >= 3 ? 6 : 0; };
    g.height = [](int x, int) { return x > 3 ? 0.5f * static_cast<float>(x - 3) : 0.0f; };
    auto mesh = MakeGrid(g);
    CNavigablePath path;
    ASSERT_TRUE(CNavigablePathFinder::FindPath(&path, CVector(0.6f, 0.4f, 0.5f), CVector(5.6f, 0.4f, 2.0f), 0, nullptr,
                                               50, 0, false, nullptr));
    const CMeshNode& goal = path.NodeAt(0);
    EXPECT_EQ(goal.GetSurfaceType(), 0) << "moved to the nearest type-0 triangle";
    // The goal at x = 5.6 stands on type 6. The nearest type-0 cell is x = 2, which ends at x = 3,
    // so the goal is moved to that edge.
    EXPECT_NEAR(goal.m_Point.x, 3.0f, 0.01f);
    CMeshNode from, out;
    ASSERT_TRUE(Service::GetMeshNodeFromPoint(CVector(5.6f, 0.4f, 2.0f), from));
    // Going from type 6 to type 0 leads downhill to the west, which is allowed. The same search
    // turned round, further down, has to fail.
    ASSERT_TRUE(CNavigablePathFinder::FindClosestNodeOnSurfaceType(out, from, 0, 16));
    EXPECT_EQ(out.GetSurfaceType(), 0);
    EXPECT_FALSE(CNavigablePathFinder::FindClosestNodeOnSurfaceType(out, from, 9, 0));
    ASSERT_TRUE(Service::GetMeshNodeFromPoint(CVector(0.6f, 0.4f, 0.5f), from));
    EXPECT_FALSE(CNavigablePathFinder::FindClosestNodeOnSurfaceType(out, from, 6, 0)) << "not up into type 6";
    EXPECT_TRUE(AllTrianglesUnmarked(*mesh));
}

TEST_F(NavPathFinder, FleesAwayFromAThreat) {
    GridSpec g;
    g.cells = Rect(0, 0, 19, 19);
    auto mesh = MakeGrid(g);
    CNavigablePath path;
    ASSERT_TRUE(CNavigablePathFinder::FindPathAwayFrom(&path, CVector(10.3f, 10.6f, 0.5f), CVector(8.3f, 10.6f, 0.5f),
                                                       3.0f, 6.0f, 0, nullptr));
    EXPECT_EQ(path.m_iResult, CNavigablePath::kCompletePath);
    // The start is 2 units from the threat, inside the safe distance of 3. An end beyond x = 14 is
    // more than 5.7 units from the threat at x = 8.3.
    EXPECT_GT(path.NodeAt(0).m_Point.x, 14.0f) << "the straight way east";
    // Against the east edge: the search goes round.
    ASSERT_TRUE(CNavigablePathFinder::FindPathAwayFrom(&path, CVector(18.6f, 10.3f, 0.5f), CVector(16.6f, 10.3f, 0.5f),
                                                       3.0f, 6.0f, 0, nullptr));
    const CVector end = path.NodeAt(0).m_Point;
    EXPECT_GT((end - CVector(16.6f, 10.3f, 0.5f)).Magnitude(), 3.0f) << "beyond the safe distance";
    EXPECT_TRUE(AllTrianglesUnmarked(*mesh));
}

TEST_F(NavPathFinder, PathStack) {
    CNavigablePath path;
    for (int i = 0; i < CNavigablePath::kMaxNodes; ++i) path.PushNode(CMeshNode(nullptr, i));
    path.m_iResult = CNavigablePath::kCompletePath;
    EXPECT_FALSE(path.AddNodeFront(CMeshNode(nullptr, 99))) << "full";
    // Pushing onto a full stack succeeds by giving up the far end: node 0 falls out, 1 to 49 move
    // down and 50 goes on top. AddNodeFront refuses instead, because it adds at that far end.
    path.PushNode(CMeshNode(nullptr, 50));
    EXPECT_EQ(path.m_iResult, CNavigablePath::kPartialPath) << "the far end was dropped";
    EXPECT_EQ(path.GetLastNode()->m_iTriIdx, 1);
    EXPECT_EQ(path.GetCurrentNode()->m_iTriIdx, 50);
    EXPECT_EQ(path.GetNextNode()->m_iTriIdx, 49);
    // Null although 50 nodes are held: this index does not count like NodeAt, where 0 is the far
    // end.
    EXPECT_EQ(path.GetNodeByIndex(0), nullptr);
    path.RemoveLastNode();
    path.PopNode();
    EXPECT_EQ(path.GetNumNodes(), 48);
    EXPECT_TRUE(path.AddNodeFront(CMeshNode(nullptr, 7)));
    EXPECT_EQ(path.GetLastNode()->m_iTriIdx, 7);
    EXPECT_EQ(path.GetNextToLastNode()->m_iTriIdx, 2);
    CNavigablePath other;
    // The stack now holds 49 nodes, 7 at the far end and 49 on top. The first node of the other
    // path repeats the point of that top node, so joining adds only 61 and the count becomes 50.
    other.PushNode(CMeshNode(nullptr, 60, path.GetCurrentNode()->m_Point));
    other.PushNode(CMeshNode(nullptr, 61, CVector(1, 0, 0)));
    path.AddPathFront(other);
    EXPECT_EQ(path.GetCurrentNode()->m_iTriIdx, 61) << "the other's far end, where the walker is, skipped";
    EXPECT_EQ(path.GetNumNodes(), 50);
    path.ClearPath();
    EXPECT_EQ(path.GetCurrentNode(), nullptr);
    // Removing from an empty path, at either end, has to be harmless.
    path.PopNode();
    path.RemoveLastNode();
}

}  // namespace
