// Obstacles: the convex footprint, point and segment tests, groups of
// obstacles standing within 0.75, and the registration and collision queues.
#include <gtest/gtest.h>

#include <vector>

#include "game/ai/nav/Obstacle.h"
#include "game/ai/nav/ObstacleManager.h"
#include "game/core/Pools.h"
#include "game/streaming/SimpleModelInfo.h"
#include "game/weapons/PropAnim.h"
#include "game/world/Building.h"
#include "game/world/WorldQueryFixture.h"
#include "support/PropModelTestSupport.h"
#include "support/StandIns.h"

namespace {

using query_fixture::BoxModel;
using query_fixture::QueryWorld;

// The pending model has the same box as the crate; it is the one whose collision data tests detach
// to act out late loading.
constexpr int kObstBench = 9601, kObstCrate = 9602, kObstPending = 9603, kObstProp = 9604, kObstDoor = 9605;

TEST(ObstaclePerimeter, BuildsAnAnticlockwiseConvexFootprint) {
    CObstaclePerimeter p;
    // AddPoint returns the index at which the corner now sits, or -1 when the point adds no
    // corner.
    EXPECT_EQ(p.AddPoint({0, 0}, 0, 1), 0);
    EXPECT_EQ(p.AddPoint({2, 0}, 0, 1), 1);
    EXPECT_EQ(p.AddPoint({4, 0}, 0, 1), -1) << "collinear with the first two";
    EXPECT_EQ(p.AddPoint({2, 2}, 0, 1), 2);
    // Its heights run from -1 to 3 where the others have 0 to 1, which is what the height checks
    // below pick up.
    EXPECT_EQ(p.AddPoint({0, 2}, -1, 3), 3);
    EXPECT_EQ(p.AddPoint({3, 3}, 0, 1), -1) << "a fifth corner is refused";
    EXPECT_EQ(p.GetNumPoints(), 4);
    // The square's corners lie at 0 and 2 on both axes, so the centre is (1, 1) and the radius is
    // half the diagonal, the square root of 2.
    EXPECT_FLOAT_EQ(p.GetCenter().x, 1.0f);
    EXPECT_FLOAT_EQ(p.GetCenter().y, 1.0f);
    EXPECT_NEAR(p.GetRadius(), 1.41421f, 1e-4f);
    EXPECT_FLOAT_EQ(p.GetMinZ(), -1.0f) << "refused or kept, the heights widen";
    EXPECT_FLOAT_EQ(p.GetMaxZ(), 3.0f);

    // A point right of the first edge goes between its ends.
    CObstaclePerimeter q;
    q.AddPoint({0, 0}, 0, 1);
    q.AddPoint({2, 2}, 0, 1);
    // Seen along the edge from (0, 0) to (2, 2), the point lies to the right: 2 * 0 - 2 * 2 = -4.
    // Appending it would run clockwise, so it takes index 1 and pushes (2, 2) to 2.
    EXPECT_EQ(q.AddPoint({2, 0}, 0, 1), 1);
    EXPECT_EQ(q.AddPoint({1, 0.5f}, 0, 1), -1) << "inside adds nothing";
    EXPECT_EQ(q.GetNumPoints(), 3);
}

TEST(ObstaclePerimeter, AFourthCornerThatMakesADentDropsTheDentedOne) {
    CObstaclePerimeter p;
    p.AddPoint({0, 0}, 0, 1);
    p.AddPoint({2, 0}, 0, 1);
    p.AddPoint({1, 0.5f}, 0, 1);  // a flat triangle
    // Far above the middle: the middle corner becomes a dent and goes.
    const int index = p.AddPoint({1.2f, 3}, 0, 1);
    EXPECT_EQ(p.GetNumPoints(), 3);
    // A corner was dropped during the call, so the index has to be the one valid afterwards.
    // Reading the point back through it must give the new corner.
    ASSERT_GE(index, 0);
    EXPECT_FLOAT_EQ(p.GetPoint(index).y, 3.0f);
    // With (1.2, 3) added, the old corner (1, 0.5) lies inside the triangle of the other three,
    // and keeping it would break convexity.
    for (int i = 0; i < p.GetNumPoints(); ++i) EXPECT_NE(p.GetPoint(i).y, 0.5f);
}

TEST(ObstaclePerimeter, PointsOnEdgesAndSegmentsTouchingCornersAreOutside) {
    CObstaclePerimeter p;
    // A square of side 2 with heights from 0 to 2.
    for (CVector2D c : {CVector2D(0, 0), CVector2D(2, 0), CVector2D(2, 2), CVector2D(0, 2)}) p.AddPoint(c, 0, 2);
    struct Case {
        CVector2D point;
        float low, high;
        bool inside;
    };
    // In plan an edge or corner counts as outside, while 1.999 is just inside. The height range is
    // tested for overlap: 2.5 to 3 lies above the top, but -1 to 0 touches the bottom and counts.
    const Case cases[] = {
        {{1, 1}, 1, 1, true},   {{1, 0}, 1, 1, false},     {{0, 0}, 1, 1, false}, {{1, 1}, 2.5f, 3, false},
        {{3, 1}, 1, 1, false},  {{1.999f, 1}, 1, 1, true}, {{1, 1}, -1, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(p.TestPoint(c.point, c.low, c.high), c.inside) << c.point.x << "," << c.point.y << " " << c.low;
    }
    // Enters through the left side at (0, 1) and ends inside, so it crosses one edge.
    EXPECT_TRUE(p.TestForIntersection(CVector2D(-1, 1), CVector2D(1, 1)));
    EXPECT_FALSE(p.TestForIntersection(CVector2D(-1, 1), CVector2D(1, 3))) << "through the corner only";
    EXPECT_FALSE(p.TestForIntersection(CVector2D(-1, -1), CVector2D(0, 0))) << "ends on the corner";
    // No edge is crossed, so a segment inside the footprint isn't reported. A caller who needs
    // that case must test a point as well.
    EXPECT_FALSE(p.TestForIntersection(CVector2D(0.5f, 0.5f), CVector2D(1.5f, 1.5f))) << "wholly inside";
}

class Obstacles : public QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        // The manager's state is static and outlasts a test, so leftovers go before anything new
        // is placed.
        CObstacleManager::DeregisterAllEntities();
        // Obstacles are only made of what stands on the walkable mesh.
        standins::SetPathsFound(true);
        // The bench is 2 long and 0.5 deep, the crate 1 by 1. The gaps worked out in the grouping
        // tests follow from these boxes.
        AddModel(kObstBench, MODELINFO_SIMPLE, BoxModel({-1, -0.25f, 0}, {1, 0.25f, 0.8f}));
        AddModel(kObstCrate, MODELINFO_SIMPLE, BoxModel({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 1}));
        AddModel(kObstPending, MODELINFO_SIMPLE, BoxModel({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 1}));
        for (int model : {kObstBench, kObstCrate, kObstPending}) {
            // Registration ignores a simple model without this flag, so none of the three would
            // become an obstacle.
            CModelInfo::GetSimpleModelInfo(model)->m_flags |= CSimpleModelInfo::FLAG_PED_AVOID;
        }
    }
    void TearDown() override {
        // The manager lets go of its entities before the world's own teardown runs.
        CObstacleManager::DeregisterAllEntities();
        standins::SetPathsFound(false);
        QueryWorld::TearDown();
    }
    // Returns the building whether or not an obstacle came of it, so tests of a refusal look it up
    // afterwards.
    CBuilding* Stand(int model, const CVector& at) {
        CBuilding* b = Place<CBuilding>(model, at);
        CObstacleManager::RegisterEntity(b);
        return b;
    }
    static int8_t Group(const CEntity* e) {
        const CObstacle* o = CObstacleManager::FindObstacle(e);
        // -2 means no obstacle at all and -1 an obstacle that stands alone; group ids start at 0.
        return o != nullptr ? o->GetGroupId() : -2;
    }
};

TEST_F(Obstacles, AnEntityBecomesItsBoxStretchedHalfAUnitUpAndDown) {
    CBuilding* crate = Stand(kObstCrate, {10, 5, 2});
    const CObstacle* o = CObstacleManager::FindObstacle(crate);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetNumPoints(), 4);
    // The box reaches from 2 to 3 in the world, and half a unit each way makes it 1.5 to 3.5. That
    // is why a point at height 4 passes above.
    EXPECT_FLOAT_EQ(o->GetMinZ(), 1.5f);
    EXPECT_FLOAT_EQ(o->GetMaxZ(), 3.5f);
    EXPECT_TRUE(CObstacleManager::TestPointForCollision(nullptr, {10.2f, 5.2f, 2.5f}));
    EXPECT_FALSE(CObstacleManager::TestPointForCollision(o, {10.2f, 5.2f, 2.5f})) << "the excepted one";
    EXPECT_FALSE(CObstacleManager::TestPointForCollision(nullptr, {10.2f, 5.2f, 4.0f})) << "above it";
    // The line runs at height 0, below the obstacle's 1.5, and still hits; lines are judged in
    // plan alone.
    EXPECT_TRUE(CObstacleManager::TestLineForCollision(nullptr, {8, 5, 0}, {12, 5, 0})) << "heights ignored";
    EXPECT_FALSE(CObstacleManager::TestLineForCollision(nullptr, {8, 7, 0}, {12, 7, 0}));

    CObstacleManager::RegisterEntity(crate);
    EXPECT_EQ(CObstacleManager::GetNumObstacles(), 1) << "one obstacle per entity";
    // Changes the shared model info, not one building. SetUp sets the flag again for the next
    // test.
    CModelInfo::GetSimpleModelInfo(kObstBench)->m_flags &= ~CSimpleModelInfo::FLAG_PED_AVOID;
    Stand(kObstBench, {0, 0, 0});
    EXPECT_EQ(CObstacleManager::GetNumObstacles(), 1) << "a model that is no obstacle";
}

TEST_F(Obstacles, TheMeshQueriesTellWhereAnObstacleStandsInTheWay) {
    using NPathFinding::CWalkableMeshQueryService;
    Stand(kObstCrate, {10, 5, 0});
    bool obstacle = false;
    // The two answers are separate: the return value speaks for the floor, the flag for obstacles.
    // The crate covers y from 4.5 to 5.5, so the line at 5.2 crosses it and the one at 7.2
    // doesn't.
    EXPECT_TRUE(CWalkableMeshQueryService::IsClearLineFromPointToPoint({8, 5.2f, 0.5f}, {12, 5.2f, 0.5f}, obstacle, 0, 0));
    EXPECT_TRUE(obstacle) << "the floor is clear, the crate is across";
    EXPECT_TRUE(CWalkableMeshQueryService::IsClearLineFromPointToPoint({8, 7.2f, 0.5f}, {12, 7.2f, 0.5f}, obstacle, 0, 0));
    // The flag was true from the call before, so each query has to write it even when it finds
    // nothing.
    EXPECT_FALSE(obstacle);
    EXPECT_TRUE(CWalkableMeshQueryService::IsClearPoint({10.2f, 5.2f, 0.5f}, obstacle));
    EXPECT_TRUE(obstacle);
    EXPECT_TRUE(CWalkableMeshQueryService::IsClearPoint({12.2f, 5.2f, 0.5f}, obstacle));
    EXPECT_FALSE(obstacle);
    EXPECT_FALSE(CWalkableMeshQueryService::IsClearPoint({50.2f, 5.2f, 0.5f}, obstacle)) << "off the floor";
    EXPECT_FALSE(obstacle);
}

TEST_F(Obstacles, ACrateOffTheWalkableMeshIsNoObstacle) {
    EXPECT_EQ(CObstacleManager::FindObstacle(Stand(kObstCrate, {60, 5, 0})), nullptr) << "beyond the floor";
    EXPECT_EQ(CObstacleManager::FindObstacle(Stand(kObstCrate, {10, 5, 4.5f})), nullptr) << "too far above it";
    // At 3 above the floor the crate is accepted and at 4.5 it was refused, so the reach of the
    // probe ends somewhere between.
    EXPECT_NE(CObstacleManager::FindObstacle(Stand(kObstCrate, {10, 5, 3.0f})), nullptr) << "within the probe's reach";
}

// A prop's model carries no avoidance flag: its placement says whether it
// stands in the way, and a door never does. The manager sees it as an entity.
TEST_F(Obstacles, APropCountsByItsPlacementAndADoorNever) {
    AddModel(kObstProp, MODELINFO_PANIM, BoxModel({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 1}));
    AddModel(kObstDoor, MODELINFO_PANIM, BoxModel({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 1}));
    MakeTestDoor(*CModelInfo::GetPAnimModelInfo(kObstDoor), true);
    struct Case {
        int model;
        bool placedAsObstacle, obstacle;
    };
    const Case cases[] = {{kObstProp, true, true}, {kObstProp, false, false}, {kObstDoor, true, false}};
    // Four units between props of at most one unit's width keep them apart, so no case is
    // influenced by the one before.
    float x = 4.0f;
    for (const Case& c : cases) {
        CPropAnim* prop = Place<CPropAnim>(c.model, {x, 5, 0});
        x += 4.0f;
        // Must be set before registering, as that is when the manager asks whether the prop is an
        // obstacle.
        prop->m_bHasObstacle = c.placedAsObstacle;
        CEntity* entity = prop;
        EXPECT_EQ(entity->HasObstacle(), c.obstacle) << c.model << " " << c.placedAsObstacle;
        CObstacleManager::RegisterEntity(entity);
        EXPECT_EQ(CObstacleManager::FindObstacle(prop) != nullptr, c.obstacle) << c.model << " " << c.placedAsObstacle;
    }
}

TEST_F(Obstacles, BenchesHalfAUnitApartGroupAndSplitWhenOneMovesAway) {
    CBuilding* a = Stand(kObstBench, {0, 0, 0});
    // The first bench ends at 1 and this one begins at 1.5. The gap of 0.5 is within 0.75, so the
    // two share a group.
    CBuilding* b = Stand(kObstBench, {2.5f, 0, 0});  // ends 0.5 apart
    CBuilding* far = Stand(kObstBench, {20, 0, 0});
    EXPECT_GE(Group(a), 0);
    EXPECT_EQ(Group(a), Group(b));
    EXPECT_EQ(Group(far), -1);
    EXPECT_EQ(CObstacleManager::FindObstacle(a)->GetNextInGroup(), CObstacleManager::FindObstacle(b));

    // Moved 2 further: deregistered and registered again, alone.
    CObstacleManager::DeregisterEntity(b);
    // A group needs two members, so the one left behind loses its id as well.
    EXPECT_EQ(Group(a), -1);
    // Now begins at 3.5, which leaves 2.5 to the first bench's end.
    b->SetPosition(CVector(4.5f, 0, 0));
    CObstacleManager::RegisterEntity(b);
    EXPECT_EQ(Group(a), -1);
    EXPECT_EQ(Group(b), -1);
    EXPECT_EQ(CObstacleManager::GetNewObstacleGroup(), 0) << "the split group's id was given back";
    // Asking for an id takes it, so the test hands it back before more obstacles are registered.
    CObstacleManager::ReleaseObstacleGroup(0);

    // On another level the two do not group.
    auto upper = navtest::MakeWalkable(formats::GroundPatch("upperdeck", 2, 2.0f, true), CVector(0, 0.9f, 5));
    // In plan the benches are near enough to group: one ends at y 0.25, the other begins at 0.65.
    // Five units of height keep them apart.
    CBuilding* above = Stand(kObstBench, {0, 0.9f, 5});
    EXPECT_EQ(Group(above), -1);
}

TEST_F(Obstacles, AGroupHeldTogetherByOneObstacleSplitsWhenItGoes) {
    CBuilding* left = Stand(kObstBench, {0, 0, 0});
    CBuilding* right = Stand(kObstBench, {5, 0, 0});
    EXPECT_EQ(Group(left), -1);
    EXPECT_EQ(Group(right), -1);
    // Left ends at 1 and right begins at 4, too far for each other. The middle one covers 1.5 to
    // 3.5 and is 0.5 from both.
    CBuilding* middle = Stand(kObstBench, {2.5f, 0, 0});  // joins both rings into one
    EXPECT_GE(Group(left), 0);
    EXPECT_EQ(Group(left), Group(middle));
    EXPECT_EQ(Group(right), Group(middle));

    // Two separate groups spliced into one ring: walk it.
    CBuilding* a = Stand(kObstCrate, {0, 10, 0});
    CBuilding* b = Stand(kObstCrate, {1.5f, 10, 0});
    // The second crate ends at 2 and this one begins at 3.5, so the 1.5 between them leaves two
    // groups, a with b and c with d.
    CBuilding* c = Stand(kObstCrate, {4, 10, 0});
    CBuilding* d = Stand(kObstCrate, {5.5f, 10, 0});
    EXPECT_NE(Group(a), Group(c));
    // Covers 2.25 to 3.25, a gap of 0.25 on either side, so it touches both groups and they must
    // become one with a single id.
    CBuilding* bridge = Stand(kObstCrate, {2.75f, 10, 0});
    int ring = 0;
    const CObstacle* start = CObstacleManager::FindObstacle(bridge);
    const CObstacle* o = start;
    do {
        EXPECT_EQ(o->GetGroupId(), Group(bridge));
        o = o->GetNextInGroup();
        // Members form a closed ring, so the walk ends on returning to its start. The limit of 10
        // turns a badly linked ring into a failed check instead of an endless loop; the right
        // length is 5.
        ++ring;
    } while (o != start && ring < 10);
    EXPECT_EQ(ring, 5);
    EXPECT_EQ(Group(d), Group(a));

    CObstacleManager::DeregisterEntity(middle);
    EXPECT_EQ(Group(left), -1);
    EXPECT_EQ(Group(right), -1);
    // Removing a member can't just unlink it, as the rest may no longer hang together. What
    // remains is grouped afresh by distance: a with b, c with d, under different ids.
    CObstacleManager::DeregisterEntity(bridge);
    EXPECT_EQ(Group(a), Group(b)) << "pairs that still touch group again";
    EXPECT_EQ(Group(c), Group(d));
    EXPECT_NE(Group(a), Group(c));
}

TEST_F(Obstacles, CollisionLoadedLaterRegistersInTheFirstFrameItIsFound) {
    CColModel* model = CModelInfo::GetModelInfo(kObstPending)->GetColModel();
    CColData* data = model->m_pColData;
    // The collision model stays while its data is missing, which is how a model still being loaded
    // looks to the manager. The pointer is kept so that it can be put back.
    model->m_pColData = nullptr;  // not streamed in yet
    CBuilding* late = Place<CBuilding>(kObstPending, {3, 3, 0});
    CObstacleManager::RegisterEntity(late);
    EXPECT_EQ(CObstacleManager::GetNumAwaitingCollision(), 1);
    // Without data the entity stays where it waits, and a frame's two checks make no obstacle of
    // it.
    CObstacleManager::CheckForLoadedCollision();
    CObstacleManager::CheckForDeferredEntities();
    EXPECT_EQ(CObstacleManager::FindObstacle(late), nullptr);

    model->m_pColData = data;
    // Finding the data moves the entity from the waiting queue to the deferred one, and the second
    // check makes the obstacle. Run in this order, both steps fit into one frame; the other way
    // round would cost another.
    CObstacleManager::CheckForLoadedCollision();
    EXPECT_EQ(CObstacleManager::GetNumAwaitingCollision(), 0);
    EXPECT_EQ(CObstacleManager::GetNumDeferred(), 1);
    CObstacleManager::CheckForDeferredEntities();
    EXPECT_NE(CObstacleManager::FindObstacle(late), nullptr);
    EXPECT_EQ(CObstacleManager::GetNumDeferred(), 0);
}

TEST_F(Obstacles, AnEntityDeregisteredWhileQueuedLeavesBothQueues) {
    CColModel* model = CModelInfo::GetModelInfo(kObstPending)->GetColModel();
    CColData* data = model->m_pColData;
    model->m_pColData = nullptr;
    CBuilding* waiting = Place<CBuilding>(kObstPending, {3, 3, 0});
    CBuilding* deferred = Place<CBuilding>(kObstCrate, {6, 3, 0});
    CObstacleManager::RegisterEntity(waiting);
    CObstacleManager::DeferRegistration(deferred);
    // The queue stores the same entity twice, as the full queue further down also shows. One
    // deregistration must therefore take out both entries.
    CObstacleManager::DeferRegistration(deferred);
    CObstacleManager::DeregisterEntity(waiting);
    CObstacleManager::DeregisterEntity(deferred);
    EXPECT_EQ(CObstacleManager::GetNumAwaitingCollision(), 0);
    EXPECT_EQ(CObstacleManager::GetNumDeferred(), 0);
    // Put back before the checks run, so that an entity wrongly left in the waiting queue would
    // now be registered and show up in the count.
    model->m_pColData = data;
    CObstacleManager::CheckForLoadedCollision();
    CObstacleManager::CheckForDeferredEntities();
    EXPECT_EQ(CObstacleManager::GetNumObstacles(), 0) << "a removed entity is never registered";

    // A full queue drops further entities.
    for (int i = 0; i < CObstacleManager::kMaxQueued + 5; ++i) CObstacleManager::DeferRegistration(deferred);
    EXPECT_EQ(CObstacleManager::GetNumDeferred(), CObstacleManager::kMaxQueued);
    CObstacleManager::CheckForDeferredEntities();
    // The queue was full of entries for one entity, and handling them still yields a single
    // obstacle.
    EXPECT_EQ(CObstacleManager::GetNumObstacles(), 1);
}

TEST_F(Obstacles, AFullPoolRefusesTheObstacleAndKeepsTheRest) {
    CBuilding* first = Stand(kObstCrate, {0, 0, 0});
    // Takes slots straight from the pool until it is empty. They don't pass through the manager,
    // so its own count stays at 1.
    std::vector<CObstacle*> taken;
    while (CObstacle* slot = CPools::ms_pObstaclePool->New()) taken.push_back(slot);
    CBuilding* refused = Stand(kObstCrate, {0.9f, 0, 0});  // would group with the first
    EXPECT_EQ(CObstacleManager::FindObstacle(refused), nullptr);
    EXPECT_EQ(CObstacleManager::GetNumObstacles(), 1);
    // The refused crate overlaps the first one in plan, from 0.4 to 0.5. A group begun before the
    // slot was secured would have left the first with an id and no partner.
    EXPECT_EQ(Group(first), -1);
    CPools::ms_pObstaclePool->Delete(taken.back());
    taken.pop_back();
    CObstacleManager::RegisterEntity(refused);
    EXPECT_NE(CObstacleManager::FindObstacle(refused), nullptr) << "registered once a slot is free";
    EXPECT_EQ(Group(first), Group(refused));
    // The pool is shared with later tests, so the slots borrowed here go back.
    for (CObstacle* slot : taken) CPools::ms_pObstaclePool->Delete(slot);
}

}  // namespace
