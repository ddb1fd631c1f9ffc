// Following an authored path: the modes that advance a node, the corner
// planes that tell the script a node was passed, waits and point actions
// facing the point's way, a callback whose script has ended, the state
// handed back to the objective, a bike braking at a one-way end, and a
// flee with nobody to flee from.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/tracks/PathTracks.h"
#include "game/ai/ObjectiveTestSupport.h"
#include "game/ai/PathManager.h"
#include "game/ai/PathObjectives.h"
#include "game/areas/DATManager.h"
#include "game/vehicles/Automobile.h"
#include "support/StandIns.h"

namespace {

constexpr int kPathTestSection = 6;

struct PathPointPlan {
    CVector at;
    float wait = 0.0f;
    float yaw = 0.0f;
    std::vector<WorldPathPointAction> actions = {};
};

class PathTracks : public objective_test::ObjectiveWorld {
protected:
    void SetUp() override {
        ObjectiveWorld::SetUp();
        DATManager::Init();
        standins::SetPathsFound(true);
        CTimer::ms_fTimeStep = 1.0f;
        walker_ = Ped(CVector(0.0f, 0.0f, 0.0f));
        context_.m_Ped = walker_;
    }
    void TearDown() override {
        context_.m_Ped = nullptr;
        PathManager::Remove(kPathTestSection);
        standins::SetPathsFound(false);
        ObjectiveWorld::TearDown();
        DATManager::Shutdown();
    }
    // A path of the points; its index in the path manager.
    int Lay(const std::vector<PathPointPlan>& points) {
        const uint32_t hash = 0x5A7E0 + nextHash_++;
        Path* path = PathManager::NewPlaced(kPathTestSection, hash, 5);
        for (const PathPointPlan& plan : points) {
            WorldPathPoint point;
            point.m_vecPosition = plan.at;
            point.m_fWaitTime = plan.wait;
            point.m_vecYawPitchRoll = CVector(plan.yaw, 0.0f, 0.0f);
            DynamicSizeVector<WorldPathPointAction*> actions;
            for (const WorldPathPointAction& a : plan.actions) actions.PushBack(new WorldPathPointAction(a));
            if (!plan.actions.empty()) point.m_pActions = &actions;
            path->PushPointBack(point);
            for (uint32_t i = 0; i < actions.GetSize(); ++i) delete actions[i];
        }
        return PathManager::GetPathIndexFromHash(hash);
    }
    // One frame of 20 ms: the track steers, then the walker steps 0.25 m
    // along its intention while it has a throttle (standing in for
    // locomotion).
    bool Step(PathTrack& track) {
        ++CTimer::m_FrameCounter;
        CTimer::m_snTimeInMilliseconds += 20;
        const bool running = track.Update(0.02f);
        const ActionIntention& intention = *walker_->GetActionIntention();
        if (intention.m_fThrottle > 0.0f) {
            CVector d = intention.m_IntentionVectors[0];
            d.z = 0.0f;
            d.Normalize();
            walker_->SetPosition(walker_->GetPosition() + 0.25f * d);
        }
        return running;
    }
    // The nodes of the recorded calls of one function, in order.
    std::vector<int> NodesOf(const NLuaFuncReferences::CLuaFuncRef* function, int argument = 2) const {
        std::vector<int> nodes;
        for (const objective_test::Call& c : scripts_.calls_)
            if (c.function == function && static_cast<int>(c.args.size()) > argument) nodes.push_back(c.args[argument]);
        return nodes;
    }
    PedPathInfo& Record() { return walker_->m_ObjectiveQueue.Find<FollowPathObjective>()->m_PathInfo; }

    CPed* walker_ = nullptr;
    ActionContext context_;
    int nextHash_ = 0;
};

TEST_F(PathTracks, EachModeAdvancesTheNodeItsOwnWay) {
    const int three = Lay({{CVector(0, 0, 0)}, {CVector(4, 0, 0)}, {CVector(8, 0, 0)}});
    const int two = Lay({{CVector(0, 0, 0)}, {CVector(4, 0, 0)}});
    struct Case {
        const char* name;
        int path, mode, from;
        bool advances;
        int to;
    };
    const Case cases[] = {
        {"one way within the path", three, 0, 1, true, 2},
        {"one way at the end", three, 0, 2, false, 2},
        {"a loop wraps", three, 1, 2, true, 0},
        {"a stay path keeps its node", three, 3, 1, true, 1},
        {"an unknown mode ends", three, 7, 0, false, 0},
        {"a missing path ends", -1, 1, 0, false, 0},
    };
    for (const Case& c : cases) {
        FollowPathTrack track;
        track.Reset();
        track.Begin(&context_);
        track.m_nPathId = c.path;
        track.m_nPathMode = c.mode;
        int node = c.from;
        EXPECT_EQ(track.IncNodeId(node), c.advances) << c.name;
        EXPECT_EQ(node, c.to) << c.name;
    }
    // A ping-pong path of two points alternates, turning at each end.
    FollowPathTrack pingPong;
    pingPong.Reset();
    pingPong.Begin(&context_);
    pingPong.m_nPathId = two;
    pingPong.m_nPathMode = PathTrack::kPingPong;
    int node = 0;
    std::vector<int> visited{node};
    std::vector<int> directions;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(pingPong.IncNodeId(node));
        visited.push_back(node);
        directions.push_back(pingPong.m_nDirection);
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 0, 1, 0}));
    EXPECT_EQ(directions, (std::vector<int>{1, -1, 1, -1}));
}

// The plane that tells the script a node was passed bisects the corner; on
// a path that runs straight on through the node (in and out cancel) it
// faces the way out, as it does at the first node.
TEST_F(PathTracks, TheCornerPlaneBisectsTheTurnOrFacesTheWayOut) {
    struct Case {
        const char* name;
        CVector before, at, after;
        int prev;
        CVector normal;
    };
    const float r = std::sqrt(0.5f);
    const Case cases[] = {
        {"straight on through the node", CVector(0, 0, 0), CVector(5, 0, 0), CVector(10, 0.05f, 0), 0, CVector(1, 0, 0)},
        {"a right-angled corner", CVector(0, 0, 0), CVector(5, 0, 0), CVector(5, 5, 0), 0, CVector(r, r, 0)},
        {"no node before", CVector(0, 0, 0), CVector(5, 0, 0), CVector(5, 5, 0), -1, CVector(0, 1, 0)},
    };
    for (const Case& c : cases) {
        FollowPathTrack track;
        track.Reset();
        track.Begin(&context_);
        track.m_nPathId = Lay({{c.before}, {c.at}, {c.after}, {CVector(-5, 5, 0)}});
        track.m_nPathMode = PathTrack::kLoop;
        track.SetNotifyNode(c.prev, 1);
        EXPECT_EQ(track.m_nNotifyNode, 1) << c.name;
        EXPECT_NEAR(track.m_vecNotifyNormal.x, c.normal.x, 0.02f) << c.name;
        EXPECT_NEAR(track.m_vecNotifyNormal.y, c.normal.y, 0.02f) << c.name;
    }
}

// A one-way walk with a wait of 1.5 s at its middle point: the script
// hears of every node reached and left in order, the walker stands 1500 ms
// at the middle facing its yaw less 90 degrees, a replay in the middle of
// the wait keeps waiting until the same time, and the end of the path
// removes the objective and ends the track.
TEST_F(PathTracks, AOneWayWalkWaitsAtItsStopAndEndsAtItsLastPoint) {
    const int path = Lay({{CVector(0, 0, 0)}, {CVector(6, 0, 0), 1.5f, 180.0f}, {CVector(6, 6, 0)}});
    ScriptFunction reached = scripts_.Make(), left = scripts_.Make();
    const auto* reachedFn = reached.Get();
    const auto* leftFn = left.Get();
    ASSERT_TRUE(PedFollowPath(walker_, path, PathTrack::kOneWay, 0.3f, static_cast<ScriptFunction&&>(reached), -1,
                              static_cast<ScriptFunction&&>(left), ScriptFunction()));

    auto track = std::make_unique<FollowPathTrack>();
    track->Reset();
    EXPECT_EQ(track->m_bKeepNodeAlive, 1);
    track->Begin(&context_);
    int frames = 0;
    while (track->m_nWaitUntil == 0 && frames < 200) {
        ASSERT_TRUE(Step(*track));
        ++frames;
    }
    ASSERT_NE(track->m_nWaitUntil, 0u) << "the stop is reached";
    const uint32_t arrived = CTimer::m_snTimeInMilliseconds;
    EXPECT_EQ(track->m_nWaitUntil, arrived + 1500u);
    EXPECT_LT((walker_->GetPosition() - CVector(6, 0, 0)).Magnitude(), 1.0f);
    const ActionIntention& intention = *walker_->GetActionIntention();
    EXPECT_EQ(intention.m_fThrottle, 0.0f);
    EXPECT_NEAR(intention.m_IntentionVectors[1].x, -1.0f, 1e-4f) << "yaw 180 less 90 on foot faces -x";
    EXPECT_NEAR(intention.m_IntentionVectors[1].y, 0.0f, 1e-4f);
    EXPECT_EQ(NodesOf(reachedFn), (std::vector<int>{0, 1}));
    EXPECT_EQ(NodesOf(leftFn), (std::vector<int>{0}));

    // Half-way through the wait the node stops and plays again.
    const CVector stop = walker_->GetPosition();
    for (int i = 0; i < 35; ++i) ASSERT_TRUE(Step(*track));
    track->End();
    EXPECT_EQ(Record().m_nPointIndex, 1);
    track = std::make_unique<FollowPathTrack>();
    track->Reset();
    track->Begin(&context_);
    EXPECT_EQ(track->m_nCurrentNode, 1);
    while (CTimer::m_snTimeInMilliseconds + 20u <= arrived + 1500u) {
        ASSERT_TRUE(Step(*track));
        EXPECT_EQ(walker_->GetPosition().x, stop.x) << "still waiting at " << CTimer::m_snTimeInMilliseconds;
    }
    EXPECT_EQ(NodesOf(leftFn), (std::vector<int>{0})) << "not left before the wait is over";
    frames = 0;
    while (Step(*track) && frames < 200) ++frames;
    ASSERT_LT(frames, 200) << "the walk ends";
    EXPECT_EQ(NodesOf(reachedFn), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(NodesOf(leftFn), (std::vector<int>{0, 1, 2}));
    EXPECT_LT((walker_->GetPosition() - CVector(6, 6, 0)).Magnitude(), 1.0f);
    EXPECT_EQ(walker_->m_ObjectiveQueue.Find<FollowPathObjective>(), nullptr) << "the objective is done";
    track->End();
}

// A point's actions run in turn, each for its duration: a face action
// turns the walker to its yaw less 90 degrees, a stop action holds it; the
// script hears each by node and action number; then the walk goes on.
TEST_F(PathTracks, PointActionsRunInTurnAndTheWalkGoesOn) {
    WorldPathPointAction face;
    face.m_nType = 0;
    face.m_vecOrientation = CVector(90.0f, 0.0f, 0.0f);
    face.m_fWaitTime = 0.5f;
    WorldPathPointAction stop;
    stop.m_nType = 1;
    stop.m_fWaitTime = 0.3f;
    const int path = Lay({{CVector(0, 0, 0)}, {CVector(4, 0, 0), 0.0f, 0.0f, {face, stop}}, {CVector(8, 0, 0)}});
    ScriptFunction action = scripts_.Make();
    const auto* actionFn = action.Get();
    ASSERT_TRUE(PedFollowPath(walker_, path, PathTrack::kLoop, 0.3f, ScriptFunction(), -1, ScriptFunction(),
                              static_cast<ScriptFunction&&>(action)));
    FollowPathTrack track;
    track.Reset();
    track.Begin(&context_);
    int frames = 0;
    while (track.m_bPerformingActions == 0 && frames < 100) {
        ASSERT_TRUE(Step(track));
        ++frames;
    }
    ASSERT_EQ(track.m_bPerformingActions, 1);
    const uint32_t start = CTimer::m_snTimeInMilliseconds;
    const ActionIntention& intention = *walker_->GetActionIntention();
    EXPECT_NEAR(intention.m_IntentionVectors[1].y, 1.0f, 1e-4f) << "yaw 90 less 90 faces +y";
    EXPECT_EQ(intention.m_fThrottle, 0.0f);
    EXPECT_EQ(track.m_nWaitUntil, start + 500u);
    while (track.m_bPerformingActions != 0) ASSERT_TRUE(Step(track));
    EXPECT_GE(CTimer::m_snTimeInMilliseconds, start + 800u) << "both actions held the walker";
    ASSERT_EQ(scripts_.calls_.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(scripts_.calls_[i].function, actionFn);
        EXPECT_EQ(scripts_.calls_[i].args, (std::vector<int>{static_cast<int>(walker_->GetUniqueId()), path, 1, i + 1}));
    }
    EXPECT_EQ(track.m_nCurrentNode, 2) << "on to the next point";
    track.End();
}

// A callback whose script has ended is passed over without a call; the
// other callbacks still run.
TEST_F(PathTracks, ACallbackWhoseScriptEndedIsSkipped) {
    const int path = Lay({{CVector(0, 0, 0)}, {CVector(4, 0, 0)}, {CVector(8, 0, 0)}});
    ScriptFunction reached = scripts_.Make(), left = scripts_.Make();
    scripts_.End(reached);
    const auto* leftFn = left.Get();
    ASSERT_TRUE(PedFollowPath(walker_, path, PathTrack::kOneWay, 0.3f, static_cast<ScriptFunction&&>(reached), -1,
                              static_cast<ScriptFunction&&>(left), ScriptFunction()));
    FollowPathTrack track;
    track.Reset();
    track.Begin(&context_);
    int frames = 0;
    while (Step(track) && frames < 200) ++frames;
    ASSERT_LT(frames, 200);
    EXPECT_EQ(NodesOf(leftFn), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(scripts_.calls_.size(), 3u) << "only the live callback was called";
    track.End();
}

// A bike on the last point of a one-way path has its throttle cut inside
// 1 + 17 x (speed / 0.3) metres of it, and not before.
TEST_F(PathTracks, ABikeBrakesForTheEndOfAOneWayPath) {
    const int path = Lay({{CVector(0, 0, 0)}, {CVector(30, 0, 0)}});
    ASSERT_TRUE(PedFollowPath(walker_, path, PathTrack::kOneWay, 0.3f, ScriptFunction(), 1, ScriptFunction(),
                              ScriptFunction()));
    CAutomobile bike;
    bike.m_vehicleType = VEHICLE_TYPE_BIKE;
    bike.m_vecMoveSpeed = CVector(0.3f, 0.0f, 0.0f);  // brakes within 18 m
    walker_->m_pMyVehicle = &bike;
    FollowPathTrack track;
    track.Reset();
    track.Begin(&context_);
    track.m_nPreviousNode = 0;
    const ActionIntention& intention = *walker_->GetActionIntention();
    for (float x : {5.0f, 11.0f, 13.0f, 20.0f}) {
        walker_->SetPosition(CVector(x, 0.0f, 0.0f));
        ++CTimer::m_FrameCounter;
        track.Update(0.02f);
        const bool braking = intention.m_fThrottle == 0.0f && intention.m_IntentionVectors[0].MagnitudeSqr() == 0.0f;
        EXPECT_EQ(braking, 30.0f - x < 18.0f) << "at " << x;
    }
    track.End();
    walker_->m_pMyVehicle = nullptr;
}

// Fleeing along a path needs somebody to flee from: without a focus ped
// the track ends, handing its place on the path back.
TEST_F(PathTracks, AFleeWithoutAFocusPedEnds) {
    const int path = Lay({{CVector(0, 0, 0)}, {CVector(10, 0, 0)}, {CVector(20, 0, 0)}});
    auto* flee = new FleeOnPathOnBikeObjective(walker_, nullptr);
    flee->m_PathInfo.m_nPathIndex = path;
    flee->m_PathInfo.m_nPointIndex = 1;
    flee->m_PathInfo.m_nFollowMode = PathTrack::kOneWay;
    ASSERT_TRUE(walker_->m_ObjectiveQueue.AddObjective(flee));
    FleeOnPathOnBikeTrack track;
    track.Reset();
    EXPECT_EQ(track.m_bKeepNodeAlive, 1);
    track.Begin(&context_);
    EXPECT_EQ(track.m_nCurrentNode, 1);
    EXPECT_FALSE(track.Update(0.02f));
    EXPECT_EQ(flee->m_PathInfo.m_nPointIndex, 2) << "while it runs the objective's node is one ahead";
    track.End();
    EXPECT_EQ(flee->m_PathInfo.m_nPathIndex, path);
    EXPECT_EQ(flee->m_PathInfo.m_nPointIndex, 1) << "the end hands the track's own node back";

    // With a pursuer behind it flees on along the path.
    CPed* chaser = Ped(CVector(-3.0f, 0.0f, 0.0f));
    walker_->GetPedMemory()->m_pFocusPed = chaser;
    walker_->SetPosition(CVector(10.5f, 0.0f, 0.0f));
    FleeOnPathOnBikeTrack again;
    again.Reset();
    again.Begin(&context_);
    EXPECT_TRUE(again.Update(0.02f));
    again.End();
    walker_->GetPedMemory()->m_pFocusPed = nullptr;
}

}  // namespace
