#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "support/PathGraphs.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/tracks/CirculateTrack.h"
#include "game/actiontree/tracks/RideAroundTrack.h"
#include "game/ai/SteeringBehaviour.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "support/StandIns.h"

namespace {

// A ped that records being flagged for removal.
class WatchedPed : public CPed {
public:
    int destroyFlags = 0;
    void FlagToDestroyWhenNextProcessed() override { ++destroyFlags; }
};

// A pavement square of 12 units a side, corners 0 (0,0), 1 (12,0),
// 2 (12,12), 3 (0,12), linked round; no roads.
void LoadSquare() {
    using namespace path_fixture;
    formats::GridsGraph pavement =
        Graph({CVector(0, 0, 0), CVector(12, 0, 0), CVector(12, 12, 0), CVector(0, 12, 0)},
              {{0, 1}, {1, 2}, {2, 3}, {3, 0}});
    ASSERT_TRUE(Load(Grids({}, pavement)));
}

int FirstPavementNode() {
    int first = 0, end = 0;
    CPathFind::getInstance().InitFirstAndLastNodeId(first, end, 1);
    return first;
}

// A walkable floor under the nodes while it lives.
struct PathsFloor {
    PathsFloor() { standins::SetPathsFound(true); }
    ~PathsFloor() { standins::SetPathsFound(false); }
};

// Pools first: a ped's intention is its action-tree companion's.
struct PoolsFirstWalker {
    PoolsFirstWalker() { CPools::Initialise(); }
};

struct Walker : PoolsFirstWalker {
    Walker() {
        CPools::Initialise();
        // The nodes lie on a walkable floor.
        standins::SetPathsFound(true);
        ped.m_nRandomSeed = 0;  // no width offset: the nodes themselves
        context.m_Ped = &ped;
        track.Reset();
    }
    ~Walker() { standins::SetPathsFound(false); }
    // One frame: the track steers, then the ped walks along its intention
    // (standing in for locomotion).
    bool Step() {
        ++CTimer::m_FrameCounter;
        const bool running = track.Update(0.02f);
        const ActionIntention& intention = *ped.GetActionIntention();
        if (intention.m_fThrottle > 0.0f) {
            CVector at = ped.GetPosition();
            at.x += intention.m_IntentionVectors[0].x * 0.25f;
            at.y += intention.m_IntentionVectors[0].y * 0.25f;
            ped.SetPosition(at);
        }
        return running;
    }
    WatchedPed ped;
    ActionContext context;
    WanderTrack track;
};

TEST(WanderTrack, AWandererWalksThePavementNodeToNodeAndRemembersItsNode) {
    LoadSquare();
    Walker w;
    w.ped.SetPosition(CVector(1.0f, -1.0f, 0.0f));
    // A new ped's wander direction is random; this one looks at the corner.
    w.ped.GetPedMemory()->m_vecWanderDirection = CVector(-0.70710678f, 0.70710678f, 0.0f);
    w.track.Begin(&w.context);
    ASSERT_NE(w.track.m_pCurrentNode, nullptr);
    EXPECT_EQ(w.track.m_pCurrentNode->GetId(), FirstPavementNode());  // the nearest corner
    EXPECT_FLOAT_EQ(w.track.GetSpeed(), 0.3f);  // no wander objective

    std::set<int> visited;
    for (int frame = 0; frame < 600; ++frame) {
        ASSERT_TRUE(w.Step()) << "frame " << frame;
        visited.insert(w.track.m_pCurrentNode->GetId());
        // Never farther from the edges than the corner cut of steering ahead.
        const CVector& at = w.ped.GetPosition();
        const float edge = std::min({std::fabs(at.x), std::fabs(at.x - 12.0f), std::fabs(at.y), std::fabs(at.y - 12.0f)});
        ASSERT_LT(edge, 4.0f) << at.x << ", " << at.y;
    }
    EXPECT_GE(visited.size(), 3u);
    EXPECT_EQ(w.ped.GetPedMemory()->m_pWanderNode, w.track.m_pCurrentNode);
    EXPECT_NEAR(w.ped.GetPedMemory()->m_vecWanderDirection.Magnitude(), 1.0f, 1e-4f);

    // A replayed wander node carries on from the remembered node.
    CPathNode* remembered = w.ped.GetPedMemory()->m_pWanderNode;
    WanderTrack again;
    again.Reset();
    again.Begin(&w.context);
    EXPECT_EQ(again.m_pCurrentNode, remembered);
}

TEST(WanderTrack, ASwitchedOffNodeRemovesTheWanderer) {
    LoadSquare();
    Walker w;
    w.ped.SetPosition(CVector(1.0f, -1.0f, 0.0f));
    w.track.Begin(&w.context);
    ASSERT_NE(w.track.m_pCurrentNode, nullptr);
    w.track.m_pCurrentNode->m_bSwitchedOffByScript = 1;
    EXPECT_FALSE(w.Step());
    EXPECT_EQ(w.ped.destroyFlags, 1);
    w.track.m_pCurrentNode->m_bSwitchedOffByScript = 0;
}

TEST(WanderTrack, AnUnreachableRememberedNodeTurnsTheWandererAwayAndRetriesLater) {
    LoadSquare();
    Walker w;
    CPathNode* corner = CPathFind::getInstance().GetPathNode(FirstPavementNode());
    w.ped.SetPosition(CVector(-2.0f, 0.0f, 0.0f));
    w.ped.GetPedMemory()->m_pWanderNode = corner;
    standins::SetPathsFound(false);  // no walkable mesh leads there
    w.track.Begin(&w.context);
    EXPECT_EQ(w.track.m_pCurrentNode, nullptr);
    EXPECT_EQ(w.track.m_nFailures, 1);
    EXPECT_EQ(w.ped.GetPedMemory()->m_pWanderNode, nullptr);
    // Pointing from the node back to the ped: along -x.
    EXPECT_NEAR(w.ped.GetPedMemory()->m_vecWanderDirection.x, -1.0f, 1e-5f);
    // A failed choice keeps the track alive so it retries every 8th frame.
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(w.Step());

    standins::SetPathsFound(true);
    for (int i = 0; i < 16 && w.track.m_pCurrentNode == nullptr; ++i) w.Step();
    EXPECT_NE(w.track.m_pCurrentNode, nullptr);
    EXPECT_EQ(w.track.m_nFailures, 0);
}

TEST(RideAroundTrack, ARiderStartsAfreshOnTheRoadAndSteersInTheBikeLane) {
    using namespace path_fixture;
    // A straight road along +x of two lanes each way, and a pavement node
    // the rider must not pick.
    ASSERT_TRUE(Load(Grids(Graph({CVector(0, 0, 0), CVector(30, 0, 0), CVector(60, 0, 0)}, {{0, 1}, {1, 2}}),
                           Graph({CVector(2, -2, 0)}, {}))));
    CPools::Initialise();
    PathsFloor floor;  // the road lies on a walkable floor
    CPed ped;
    ActionContext context;
    context.m_Ped = &ped;
    ped.SetPosition(CVector(1.0f, -1.0f, 0.0f));
    CPathNode* pavement = CPathFind::getInstance().GetPathNode(FirstPavementNode());
    ped.GetPedMemory()->m_pWanderNode = pavement;

    RideAroundTrack ride;
    ride.Reset();
    ride.Begin(&context);
    EXPECT_EQ(ped.GetPedMemory()->m_pWanderNode, nullptr);
    EXPECT_FLOAT_EQ(ride.m_fReachDistance, 2.5f);
    ASSERT_NE(ride.m_pCurrentNode, nullptr);
    EXPECT_TRUE(ride.m_pCurrentNode->IsRoadNode());
    ASSERT_NE(ride.m_pPreviousNode, nullptr);

    // Switching on keeps the node before the previous one.
    CPathNode* previous = ride.m_pPreviousNode;
    CPathNode* current = ride.m_pCurrentNode;
    CPathNode* next = current->GetRandomAdjacentNode(previous, &ped);
    ASSERT_NE(next, nullptr);
    ride.SetCurrentNode(next);
    EXPECT_EQ(ride.m_pThirdNode, previous);
    EXPECT_EQ(ride.m_pPreviousNode, current);
    // Off the centre line, by the lane offset.
    const CVector lane = ride.GetVectorFromNode(next);
    EXPECT_NE(lane.y, 0.0f);
    EXPECT_FLOAT_EQ(lane.x, next->GetCoors().x);
}

}  // namespace
