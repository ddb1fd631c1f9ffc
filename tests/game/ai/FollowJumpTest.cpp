// A follower repeats its leader's jump once the leader has landed and walked
// on, unless it could simply walk where the leader went.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/actiontree/CompressedActionTree.h"
#include "game/ai/ObjectiveTestSupport.h"
#include "game/ai/SimpleObjectives.h"
#include "support/TestSupport.h"
#include "support/WalkableMeshes.h"
#include "writers/formats/SampleCollision.h"
#include "writers/actiontree/CatText.h"

namespace {

// Peds move by action nodes here, so a small tree with a Jump and a Walk leaf is compiled and hung
// under a root.
class FollowJump : public objective_test::ObjectiveWorld {
protected:
    void SetUp() override {
        ObjectiveWorld::SetUp();
        EnsureRegistries();
        std::vector<uint8_t> image;
        std::string error;
        ASSERT_TRUE(actc::CompileCatText("bank Moves {\n leaf Jump\n leaf Walk\n}\n", &image, &error)) << error;
        tree_.reset(CompressedActionTree::decompress(image.data(), image.size(), "Moves.cat", &error));
        ASSERT_TRUE(tree_) << error;
        // Joined in both directions: the root gets the bank as a child, so that a path such as
        // /Global/Moves/Jump can be followed down to it, and the bank gets its parent.
        root_.root()->AddChildActionNode(tree_.get());
        tree_->SetParent(root_.root());
        // Peds stand 1 above the walkable floor, its corners off the origin.
        floor_ = navtest::MakeWalkable(formats::GroundPatch("jumpfloor", 8, 10.0f, true), CVector(5.0f, 5.0f, -1.0f));
    }
    void TearDown() override {
        // The floor goes before the base class takes down the world around it.
        floor_.reset();
        ObjectiveWorld::TearDown();
    }
    // The leader's move: jumping or walking, at a place.
    void Move(CPed* leader, const char* node, const CVector& at) {
        // A failed assertion leaves only this helper, before the leader is moved; the calling test
        // runs on.
        ASSERT_TRUE(leader->SetActionNode((std::string("/Global/Moves/") + node).c_str(), nullptr));
        leader->SetPosition(at);
    }
    // Null when no jump is queued. The cast holds because the search asks for that kind alone.
    static JumpObjective* Jump(CPed* ped) {
        return static_cast<JumpObjective*>(ped->m_ObjectiveQueue.FindObjectiveOfType(kObjectiveJump));
    }

    RootScope root_;
    std::unique_ptr<ActionNodeBankWithCompressedData> tree_;
    std::unique_ptr<navtest::WalkableMesh> floor_;
};

TEST_F(FollowJump, AJumpOntoAWallIsRepeatedAndAStepDownIsWalked) {
    // In both rows the leader lands 1 m on and then walks to 3.5, which is 2.5 m from the landing
    // and so past the 2 m wait. Only the height differs: up 1 m, or down 0.3 m.
    struct Case {
        const char* what;
        CVector takeOff, landing, walkedTo;
        bool repeated;
    } cases[] = {
        {"onto a wall 1 m high", CVector(0, 0, 0), CVector(0, 1, 1.0f), CVector(0, 3.5f, 1.0f), true},
        {"down a 0.3 m step", CVector(0, 0, 1.0f), CVector(0, 1, 0.7f), CVector(0, 3.5f, 0.7f), false},
    };
    for (const Case& c : cases) {
        CPed* leader = Ped(c.takeOff);
        CPed* follower = Ped(c.takeOff - CVector(0, 1, 0));
        ASSERT_TRUE(leader->m_PedAlly.RecruitAlly(follower, true));
        PedFollow& follow = follower->m_PedAlly.m_PedFollow;
        Move(leader, "Walk", c.takeOff);
        // The follower first sees the leader walking, so the next update sees the jump begin.
        follow.Update(leader);
        Move(leader, "Jump", c.takeOff);
        follow.Update(leader);
        EXPECT_TRUE(follow.m_bJumpPending) << c.what;
        EXPECT_EQ(follow.m_vecTakeOff, c.takeOff) << c.what;
        Move(leader, "Walk", c.landing);
        follow.Update(leader);
        // Not yet 2 m on from the landing: still pending.
        EXPECT_EQ(follow.m_vecLanding, c.landing) << c.what;
        EXPECT_TRUE(follow.m_bJumpPending) << c.what;
        EXPECT_EQ(Jump(follower), nullptr) << c.what;
        Move(leader, "Walk", c.walkedTo);
        follow.Update(leader);
        EXPECT_FALSE(follow.m_bJumpPending) << c.what;
        JumpObjective* jump = Jump(follower);
        ASSERT_EQ(jump != nullptr, c.repeated) << c.what;
        if (jump != nullptr) {
            EXPECT_EQ(jump->m_vecTakeOff, c.takeOff);
            EXPECT_TRUE(jump->m_bHasLandingPoint);
            // The jump aims at where the leader walked to, (0, 3.5, 1), and not at the touchdown
            // point (0, 1, 1).
            EXPECT_EQ(jump->m_vecLanding, c.walkedTo);
            // Once the follower could walk there, the jump is dropped.
            leader->SetPosition(follower->GetPosition() + CVector(0, 2, 0.2f));
            // The leader is now 2 m ahead and only 0.2 m higher.
            follow.Update(leader);
            EXPECT_EQ(Jump(follower), nullptr);
        }
    }
}

}  // namespace
