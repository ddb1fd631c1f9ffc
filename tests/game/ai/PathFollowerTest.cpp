// The path follower stepped frame by frame as the steering drives it over
// walkable grids: round a hole to its goal, a goal that moves, waypoints
// pulled forward round a corner, the slow-down at the last waypoint, the
// line-up and jump at the foot of a jump region, and doors.
#include <gtest/gtest.h>

#include <cmath>

#include "base/Timer.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/ai/ObjectiveTestSupport.h"
#include "game/ai/SteeringBehaviour.h"
#include "game/ai/nav/NavigablePathFinder.h"
#include "game/ai/nav/NavigablePathFollower.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "NavTestMeshes.h"

namespace {

using NPathFinding::CNavigablePathFollower;
using Service = NPathFinding::CWalkableMeshQueryService;
using navtest::GridSpec;
using navtest::MakeGrid;
using navtest::Rect;

// Peds are moved by hand over grids of walkable cells while the follower picks the way, and the
// tests check nodes, throttle and position as they go. Step is the usual frame: the steering fills
// the ped's intention for the goal, and the ped is shifted and turned along it. A false from the
// steering ends the walk, which the tests read as arrival or as no path. Two tests skip the
// steering and set the follower's speed and destination themselves. A path is stored back to
// front: node 0 is the goal and the last node is the waypoint being walked to.
float FollowFlat(const CVector& a, const CVector& b) { return CVector(a.x - b.x, a.y - b.y, 0.0f).Magnitude2D(); }

class PathFollower : public objective_test::ObjectiveWorld {
protected:
    void SetUp() override {
        ObjectiveWorld::SetUp();
        Service::Reset();
        savedFrame_ = CTimer::m_FrameCounter;
        CTimer::m_FrameCounter = 100;
    }
    // The meshes are locals of the test bodies, so they are already gone when this runs.
    void TearDown() override {
        CTimer::m_FrameCounter = savedFrame_;
        ObjectiveWorld::TearDown();
        Service::Reset();
    }
    ActionIntention& Intention(CPed* ped) { return *ped->GetActionIntention(); }
    // One frame: the steering asked for the goal, then the ped walks along
    // its intention, its speed in metres a frame.
    bool Step(CPed* ped, const CVector& goal, float speed, uint32_t flags = SteeringBehaviour::kNoStepAside) {
        // The counter goes up before the steering is asked, so that each call sees a new frame.
        ++CTimer::m_FrameCounter;
        if (!ped->m_SteeringBehaviour.MakeForTarget(goal, flags, speed, 0.3f, nullptr, 0)) return false;
        const ActionIntention& intention = Intention(ped);
        CVector way = intention.m_IntentionVectors[0];
        // Height is dropped, so a ped keeps its starting z; a test that wants it on a slope must
        // place it there.
        way.z = 0.0f;
        ped->SetPosition(ped->GetPosition() + way * intention.m_fThrottle);
        // A zero vector has no direction to normalise, so the ped then keeps its heading.
        if (way.Magnitude2D() > 0.0f) Face(ped, way);
        return true;
    }
    static void Face(CPed* ped, CVector way) {
        way.Normalize();
        // Heading 0 looks along +y and turns grow anticlockwise: a way of (1, 0) gives atan2(-1,
        // 0), a quarter turn clockwise.
        ped->SetHeading(std::atan2(-way.x, way.y));
    }
    // A ring of 2 m cells round a 6 x 6 hole: (0..10, 0..10) less (2..8, 2..8).
    static GridSpec Ring() {
        GridSpec g;
        g.cells = Rect(0, 0, 4, 4);
        // Cells 1 to 3 at 2 m each cover 2 to 8 on both axes, which leaves 16 of the 25 cells.
        for (int y = 1; y <= 3; ++y) {
            for (int x = 1; x <= 3; ++x) g.cells.erase({x, y});
        }
        g.size = 2.0f;
        return g;
    }
    // The bounds are strict, so a ped that walks exactly along the hole's rim is still on the
    // mesh.
    static bool InHole(const CVector& p) { return p.x > 2.0f && p.x < 8.0f && p.y > 2.0f && p.y < 8.0f; }
    uint32_t savedFrame_ = 0;
};

TEST_F(PathFollower, AGoalWithinTheArrivalRadiusMakesNoPath) {
    GridSpec g;
    g.cells = Rect(0, 0, 3, 3);
    auto mesh = MakeGrid(g);
    CPed* ped = Ped(CVector(1.5f, 1.5f, 0.5f));
    CNavigablePathFollower& f = ped->m_PathFollower;
    f.m_fMoveSpeed = 0.2f;
    // The goal is 0.1 off on both axes, about 0.14 away, which is within the radius the follower
    // starts with.
    f.SetDestination(CVector(1.6f, 1.6f, 0.5f), nullptr);
    EXPECT_FALSE(f.UpdatePed());
    EXPECT_EQ(f.GetPath().GetNumNodes(), 0);
    EXPECT_EQ(f.m_bForceUpdate, 0);
}

TEST_F(PathFollower, WalksRoundAHoleWaypointByWaypointAndArrives) {
    auto mesh = MakeGrid(Ring());
    CPed* ped = Ped(CVector(5.0f, 1.0f, 0.5f));
    const CVector goal(5.0f, 9.0f, 0.5f);
    int frames = 0, pops = 0, most = 0, last = -1;
    while (Step(ped, goal, 0.2f)) {
        const CVector& at = ped->GetPosition();
        ASSERT_FALSE(InHole(at)) << "frame " << frames << " at " << at.x << ", " << at.y;
        const int n = ped->m_PathFollower.GetPath().GetNumNodes();
        // A lower node count than in the frame before is taken as a waypoint reached; last starts
        // at -1 so that the first frame has nothing to compare with.
        if (last >= 0 && n < last) ++pops;
        most = std::max(most, n);
        last = n;
        // Round the hole is a little over 12 m, some 60 frames at 0.2 each, so 400 means the ped
        // is stuck.
        ASSERT_LT(++frames, 400) << "never arrived";
    }
    // The steering was given 0.3 as its arrival radius; the rest is slack.
    EXPECT_LT(FollowFlat(ped->GetPosition(), goal), 0.35f);
    EXPECT_GE(most, 2) << "a path round the hole, not a straight line";
    EXPECT_GE(pops, 1) << "waypoints popped on the way";
    EXPECT_EQ(ped->m_PathFollower.GetPath().GetNumNodes(), 0) << "the path ends with its last waypoint";
    EXPECT_EQ(Intention(ped).m_fThrottle, 0.0f);
}

TEST_F(PathFollower, AMovedGoalIsSplicedInOrPlannedAnew) {
    auto mesh = MakeGrid(Ring());
    CPed* ped = Ped(CVector(1.0f, 1.0f, 0.5f));
    CNavigablePathFollower& f = ped->m_PathFollower;
    ASSERT_TRUE(Step(ped, CVector(1.0f, 9.0f, 0.5f), 0.2f));
    ASSERT_EQ(f.GetPath().GetNumNodes(), 1) << "straight up the west side";

    // A little further along the same open side: the end node is replaced.
    ASSERT_TRUE(Step(ped, CVector(1.5f, 9.2f, 0.5f), 0.2f));
    ASSERT_EQ(f.GetPath().GetNumNodes(), 1);
    // The path still has one node, so a new end point here shows the old goal was overwritten, not
    // added to.
    EXPECT_EQ(f.GetPath().NodeAt(0).m_Point, CVector(1.5f, 9.2f, 0.5f));
    EXPECT_EQ(f.m_bDestinationMoved, 0);

    // Round the corner at the far side: no straight walk, a new path.
    const CVector across(9.0f, 5.0f, 0.5f);
    // The straight line from the west side to (9, 5) crosses the hole, so the path needs at least
    // one corner before the goal.
    ASSERT_TRUE(Step(ped, across, 0.2f));
    EXPECT_GE(f.GetPath().GetNumNodes(), 2);
    EXPECT_EQ(f.GetPath().NodeAt(0).m_Point, across);
    EXPECT_EQ(f.m_vecPathDestination, across);
    int frames = 0;
    while (Step(ped, across, 0.2f)) {
        ASSERT_FALSE(InHole(ped->GetPosition()));
        ASSERT_LT(++frames, 400);
    }
    EXPECT_LT(FollowFlat(ped->GetPosition(), across), 0.35f);
}

TEST_F(PathFollower, SmoothingPullsTheWaypointRoundACorner) {
    // An L of 1 m cells three wide: east along y 0..3, then north along x 7..10.
    GridSpec g;
    g.cells = Rect(0, 0, 9, 2);
    for (const auto& c : Rect(7, 3, 9, 9)) g.cells.insert(c);
    auto mesh = MakeGrid(g);
    CPed* ped = Ped(CVector(0.5f, 1.5f, 0.5f));
    const CVector goal(8.5f, 9.5f, 0.5f);
    CNavigablePathFollower& f = ped->m_PathFollower;
    int frames = 0, pulled = 0, lastN = -1;
    CVector lastPoint;
    while (Step(ped, goal, 0.15f)) {
        const int n = f.GetPath().GetNumNodes();
        const CVector point = n > 0 ? f.GetPath().NodeAt(n - 1).m_Point : CVector();
        // The same count of waypoints with the current one moved on.
        if (n == lastN && n >= 2 && point != lastPoint) {
            ++pulled;
            const CVector next = f.GetPath().NodeAt(n - 2).m_Point;
            EXPECT_LT(FollowFlat(point, next), FollowFlat(lastPoint, next)) << "pulled towards the waypoint after it";
        }
        lastN = n;
        lastPoint = point;
        // West of x 7 the floor ends at y 3, so this corner of the square is off the mesh.
        ASSERT_FALSE(ped->GetPosition().x < 7.0f && ped->GetPosition().y > 3.0f) << "left the L";
        ASSERT_LT(++frames, 400);
    }
    EXPECT_GE(pulled, 1);
    EXPECT_LT(FollowFlat(ped->GetPosition(), goal), 0.35f);
}

TEST_F(PathFollower, TheLastWaypointSlowsByTheTurnAndTheDistance) {
    GridSpec g;
    g.cells = Rect(0, 0, 9, 9);
    auto mesh = MakeGrid(g);
    // The expected speeds within 3 m follow the cosine of the turn: 60 degrees gives 0.5, facing
    // gives 1. At 90 degrees the cosine is 0 but 0.1 is expected, so a ped never stalls while
    // turning. At 0.15 the 60 degree value is halved again to 0.25, and at 5 m the turn costs
    // nothing.
    struct Case {
        const char* what;
        float distance, turn, speed;
    } cases[] = {
        {"far", 5.0f, 1.0472f, 1.0f},
        {"within 3, turned 60 degrees", 2.9f, 1.0472f, 0.5f},
        {"within 3, facing", 2.9f, 0.0f, 1.0f},
        {"at 0.15, turned 60 degrees", 0.15f, 1.0472f, 0.25f},
        {"within 3, turned 90 degrees", 2.9f, 1.5708f, 0.1f},
    };
    for (const Case& c : cases) {
        CPed* ped = Ped(CVector(1.0f, 5.3f, 0.5f));
        // The goal lies due east, so this heading differs from the way to it by exactly c.turn.
        Face(ped, CVector(std::cos(c.turn), std::sin(c.turn), 0.0f));
        CNavigablePathFollower& f = ped->m_PathFollower;
        f.m_fMoveSpeed = 1.0f;
        // The radius must stay below the nearest case, 0.15, or that one would count as arrived
        // and give no direction.
        f.m_fArrivalRadius = 0.1f;
        f.SetDestination(CVector(1.0f + c.distance, 5.3f, 0.5f), nullptr);
        CVector direction;
        // This fills the direction that the speed is then worked out from, so it has to come
        // first.
        ASSERT_TRUE(f.GetMoveDirection(direction)) << c.what;
        EXPECT_NEAR(f.GetMoveSpeed(direction), c.speed, 1e-3f) << c.what;
        EXPECT_EQ(ped->m_bExactPositioning, c.distance < 3.0f) << c.what;
    }
}

TEST_F(PathFollower, LinesUpAtAJumpEdgeAndJumpsOnce) {
    // Flat ground up to y = 5, then a type-5 slope rising away from it.
    GridSpec g;
    g.cells = Rect(0, 0, 5, 8);
    g.surface = [](int, int y, int) -> uint8_t { return y >= 5 ? 5 : 0; };
    // The ground is 0 up to y 5, then gains 0.8 a metre: 0.8 at y 6, 1.6 at y 7.
    g.height = [](int, int y) { return y > 5 ? static_cast<float>(y - 5) * 0.8f : 0.0f; };
    auto mesh = MakeGrid(g);
    CPed* ped = Ped(CVector(2.7f, 1.0f, 0.5f));
    Face(ped, CVector(0.0f, 1.0f, 0.0f));
    const CVector goal(2.5f, 7.5f, 3.0f);
    int jumps = 0, frames = 0;
    float jumpedAt = 0.0f;
    // The jump puts the ped at y 5.6, which ends the loop; the frame cap catches a ped that never
    // gets there.
    while (ped->GetPosition().y < 5.0f && frames < 200) {
        ASSERT_TRUE(Step(ped, goal, 0.1f, SteeringBehaviour::kNoStepAside | SteeringBehaviour::kMayJumpUp))
            << "frame " << frames;
        ++frames;
        if (Intention(ped).IsActionRequested(ActionIntention::JUMP)) {
            ++jumps;
            jumpedAt = ped->GetPosition().y;
            // The request is one-shot: take it, as the tree would.
            Intention(ped).GetActionRequestState(ActionIntention::JUMP)->m_Flags = 0;
            // The jump carries the ped onto the slope.
            ped->SetPosition(CVector(ped->GetPosition().x, 5.6f, 1.0f));
        }
    }
    // Zero here would mean the ped crossed the edge on foot or ran out of frames without asking to
    // jump.
    EXPECT_EQ(jumps, 1);
    EXPECT_GT(jumpedAt, 2.5f) << "within 2.5 of the edge";
    EXPECT_NEAR(Intention(ped).m_IntentionVectors[0].x, 0.0f, 0.2f) << "squarely at the edge";
}

TEST_F(PathFollower, AFleeingPedRunsOverTheMeshBeyondTheSafeDistance) {
    GridSpec g;
    g.cells = Rect(0, 0, 19, 19);
    auto mesh = MakeGrid(g);
    CPed* ped = Ped(CVector(11.0f, 10.3f, 0.5f));
    const CVector threat(10.0f, 10.3f, 0.5f);
    int frames = 0;
    while (ped->m_SteeringBehaviour.MoveAwayFromTarget(threat, false, SteeringBehaviour::kNoStepAside, 0.2f, 0.3f,
                                                       5.0f, 8.0f) &&
           frames < 300) {
        const ActionIntention& intention = Intention(ped);
        // Unlike Step, this keeps the vector's height and leaves the heading alone.
        ped->SetPosition(ped->GetPosition() + intention.m_IntentionVectors[0] * intention.m_fThrottle);
        ++CTimer::m_FrameCounter;
        ASSERT_TRUE(Service::IsPointOnWalkableMesh(ped->GetPosition(), false)) << "frame " << frames;
        ++frames;
    }
    EXPECT_GE(FollowFlat(ped->GetPosition(), threat), 5.0f);
    // Getting from 1 m to 5 m away at 0.2 a frame takes about 20 frames, so a loop that ended at
    // once would show here.
    EXPECT_GT(frames, 10);
}

TEST_F(PathFollower, NoPathWithoutAMeshUnderThePed) {
    GridSpec g;
    g.cells = Rect(0, 0, 3, 3);
    auto mesh = MakeGrid(g);
    CPed* ped = Ped(CVector(20.0f, 20.0f, 0.5f));
    EXPECT_FALSE(Step(ped, CVector(1.0f, 1.0f, 0.5f), 0.2f));
    EXPECT_EQ(Intention(ped).m_fThrottle, 0.0f);
    // Step returns before it moves the ped when the steering refuses, so the position must match
    // exactly.
    EXPECT_EQ(ped->GetPosition(), CVector(20.0f, 20.0f, 0.5f));
}

}  // namespace
