#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "support/PathGraphs.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/tracks/CirculateTrack.h"
#include "game/ai/SteeringBehaviour.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"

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

// Pools first: a ped's intention is its action-tree companion's.
struct PoolsFirstWalker {
    PoolsFirstWalker() { CPools::Initialise(); }
};

struct Walker : PoolsFirstWalker {
    Walker() {
        CPools::Initialise();
        CNavigablePathFinder::SetTestDouble(nullptr);
        ped.m_nRandomSeed = 0;  // no width offset: the nodes themselves
        context.m_Ped = &ped;
        track.Reset();
    }
    ~Walker() { CNavigablePathFinder::SetTestDouble(nullptr); }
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
    CNavigablePathFinder::SetTestDouble([](const CPathNode*) { return false; });
    w.track.Begin(&w.context);
    EXPECT_EQ(w.track.m_pCurrentNode, nullptr);
    EXPECT_EQ(w.track.m_nFailures, 1);
    EXPECT_EQ(w.ped.GetPedMemory()->m_pWanderNode, nullptr);
    // Pointing from the node back to the ped: along -x.
    EXPECT_NEAR(w.ped.GetPedMemory()->m_vecWanderDirection.x, -1.0f, 1e-5f);
    // A failed choice keeps the track alive so it retries every 8th frame.
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(w.Step());

    CNavigablePathFinder::SetTestDouble(nullptr);
    for (int i = 0; i < 16 && w.track.m_pCurrentNode == nullptr; ++i) w.Step();
    EXPECT_NE(w.track.m_pCurrentNode, nullptr);
    EXPECT_EQ(w.track.m_nFailures, 0);
}

}  // namespace
