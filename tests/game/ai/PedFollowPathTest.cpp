// Sending a ped along a path: the paths refused, a new follow-path objective
// at the head of a cleared queue, and the one already on the path kept with
// its point when no start point is given.
#include <gtest/gtest.h>

#include "game/ai/ObjectiveQueue.h"
#include "game/ai/PathManager.h"
#include "game/ai/PathObjectives.h"
#include "game/ai/SimpleObjectives.h"
#include "game/areas/DATManager.h"
#include "game/ai/ObjectiveTestSupport.h"

namespace {

class PedFollowPathTest : public objective_test::ObjectiveWorld {
protected:
    void SetUp() override {
        ObjectiveWorld::SetUp();
        DATManager::Init();
    }
    void TearDown() override {
        ObjectiveWorld::TearDown();
        DATManager::Shutdown();
    }
    // The index of a new path of count points.
    int NewPath(uint32_t hash, int count) {
        Path* path = PathManager::NewPlaced(9, hash, 0);
        for (int i = 0; i < count; ++i) path->PushPointBack(WorldPathPoint());
        return PathManager::GetPathIndexFromHash(hash);
    }
};

TEST_F(PedFollowPathTest, EmptyPathsAndLonePointsOutsideTheirModeAreRefused) {
    CPed* ped = Ped();
    const int empty = NewPath(0x51, 0);
    const int lone = NewPath(0x52, 1);
    ped->m_ObjectiveQueue.AddObjective(new IdleObjective(ped));
    struct Case {
        int path;
        int mode;
        bool accepted;
    };
    const Case cases[] = {{empty, 1, false}, {lone, 1, false}, {-1, 3, false}, {1000, 3, false}, {lone, 3, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(PedFollowPath(ped, c.path, c.mode, 0.3f, {}, -1, {}, {}), c.accepted) << c.path << " " << c.mode;
    }
    EXPECT_EQ(links_.taskStopped_.size(), 1u);
    EXPECT_EQ(ped->m_ObjectiveQueue.GetNumObjectives(), 1u);
}

TEST_F(PedFollowPathTest, ANewRouteClearsTheQueueWhileTheSameRouteKeepsItsPoint) {
    CPed* ped = Ped();
    ObjectiveQueue& queue = ped->m_ObjectiveQueue;
    const int lane = NewPath(0x61, 5);
    const int alley = NewPath(0x62, 3);
    queue.AddObjective(new IdleObjective(ped));
    queue.AddObjective(new WanderObjective(ped, 0.3f));

    ASSERT_TRUE(PedFollowPath(ped, lane, 2, 0.6f, scripts_.Make(), 2, {}, scripts_.Make()));
    ASSERT_EQ(queue.GetNumObjectives(), 1u);
    auto* follow = ObjectiveCast<FollowPathObjective>(queue.GetCurrentObjective());
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->m_PathInfo.m_nPathIndex, lane);
    EXPECT_EQ(follow->m_PathInfo.m_nPointIndex, 2);
    EXPECT_EQ(follow->m_PathInfo.m_nFollowMode, 2);
    EXPECT_FLOAT_EQ(follow->m_fSpeed, 0.6f);
    EXPECT_TRUE(follow->m_PathInfo.m_NodeReachedCallback.IsValid());
    EXPECT_FALSE(follow->m_PathInfo.m_NodeLeftCallback.IsValid());
    EXPECT_TRUE(follow->m_PathInfo.IsValid());
    EXPECT_EQ(links_.taskStopped_.size(), 1u);

    // The same path without a start point: the objective and its point stay.
    follow->m_PathInfo.m_nPointIndex = 4;
    queue.JumpQueue(new IdleObjective(ped));
    ASSERT_TRUE(PedFollowPath(ped, lane, 1, 0.3f, {}, -1, {}, {}));
    EXPECT_EQ(queue.GetCurrentObjective(), follow);
    EXPECT_EQ(queue.GetNumObjectives(), 2u);
    EXPECT_EQ(follow->m_PathInfo.m_nPointIndex, 4);
    EXPECT_EQ(follow->m_PathInfo.m_nFollowMode, 1);
    EXPECT_FALSE(follow->m_PathInfo.m_NodeReachedCallback.IsValid());
    EXPECT_EQ(links_.taskStopped_.size(), 1u);

    // Another path starts over at point 0.
    ASSERT_TRUE(PedFollowPath(ped, alley, 1, 0.3f, {}, -1, {}, {}));
    ASSERT_EQ(queue.GetNumObjectives(), 1u);
    auto* next = ObjectiveCast<FollowPathObjective>(queue.GetCurrentObjective());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->m_PathInfo.m_nPathIndex, alley);
    EXPECT_EQ(next->m_PathInfo.m_nPointIndex, 0);
    next->m_PathInfo.m_nPointIndex = 3;
    EXPECT_FALSE(next->m_PathInfo.IsValid());
}

// A civilian's default objective on the same path is picked up where it is.
TEST_F(PedFollowPathTest, TheDefaultObjectiveOnTheSamePathIsKept) {
    CPed* ped = Ped();
    const int lane = NewPath(0x71, 4);
    auto* wander = new FollowPathObjective(ped);
    wander->m_PathInfo.m_nPathIndex = lane;
    wander->m_PathInfo.m_nPointIndex = 3;
    ped->m_ObjectiveQueue.SetDefaultObjective(wander);
    ASSERT_TRUE(PedFollowPath(ped, lane, 1, 0.3f, {}, -1, {}, {}));
    EXPECT_EQ(ped->m_ObjectiveQueue.GetNumObjectives(), 0u);
    EXPECT_EQ(ped->m_ObjectiveQueue.GetCurrentObjective(), wander);
    EXPECT_EQ(wander->m_PathInfo.m_nPointIndex, 3);
}

}  // namespace
