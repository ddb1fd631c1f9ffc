/*
 * Builds small walkable meshes and checks how they are registered, searched, walked across and
 * joined to each other. A mesh made by MakeGrid or MakeWalkable normally joins the service's
 * registry at once and leaves it when its pointer is reset, so the order in which meshes are made
 * and dropped is part of what is tested. Nodes name a triangle within a collision model, and steps
 * between nodes follow the links stored with the triangles. The registry, mesh links and link
 * points are static, so they outlast a test unless the service is reset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "game/streaming/ModelInfo.h"
#include "game/ai/PedCombatLinks.h"
#include "game/peds/Ped.h"
#include "game/weapons/PropAnim.h"
#include "support/WorldTestSupport.h"

#include "game/ai/nav/Line.h"
#include "game/ai/nav/MeshNode.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/collision/ColModel.h"
#include "NavTestMeshes.h"
#include "ObjectiveTestSupport.h"
#include "writers/formats/MeshLinkWriter.h"
#include "support/WalkableMeshes.h"

namespace {

using NPathFinding::CMeshNode;
using NPathFinding::CWalkableMeshCache;
using Service = NPathFinding::CWalkableMeshQueryService;
using navtest::GridSpec;
using navtest::MakeGrid;
using navtest::Rect;

class NavMesh : public ::testing::Test {
protected:
    void SetUp() override { Service::Reset(); }
    void TearDown() override { Service::Reset(); }
};

// The triangle of cell (x, y), half 0 (lower right) or 1 (upper left), in a
// grid made without a tree (cells in order, row by row).
int TriOf(const GridSpec& g, int x, int y, int half) {
    // Each cell gives two triangles in turn, so the index is twice the cell's place plus the half.
    // In a 3 x 3 grid cell (1, 1) is the fifth, i = 4, and its halves are triangles 8 and 9.
    int i = 0;
    for (const auto& c : g.cells) {
        if (c == navtest::Cell{x, y}) return 2 * i + half;
        ++i;
    }
    // The cell is not part of the grid.
    return -1;
}

TEST_F(NavMesh, MeshLinksAreAddedOnceEitherWayRound) {
    // A link pairs a triangle of one mesh with a triangle of another. Mesh 2 triangle 20 with mesh
    // 1 triangle 10 is the same link whichever side is named first, so the next two calls add
    // nothing.
    EXPECT_TRUE(Service::AddMeshLink({2, 1, 20, 10, 0}));
    EXPECT_FALSE(Service::AddMeshLink({1, 2, 10, 20, 0}));
    EXPECT_FALSE(Service::AddMeshLink({2, 1, 20, 10, 0}));
    EXPECT_TRUE(Service::AddMeshLink({1, 2, 20, 10, 0})) << "ids swapped, triangles not: another link";
    EXPECT_EQ(Service::GetNumMeshLinks(), 2);
    // Starts at 2 because two links are already held; the changing triangle number keeps each new
    // one distinct.
    for (int i = 2; i < Service::kMaxMeshLinks; ++i) EXPECT_TRUE(Service::AddMeshLink({3, 4, int16_t(i), 0, 0}));
    // A pair not seen before, so it is the limit that refuses it and not the check for duplicates.
    EXPECT_FALSE(Service::AddMeshLink({5, 6, 0, 0, 0})) << "full";
    EXPECT_EQ(Service::GetNumMeshLinks(), Service::kMaxMeshLinks);
    EXPECT_EQ(NPathFinding::CWalkableMeshQueryService::GetMeshLinkAt(0).m_meshA, 2);
    // A triangle has three links, and stepping back from 0 or on from 2 wraps round.
    EXPECT_EQ(CColTriLinkInfo::GetPreviousLinkIdx(0), 2);
    EXPECT_EQ(CColTriLinkInfo::GetNextLinkIdx(2), 0);
}

TEST_F(NavMesh, SpinsAroundCornersInsideAndOnTheBorder) {
    GridSpec g;
    g.cells = Rect(0, 0, 2, 2);
    // TriOf counts cells in order, which holds only for a grid made without a tree.
    g.tree = false;
    auto mesh = MakeGrid(g);
    // Cell (1, 1)'s lower-right triangle: corners (1,1) (2,1) (2,2), all
    // inner vertices of the 3 x 3 grid.
    const CMeshNode inner(&mesh->model, TriOf(g, 1, 1, 0));
    for (int k = 0; k < 3; ++k) {
        // Going round a corner from link to link must come back to the start when mesh lies on all
        // sides of it. Both directions are tried, since each turns about a different end of the
        // link.
        EXPECT_TRUE(inner.IsSpinAroundLinkComplete(k, CColTriLinkInfo::GetNextLinkIdx, nullptr, nullptr, 0, 0)) << k;
        EXPECT_TRUE(inner.IsSpinAroundLinkComplete(k, CColTriLinkInfo::GetPreviousLinkIdx, nullptr, nullptr, 0, 0)) << k;
    }
    // Cell (0, 0)'s lower right: its corner (0, 0) and (1, 0) lie on the border.
    const CMeshNode corner(&mesh->model, TriOf(g, 0, 0, 0));
    // Link 0 is the edge from (0, 0) to (1, 0): stepping by previous links turns about its first
    // corner, by next links about its second.
    EXPECT_TRUE(corner.IsLinkEndByEdge(0, CColTriLinkInfo::GetPreviousLinkIdx, 0, 0)) << "round (0, 0)";
    EXPECT_TRUE(corner.IsLinkEndByEdge(0, CColTriLinkInfo::GetNextLinkIdx, 0, 0)) << "round (1, 0)";
    // Link 1 runs from (1, 0) to (1, 1), and its second corner is an inner vertex, so the turn
    // never meets a border.
    EXPECT_FALSE(corner.IsLinkEndByEdge(1, CColTriLinkInfo::GetNextLinkIdx, 0, 0)) << "round (1, 1), inside";
}

// Two triangles sharing the diagonal of a 2 x 2 square: the flat one at
// (0,0) (2,0) (2,2), and one whose far corner (0, 2) is at `farHeight`.
struct Slope {
    // Owns the model that both nodes point into, so the nodes are good only while this mesh lives.
    // Being held by pointer, the model stays where it is when the Slope is returned.
    std::unique_ptr<navtest::WalkableMesh> mesh;
    CMeshNode flat, slope;
};

Slope MakeSlope(uint8_t type, float farHeight, bool linkBack = true) {
    formats::ColModelDesc d;
    d.vertices = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, farHeight}};
    // The last number of each triangle is its surface type: the flat one is type 0 and the tilted
    // one takes the type under test. They share the edge between vertices 0 and 2.
    d.triangles = {{0, 1, 2, 0}, {0, 2, 3, type}};
    formats::ComputeColLinks(d);
    // Strips the second triangle's links after they are worked out, so the flat one still names it
    // but it names nothing back.
    if (!linkBack) d.links[1] = {formats::kColNoLink, formats::kColNoLink, formats::kColNoLink};
    d.linkId = 1;
    Slope s;
    s.mesh = navtest::MakeWalkable(d, CVector());
    s.flat = CMeshNode(&s.mesh->model, 0);
    s.slope = CMeshNode(&s.mesh->model, 1);
    return s;
}

TEST_F(NavMesh, UphillRulesOfTypesFiveAndSix) {
    struct Case {
        const char* what;
        uint8_t type;
        float farHeight;
        bool linkBack;
        uint8_t flags;
        bool up, down;  // flat to slope, slope to flat
    };
    // The flags go straight to GetSuccessor. By these rows 1 gives leave to climb onto type 5 and
    // 16 lets type 6 be left only downhill. Height 1 makes the step from flat to slope a climb,
    // and -1 a descent.
    const Case cases[] = {
        {"plain type rising", 0, 1.0f, true, 0, true, true},
        {"type 6 rising: never entered uphill", 6, 1.0f, true, 0, false, true},
        {"type 6 falling: entered downhill", 6, -1.0f, true, 0, true, true},
        {"type 6 falling, left only downhill: not back up", 6, -1.0f, true, 16, true, false},
        {"type 6 rising, left only downhill", 6, 1.0f, true, 16, false, true},
        {"type 5 rising without leave", 5, 1.0f, true, 0, false, true},
        {"type 5 rising with leave", 5, 1.0f, true, 1, true, true},
        {"type 5 that does not link back", 5, -1.0f, false, 1, false, false},
    };
    for (const Case& c : cases) {
        // Made anew and dropped each round, so only one mesh with id 1 is registered at a time.
        Slope s = MakeSlope(c.type, c.farHeight, c.linkBack);
        CMeshNode out;
        const int shared = s.flat.FindEntryLinkIdx(s.slope);
        ASSERT_GE(shared, 0) << c.what;
        EXPECT_EQ(s.flat.GetSuccessor(out, shared, c.flags, 0), c.up) << c.what;
        if (c.up) {
            EXPECT_EQ(out, s.slope) << c.what;
        }
        const int back = s.slope.FindEntryLinkIdx(s.flat);
        // The slope that does not link back gives a negative index here; the test on back keeps it
        // from being used as a link number.
        EXPECT_EQ(back >= 0 && s.slope.GetSuccessor(out, back, c.flags, 0), c.down) << c.what;
    }
    // Keeping to a surface type: no step off type 0 onto type 5.
    Slope s = MakeSlope(5, -1.0f);
    CMeshNode out;
    // Flag 4 keeps a walk on the surface type it is on. The same step with flag 0 succeeds on the
    // next line, so the flag alone refuses it.
    EXPECT_FALSE(s.flat.GetSuccessor(out, s.flat.FindEntryLinkIdx(s.slope), 4, 0));
    EXPECT_TRUE(s.flat.GetSuccessor(out, s.flat.FindEntryLinkIdx(s.slope), 0, 0));
    // A blocked neighbour is not entered.
    s.mesh->Triangle(1).m_flag |= NPathFinding::kTriBlocked;
    EXPECT_FALSE(s.flat.GetSuccessor(out, s.flat.FindEntryLinkIdx(s.slope), 0, 0));
}

TEST_F(NavMesh, VerticalProbeAndCostlySearch) {
    GridSpec g;
    g.cells = Rect(0, 0, 3, 3);
    g.size = 2.0f;
    // Four cells of 2 a side from (10, 20), so the floor spans x 10 to 18 and y 20 to 28 at height
    // 5.
    auto floor = MakeGrid(g, CVector(10, 20, 5));
    CMeshNode node;
    // Starts true, so the false below shows that the quick probe wrote it.
    bool costly = true;
    EXPECT_TRUE(Service::GetMeshNodeFromPoint(CVector(13, 23, 8), node, nullptr, &costly)) << "3 above: in reach";
    EXPECT_FALSE(costly);
    EXPECT_EQ(node.m_Point, CVector(13, 23, 8)) << "the node keeps the query point";
    EXPECT_EQ(node.m_pColModel, &floor->model);
    // Without the last argument the caller has not asked for the costly search, so a point out of
    // the quick probe's reach is simply not found.
    EXPECT_FALSE(Service::GetMeshNodeFromPoint(CVector(13, 23, 9.5f), node)) << "4.5 above, no costly search";
    EXPECT_TRUE(Service::GetMeshNodeFromPoint(CVector(13, 23, 9.5f), node, nullptr, &costly));
    EXPECT_TRUE(costly);
    // Unlike the quick probe, which keeps the query point, the costly search puts the node's point
    // on the floor.
    EXPECT_NEAR(node.m_Point.z, 5.0f, 0.01f);

    // Sideways: the floor ends at x = 18.
    const struct {
        // The last argument of the search, 2, limits the sideways gap: 19.9 is 1.9 from the edge
        // and found, 20.1 is 2.1 away and not. The third point is over the floor in plan but 1
        // below it, and a floor overhead does not count.
        float x, z;
        bool found;
    } side[] = {{19.9f, 15.0f, true}, {20.1f, 15.0f, false}, {17.0f, 4.0f, false}};
    for (const auto& c : side) {
        CMeshNode n;
        EXPECT_EQ(Service::ExpensiveFindClosestMeshNode(CVector(c.x, 23, c.z), 50.0f, n, nullptr, 2.0f), c.found)
            << c.x << " " << c.z;
    }
    // A start off the mesh does not make a target unreachable; a target off the mesh, as at x = 30
    // two lines on, does.
    EXPECT_TRUE(Service::CanReachPoint(CVector(1000, 0, 0), CVector(13, 23, 6), nullptr));
    EXPECT_TRUE(Service::CanReachPoint(CVector(13, 23, 6), CVector(13, 23, 6), nullptr));
    EXPECT_FALSE(Service::CanReachPoint(CVector(13, 23, 6), CVector(30, 23, 6), nullptr));

    // The cache: the next probe starts at the triangle found; a cache naming
    // an entity no longer registered is cleared and the search runs.
    CWalkableMeshCache cache;
    ASSERT_TRUE(Service::IsPointOnWalkableMesh(CVector(11, 21, 6), false, &cache));
    EXPECT_EQ(cache.m_pEntity, &floor->owner);
    // Never registered, so a cache naming it is out of date.
    CEntity stranger;
    cache.m_pEntity = &stranger;
    EXPECT_TRUE(Service::IsPointOnWalkableMesh(CVector(11, 21, 6), false, &cache));
    EXPECT_EQ(cache.m_pEntity, &floor->owner);
    // The cache still holds the address of an owner that is now destroyed. It has to be looked up
    // in the registry before it is followed, and is cleared when it is not there.
    floor.reset();
    EXPECT_FALSE(Service::IsPointOnWalkableMesh(CVector(11, 21, 6), false, &cache));
    EXPECT_EQ(cache.m_pEntity, nullptr);
}

TEST_F(NavMesh, DiscsNearBordersAndSharedEdges) {
    GridSpec g;
    // Four cells in a row, so x runs from 0 to 8 with inner edges at 2, 4 and 6.
    g.cells = Rect(0, 0, 3, 0);
    g.size = 2.0f;
    auto strip = MakeGrid(g);
    // The strip runs from y 0 to 2: 0.2 from its south border the disc
    // hangs off the mesh; 0.2 from the edge between two cells it does not.
    CMeshNode node;
    ASSERT_TRUE(Service::GetMeshNodeFromPoint(CVector(3, 0.2f, 0.5f), node));
    EXPECT_FALSE(node.SphereRadiusOnMesh(node.m_Point, -1, 0, 0));
    // 0.2 from the inner edge at x = 4, with a full 1 to either border, so the disc spills only
    // onto the next cell.
    ASSERT_TRUE(Service::GetMeshNodeFromPoint(CVector(3.8f, 1.0f, 0.5f), node));
    EXPECT_TRUE(node.SphereRadiusOnMesh(node.m_Point, -1, 0, 0)) << "near the edge to the next cell";
    ASSERT_TRUE(Service::GetMeshNodeFromPoint(CVector(4.0f, 1.0f, 0.5f), node));
    EXPECT_TRUE(node.SphereRadiusOnMesh(node.m_Point, -1, 0, 0)) << "on a shared corner's edge";
}

TEST_F(NavMesh, StraightWalksRefuseBorderCornersAndBlockedEnds) {
    // An L of cells: (0..3, 0) and (3, 1..3). A walk north along x = 3.3
    // crosses y = 1 0.3 from the corner (3, 1), where the mesh ends; with
    // the cell (2, 1) filled in, that corner is inside and the walk is fine.
    GridSpec g;
    g.cells = Rect(0, 0, 3, 0);
    for (int y = 1; y <= 3; ++y) g.cells.insert({3, y});
    {
        // In a scope of its own, so this mesh has left the registry before the filled-in one is
        // made at the same place.
        auto mesh = MakeGrid(g);
        CMeshNode a, b;
        ASSERT_TRUE(Service::GetMeshNodeFromPoint(CVector(3.3f, 0.2f, 0.5f), a));
        ASSERT_TRUE(Service::GetMeshNodeFromPoint(CVector(3.3f, 1.6f, 0.5f), b));
        EXPECT_FALSE(Service::ClearLineFromNodeToNode(a, b, 0, 0, false, nullptr));
    }
    g.cells.insert({2, 1});
    auto mesh = MakeGrid(g);
    CMeshNode a, b;
    ASSERT_TRUE(Service::GetMeshNodeFromPoint(CVector(3.3f, 0.2f, 0.5f), a));
    ASSERT_TRUE(Service::GetMeshNodeFromPoint(CVector(3.3f, 1.6f, 0.5f), b));
    EXPECT_TRUE(Service::ClearLineFromNodeToNode(a, b, 0, 0, false, nullptr));

    CMeshNode from, to;
    // Starting on the diagonal of a cell, heading out of the triangle found.
    ASSERT_TRUE(Service::GetMeshNodeFromPoint(CVector(0.5f, 0.5f, 0.5f), from));
    // The end lies in the last cell of the row; this node's triangle is the one blocked and freed
    // further down.
    ASSERT_TRUE(Service::GetMeshNodeFromPoint(CVector(3.5f, 0.4f, 0.5f), to));
    EXPECT_TRUE(Service::ClearLineFromNodeToNode(from, to, 0, 0, true, nullptr)) << "along the row";
    ASSERT_TRUE(Service::GetMeshNodeFromPoint(CVector(3.5f, 2.5f, 0.5f), b));
    EXPECT_FALSE(Service::ClearLineFromNodeToNode(from, b, 0, 0, false, nullptr)) << "off the mesh on the way";
    CMeshNode end;
    // Walking to a bare position also gives back the node reached, which must be the one the
    // vertical probe found.
    EXPECT_TRUE(Service::ClearLineFromNodeToVector(from, CVector(3.5f, 0.4f, 0), 0, &end, 0, true, nullptr));
    EXPECT_EQ(end, to);
    // The same walk ending on a blocked triangle.
    to.GetTriangle()->m_flag |= NPathFinding::kTriBlocked;
    EXPECT_FALSE(Service::ClearLineFromNodeToNode(from, to, 0, 0, false, nullptr));
    // Starts true, so the false below shows it was written: the walk failed on the mesh and not on
    // an obstacle.
    bool obstacle = true;
    EXPECT_FALSE(Service::IsClearLineFromPointToPoint(CVector(0.5f, 0.5f, 0.5f), CVector(3.5f, 0.4f, 0.5f), obstacle, 0, 0));
    EXPECT_FALSE(obstacle);
    // Clears only the blocked bit and leaves the triangle's other flags as they are.
    to.GetTriangle()->m_flag &= static_cast<uint8_t>(~NPathFinding::kTriBlocked);
    EXPECT_TRUE(Service::IsClearLineFromPointToPoint(CVector(0.5f, 0.5f, 0.5f), CVector(3.5f, 0.4f, 0.5f), obstacle, 0, 0));
    // Scripts block and free triangles round a point.
    Service::SetPathableInRadius(CVector(3.5f, 0.4f, 1.0f), 0.3f, 2.0f, false);
    // The node reads the flag from the model's triangle, so one found earlier sees the change at
    // once.
    EXPECT_TRUE(to.IsBlocked());
    // With true a blocked triangle does not count as walkable mesh; with false, on the next line,
    // it is still found.
    EXPECT_FALSE(Service::IsPointOnWalkableMesh(CVector(3.5f, 0.4f, 0.5f), true, nullptr));
    EXPECT_TRUE(Service::IsPointOnWalkableMesh(CVector(3.5f, 0.4f, 0.5f), false, nullptr));
    Service::SetPathableInRadius(CVector(3.5f, 0.4f, 1.0f), 0.3f, 2.0f, true);
    EXPECT_FALSE(to.IsBlocked());
}

TEST_F(NavMesh, AWalkFromACornerThatLeavesTheMeshIsRefused) {
    // An alley 0.6 wide: from the corner in its middle, a line out through
    // the side passes no edge strictly but still leaves the mesh.
    GridSpec g;
    g.size = 0.3f;
    // Two columns of 0.3 either side of x = 0, so the walls are at -0.3 and 0.3, while the rows
    // run far past the targets' y of 0.6.
    g.cells = Rect(-1, -4, 0, 40);
    auto mesh = MakeGrid(g);
    CMeshNode from;
    ASSERT_TRUE(Service::GetMeshNodeFromPoint(CVector(0, 0, 0), from));
    // Both ends are beyond the wall at 0.3, one just outside and one well away.
    for (const float x : {0.5f, 2.0f}) {
        EXPECT_FALSE(Service::ClearLineFromNodeToVector(from, CVector(x, 0.6f, 0), 0, nullptr, 0, false, nullptr))
            << x;
    }
}

TEST_F(NavMesh, RegistryFollowsModelsAndRefusesWhenFull) {
    std::vector<std::unique_ptr<navtest::WalkableMesh>> meshes;
    // One more than the registry holds. The ids run from 1, and the meshes stand 10 apart so that
    // they do not touch.
    for (int i = 0; i < Service::kMaxMeshes + 1; ++i) {
        GridSpec g;
        g.cells = Rect(0, 0, 0, 0);
        g.meshId = static_cast<int16_t>(i + 1);
        meshes.push_back(MakeGrid(g, CVector(10.0f * i, 0, 0)));
    }
    EXPECT_EQ(Service::GetNumMeshes(), Service::kMaxMeshes);
    EXPECT_FALSE(Service::IsRegistered(&meshes.back()->owner)) << "the 26th is refused";
    EXPECT_EQ(Service::GetLinkedColModel(3), &meshes[2]->model);
    // The last mesh still exists but was refused, so its id leads to no model and links into it
    // cannot be followed.
    EXPECT_EQ(Service::GetLinkedColModel(26), nullptr);
    meshes[2].reset();
    EXPECT_EQ(Service::GetNumMeshes(), Service::kMaxMeshes - 1);
    EXPECT_EQ(Service::GetLinkedColModel(3), nullptr);
    // The fourth mesh now answers to index 2. An index is good only until a mesh is removed, so it
    // must not be kept.
    EXPECT_EQ(Service::GetMesh(2), &meshes[3]->owner) << "later entries move up";
    // A model without an owner is not registered.
    GridSpec g;
    g.cells = Rect(0, 0, 0, 0);
    // The last argument keeps MakeGrid from registering the mesh, which leaves time to take its
    // owner away first.
    auto loose = MakeGrid(g, CVector(), false);
    loose->model.m_pOwner = nullptr;
    Service::AddMesh(&loose->model);
    EXPECT_EQ(Service::GetNumMeshes(), Service::kMaxMeshes - 1);
}

TEST_F(NavMesh, MeshLinksAcrossModelsAndConnectivity) {
    // Two strips side by side, joined by the collision writer's links, and
    // a third apart.
    GridSpec ga, gb, gc;
    ga.cells = Rect(0, 0, 1, 0);
    ga.meshId = 7;
    gb.cells = Rect(0, 0, 1, 0);
    gb.meshId = 8;
    gc.cells = Rect(0, 0, 1, 0);
    gc.meshId = 9;
    formats::ColModelDesc a = navtest::GridDesc(ga), b = navtest::GridDesc(gb);
    // The two strips meet along one edge at x = 2. The positions given here must match those the
    // meshes are placed at below, since the links are written into the descriptions before either
    // is loaded.
    EXPECT_EQ(formats::LinkColModelsAcross(a, {0, 0, 0}, b, {2, 0, 0}), 1);
    auto ma = navtest::MakeWalkable(a, CVector(0, 0, 0));
    auto mb = navtest::MakeWalkable(b, CVector(2, 0, 0));
    auto mc = MakeGrid(gc, CVector(50, 0, 0));
    EXPECT_EQ(Service::GetNumMeshLinks(), 1) << "recorded once though both models name it";
    // A link into a model that is not loaded is a border.
    CMeshNode node;
    ASSERT_TRUE(Service::GetMeshNodeFromPoint(CVector(1.9f, 0.5f, 0.5f), node));
    // The node found above stays valid, as it belongs to the first strip, but the model on the far
    // side of its link is now gone.
    mb.reset();
    EXPECT_EQ(Service::GetNumMeshLinks(), 0);
    for (int k = 0; k < 3; ++k) {
        CMeshNode out;
        // Steps within the strip still work; what must not happen is a step that ends in another
        // model.
        if (node.GetSuccessor(out, k, 0, 0)) {
            EXPECT_EQ(out.m_pColModel, node.m_pColModel) << k;
        }
    }
    // Built from the same description as before, so loading it again restores the link without
    // touching the first strip.
    mb = navtest::MakeWalkable(b, CVector(2, 0, 0));
    ASSERT_TRUE(Service::GetMeshNodeFromPoint(CVector(1.9f, 0.5f, 0.5f), node));
    bool crossed = false;
    for (int k = 0; k < 3; ++k) {
        CMeshNode out;
        if (node.GetSuccessor(out, k, 0, 0) && out.m_pColModel == &mb->model) crossed = true;
    }
    EXPECT_TRUE(crossed);

    // Connectivity through the model descriptions' collision models.
    CModelInfo::Initialise();
    for (int i = 0; i < 3; ++i) CModelInfo::AddSimpleModel(4000 + i, ("navblock" + std::to_string(i)).c_str());
    CModelInfo::GetModelInfo(4000)->SetColModel(ma->model, false);
    CModelInfo::GetModelInfo(4001)->SetColModel(mb->model, false);
    CModelInfo::GetModelInfo(4002)->SetColModel(mc->model, false);
    // The answer is remembered for the pair, and the next question adds a second pair.
    EXPECT_TRUE(Service::GetIsLinked(4000, 4001));
    EXPECT_FALSE(Service::GetIsLinked(4002, 4000));
    EXPECT_TRUE(Service::GetIsLinked(4002, 4002));
    EXPECT_EQ(Service::GetNumCachedLinks(), 2) << "the pair with itself is not cached";
    // A mesh leaving can change which models are joined, so remembered answers are thrown away and
    // not trusted.
    mc.reset();
    EXPECT_EQ(Service::GetNumCachedLinks(), 0) << "the registry changed";
    // Twenty different pairs still leave no more than kMaxLinkCache entries.
    for (int i = 0; i < 20; ++i) Service::CacheLinkResult(i, i + 100, true);
    EXPECT_EQ(Service::GetNumCachedLinks(), Service::kMaxLinkCache);
    // Clears the descriptions that were given these collision models before the meshes go out of
    // scope, so nothing of them reaches later tests.
    CModelInfo::Initialise();
}

TEST_F(NavMesh, GlobalLinkPointsFromText) {
    const std::string text =
        "# points where two meshes meet\n"
        "\n"
        "1 2 3\n"
        "4.5 -6 7\r\n"
        "four 5 6\n"
        "1 2\n"
        "1 2 3 4\n"
        "   # indented comment\n"
        "8 9 10";
    testing::internal::CaptureStderr();
    Service::ReadGlobalLinks(text.data(), text.size(), "Config/MeshLink.dat");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Service::GetNumGlobalLinkPoints(), 3);
    EXPECT_NE(said.find("Config/MeshLink.dat:5:"), std::string::npos) << said;
    EXPECT_NE(said.find("Config/MeshLink.dat:6:"), std::string::npos) << said;
    EXPECT_NE(said.find("Config/MeshLink.dat:7:"), std::string::npos) << said;
    // Off by 0.05 in x and y and still taken as the same point; the next one is off by 0.15 in x
    // and is not.
    EXPECT_TRUE(Service::IsGlobalLink(CVector(4.55f, -6.05f, 7.0f)));
    EXPECT_FALSE(Service::IsGlobalLink(CVector(4.65f, -6.0f, 7.0f)));

    std::string many;
    // One point to a line, so the line named in the message, 25, is the first that no longer fits.
    for (int i = 0; i < 30; ++i) many += std::to_string(i) + " 0 0\n";
    Service::Reset();
    testing::internal::CaptureStderr();
    Service::ReadGlobalLinks(many.data(), many.size(), "Config/MeshLink.dat");
    EXPECT_NE(testing::internal::GetCapturedStderr().find(":25:"), std::string::npos);
    EXPECT_EQ(Service::GetNumGlobalLinkPoints(), Service::kMaxGlobalLinkPoints);
    // Cut short or empty text reads no points and no more.
    Service::Reset();
    // The length is passed along with the text, and two numbers do not make a point.
    Service::ReadGlobalLinks("1 2", 3, "Config/MeshLink.dat");
    Service::ReadGlobalLinks("", 0, "Config/MeshLink.dat");
    EXPECT_EQ(Service::GetNumGlobalLinkPoints(), 0);
}

// Two grids a cell wide and `rows` high (mesh ids 3 and 4), to be placed
// side by side, and the link points of the seam at x = 1 between them read.
void ReadSeam(GridSpec& west, GridSpec& east, int rows) {
    // To be called before the grids are made, because edges are welded as the meshes register and
    // the link points have to be known by then.
    west.cells = Rect(0, 0, 0, rows - 1);
    west.meshId = 3;
    east.cells = Rect(0, 0, 0, rows - 1);
    east.meshId = 4;
    std::vector<std::array<float, 3>> seam;
    // One point more than there are rows: three rows give the points y = 0, 1, 2 and 3 at x = 1.
    for (int y = 0; y <= rows; ++y) seam.push_back({1.0f, static_cast<float>(y), 0.0f});
    const std::string points = formats::WriteMeshLinkText(seam);
    Service::ReadGlobalLinks(points.data(), points.size(), formats::kMeshLinkFile);
}

TEST_F(NavMesh, GlobalLinksWeldEdgesAcrossModels) {
    // Two single cells whose facing edges miss each other by a little; the
    // link points name the two ends of the seam.
    GridSpec ga, gb;
    ReadSeam(ga, gb, 1);
    ASSERT_EQ(Service::GetNumGlobalLinkPoints(), 2);
    auto a = MakeGrid(ga, CVector(0, 0, 0));
    // Shifted by 0.05 in x and in height, so its west edge misses the seam but stays close enough
    // to the link points to count as on it.
    auto b = MakeGrid(gb, CVector(1.05f, 0, 0.05f));
    ASSERT_EQ(Service::GetNumGlobalLinks(), 1);
    EXPECT_EQ(Service::GetNumMeshLinks(), 1);
    // The seam: the model registered first has its east edge moved onto
    // the new model's west edge, traversed the other way.
    CVector p[3];
    int onSeam = 0;
    for (int t = 0; t < 2; ++t) {
        ASSERT_TRUE(CMeshNode(&a->model, t).GetTriPoints(p));
        for (const CVector& v : p) {
            // No corner may still be at x = 1: one left behind would open a gap between the first
            // model's own two triangles.
            EXPECT_FALSE(std::fabs(v.x - 1.0f) < 0.001f) << "east corners moved";
            if (std::fabs(v.x - 1.05f) < 0.01f && std::fabs(v.z - 0.05f) < 0.01f) ++onSeam;
        }
    }
    // The lower right triangle has both east corners and the upper left has only (1, 1), which
    // makes three.
    EXPECT_EQ(onSeam, 3) << "two corners, one of them shared by both triangles";
    CMeshNode from, to;
    ASSERT_TRUE(Service::GetMeshNodeFromPoint(CVector(0.9f, 0.3f, 0.5f), from));
    bool crossed = false;
    for (int k = 0; k < 3; ++k) {
        if (from.GetSuccessor(to, k, 0, 0) && to.m_pColModel == &b->model) crossed = true;
    }
    EXPECT_TRUE(crossed);
    // The first model stays loaded, so the links the weld wrote into it have to be taken out
    // again.
    b.reset();
    EXPECT_EQ(Service::GetNumGlobalLinks(), 0);
    for (int t = 0; t < 2; ++t) {
        for (int k = 0; k < 3; ++k) {
            // The upper 16 bits of a link name a mesh and the lower 16 a triangle. Zero above
            // means a neighbour in the same model.
            const uint32_t link = a->Links(t)[k];
            EXPECT_TRUE(link == formats::kColNoLink || (link >> 16) == 0) << "no link into the removed model";
        }
    }
}

TEST_F(NavMesh, AWeldedSeamOfSeveralEdgesPairsEachEdgeWithTheOneOnIt) {
    // Three cells a side along one seam: round each inner seam point two
    // edges have both ends at link points, and only the one lying on the
    // edge being welded is its partner.
    GridSpec ga, gb;
    ReadSeam(ga, gb, 3);
    // The east model first: the weld moves its corners onto the west's.
    auto b = MakeGrid(gb, CVector(1, 0, 0));
    // Its arrival starts the welding, so it is the other model, b, whose corners are moved and
    // checked below.
    auto a = MakeGrid(ga, CVector(0, 0, 0));
    ASSERT_EQ(Service::GetNumGlobalLinks(), 3);
    for (int t = 0; t < 6; ++t) {
        CVector p[3];
        ASSERT_TRUE(CMeshNode(&b->model, t).GetTriPoints(p));
        for (const CVector& v : p) {
            // Both sides already meet exactly, so a correct weld moves nothing and the corners
            // stay on whole numbers.
            EXPECT_NEAR(v.x, std::round(v.x), 1e-3f) << "triangle " << t << " kept its corners";
            EXPECT_NEAR(v.y, std::round(v.y), 1e-3f) << "triangle " << t << " kept its corners";
        }
        // Twice the area in plan, which is 1 for half a unit cell. A triangle with two corners
        // welded to the same point would give 0.
        EXPECT_GT(std::fabs((p[1] - p[0]).x * (p[2] - p[0]).y - (p[1] - p[0]).y * (p[2] - p[0]).x), 0.5f)
            << "triangle " << t << " is not folded flat";
    }
    // The middle of each of the three cells along the seam.
    for (float y : {0.5f, 1.5f, 2.5f}) {
        SCOPED_TRACE(y);
        CMeshNode from, beyond, to;
        // Low and close to the seam picks the lower right triangle, and high on the far side the
        // upper left: the two that have an edge on x = 1.
        ASSERT_TRUE(Service::GetMeshNodeFromPoint(CVector(0.95f, y - 0.4f, 0.5f), from));
        ASSERT_TRUE(Service::GetMeshNodeFromPoint(CVector(1.05f, y + 0.4f, 0.5f), beyond));
        ASSERT_EQ(beyond.m_pColModel, &b->model);
        bool crossed = false;
        // Reaching the other model is not enough; it must be the triangle straight across, or an
        // edge was paired with a neighbour's.
        for (int k = 0; k < 3; ++k) crossed = crossed || (from.GetSuccessor(to, k, 0, 0) && to == beyond);
        EXPECT_TRUE(crossed) << "the cell beside it across the seam";
    }
}

}  // namespace

namespace {

TEST_F(NavMesh, WriterLinksSurviveTheFileAndBadLinksAreBorders) {
    // Three triangles on one edge: no neighbour is named across it.
    formats::ColModelDesc fan;
    fan.vertices = {{0, 0, 0}, {1, 0, 0}, {0.5f, 1, 0}, {0.5f, -1, 0}, {0.5f, 0.5f, 1}};
    // Each triangle lists the shared edge between vertices 0 and 1 first, so its link is at index
    // 0 in every record.
    fan.triangles = {{0, 1, 2, 0}, {1, 0, 3, 0}, {0, 1, 4, 0}};
    formats::ComputeColLinks(fan);
    for (const auto& record : fan.links) EXPECT_EQ(record[0], formats::kColNoLink);

    GridSpec g;
    g.cells = Rect(0, 0, 3, 2);
    formats::ColModelDesc d = navtest::GridDesc(g);
    for (size_t t = 0; t < d.links.size(); ++t) {
        // Within one model a link is a plain triangle index, which is why it can index the link
        // list directly.
        for (uint32_t link : d.links[t]) {
            if (link == formats::kColNoLink) continue;
            const auto& back = d.links[link];
            EXPECT_NE(std::find(back.begin(), back.end(), static_cast<uint32_t>(t)), back.end()) << "links go both ways";
        }
    }
    formats::ColFileBuilder file;
    ASSERT_TRUE(file.Add(d));
    std::vector<formats::ColFileEntry> read;
    formats::ColFileError err;
    ASSERT_TRUE(formats::ReadColFile(file.Build().data(), file.Build().size(), read, err)) << err.why;
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].model.links, d.links);
    EXPECT_EQ(read[0].model.linkId, d.linkId);
    formats::ColModelDesc uneven = d;
    // One record short of the triangle count.
    uneven.links.pop_back();
    EXPECT_FALSE(file.Add(uneven)) << "links not one per triangle are not written";

    // A link into a loaded model naming a triangle it lacks is a border.
    GridSpec ga;
    ga.cells = Rect(0, 0, 0, 0);
    ga.meshId = 11;
    GridSpec gb = ga;
    gb.meshId = 12;
    auto a = MakeGrid(ga);
    auto b = MakeGrid(gb, CVector(5, 0, 0));
    // Mesh 12, triangle 40. The mesh is loaded but is a single cell with triangles 0 and 1, so the
    // index has to be checked against the model before use.
    a->Links(0)[0] = (12u << 16) | 40u;
    CMeshNode out;
    EXPECT_FALSE(CMeshNode(&a->model, 0).GetSuccessor(out, 0, 0, 0));
    // The same mesh with a triangle it does have. The step succeeds although the cells stand
    // apart, since links are followed by name and not by position.
    a->Links(0)[0] = (12u << 16) | 1u;
    EXPECT_TRUE(CMeshNode(&a->model, 0).GetSuccessor(out, 0, 0, 0));
    EXPECT_EQ(out, CMeshNode(&b->model, 1));
}

TEST_F(NavMesh, NoGlobalLinkFileGivesNoPoints) {
    // Leaves a point behind, so the 0 shows that Initialize clears old points even when there is
    // no file to read.
    Service::AddGlobalLinkPoint(CVector(1, 2, 3));
    Service::Initialize();
    EXPECT_EQ(Service::GetNumGlobalLinkPoints(), 0);
}

}  // namespace

namespace {

TEST(NavMeshLinkWriter, RefusesWhatTheGameCannotRead) {
    // One point more than the game takes: the writer gives back empty text and does not cut the
    // list short.
    std::vector<std::array<float, 3>> many(formats::kMaxMeshLinkPoints + 1, {0, 0, 0});
    EXPECT_TRUE(formats::WriteMeshLinkText(many).empty());
    EXPECT_TRUE(formats::WriteMeshLinkText({{0, NAN, 0}}).empty());
    many.pop_back();
    // This test does not use the fixture, so it resets the service itself, before and after.
    Service::Reset();
    const std::string text = formats::WriteMeshLinkText(many);
    Service::ReadGlobalLinks(text.data(), text.size(), formats::kMeshLinkFile);
    EXPECT_EQ(Service::GetNumGlobalLinkPoints(), static_cast<int>(formats::kMaxMeshLinkPoints));
    Service::Reset();
}

}  // namespace

namespace {

TEST_F(NavMesh, DoorsLockedToPedsBlockTheTriangleUnderThem) {
    // The door has to be found in the world when the mesh joins, so the world must be running
    // first.
    test_world::StartPoolsAndWorld();
    GridSpec g;
    g.cells = Rect(0, 0, 3, 3);
    // A door locked to peds stands on the mesh before it loads.
    auto* door = new CPropAnim();
    door->SetPosition(CVector(1.4f, 2.6f, 0.0f));
    door->SetPropFlag(PropFlag::kLockedToPeds, true);
    // Registering the mesh is what blocks the triangle: nothing has been told about the door by a
    // call of its own.
    auto mesh = MakeGrid(g);
    CMeshNode node;
    ASSERT_TRUE(Service::GetMeshNodeFromPoint(CVector(1.4f, 2.6f, 0.0f), node));
    EXPECT_TRUE(node.IsBlocked()) << "blocked when the mesh was added";
    // The last argument says whether peds may pass, so true frees the triangle under the door and
    // false blocks it again.
    Service::OnDoorPathableChanged(door, true);
    EXPECT_FALSE(node.IsBlocked());
    Service::OnDoorPathableChanged(door, false);
    EXPECT_TRUE(node.IsBlocked());
    // The triangle is looked up from where the door stands now, so after this move the call cannot
    // reach the one blocked before.
    door->SetPosition(CVector(50, 50, 0));
    Service::OnDoorPathableChanged(door, true);
    EXPECT_TRUE(node.IsBlocked()) << "a door with no mesh under it changes nothing";
    delete door;
}

}  // namespace

namespace {

TEST_F(NavMesh, TargetsOffTheMeshBeyondReachAreOutOfReach) {
    test_world::StartPoolsAndWorld();
    GridSpec g;
    g.cells = Rect(0, 0, 3, 3);
    auto mesh = MakeGrid(g);
    CPed* me = new CPed;
    CPed* target = new CPed;
    PedCombatLinks links;
    const struct {
        CVector at;
        // The floor ends at x = 4 and the reach passed is 0.4: a target at 4.3 is 0.3 off the mesh
        // and can still be reached, one at 6 is 2 off and cannot.
        bool unreachable;
    } cases[] = {{CVector(2, 2, 0.5f), false}, {CVector(4.3f, 2, 0.5f), false}, {CVector(6, 2, 0.5f), true}};
    for (const auto& c : cases) {
        target->SetPosition(c.at);
        EXPECT_EQ(links.UnreachableOffMesh(*me, *target, 0.4f), c.unreachable) << c.at.x;
    }
    delete target;
    delete me;
}

}  // namespace

namespace {

TEST_F(NavMesh, AddingAMeshTellsTheScripts) {
    objective_test::RecordingScripts scripts;
    // The recorder is a local, so it has to be taken out again before the test ends.
    SetScriptEvents(&scripts);
    GridSpec g;
    g.cells = Rect(0, 0, 0, 0);
    // Made without registering, so that the owner has its model index before AddMesh reports it.
    auto mesh = MakeGrid(g, CVector(), false);
    mesh->owner.m_nModelIndex = 4321;
    Service::AddMesh(&mesh->model);
    // Adding a mesh already registered must neither add it again nor report it twice.
    Service::AddMesh(&mesh->model);
    SetScriptEvents(nullptr);
    EXPECT_EQ(scripts.meshesLoaded_, std::vector<int>{4321}) << "once, when it joins";
    // No model 4321 was set up here, so the owner is not left with that index when it is
    // destroyed.
    mesh->owner.m_nModelIndex = -1;
}

}  // namespace

namespace {

TEST_F(NavMesh, AModelLeavingItsOwnerLeavesTheMesh) {
    // Declared before the mesh, so it is destroyed after it and still stands while the mesh is
    // taken down.
    navtest::WalkableMeshNavigation navigation;
    GridSpec g;
    g.cells = Rect(0, 0, 0, 0);
    auto mesh = MakeGrid(g, CVector(), false);
    // Starts without an owner, so the SetEntity call that follows is what brings the mesh into the
    // registry.
    mesh->model.m_pOwner = nullptr;
    mesh->model.SetEntity(&mesh->owner);
    EXPECT_TRUE(Service::IsRegistered(&mesh->owner));
    // The owner itself lives on; parting the model from it is enough to end the registration.
    mesh->model.SetEntity(nullptr);
    EXPECT_EQ(Service::GetNumMeshes(), 0) << "no entity left behind in the registry";
}

}  // namespace
