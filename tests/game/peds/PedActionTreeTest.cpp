// The ped's action-tree companion: which trees a ped takes, the order they
// run in each frame, the three controllers and the motion intention.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Maths.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "support/ServiceDoubles.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "game/world/TempColModels.h"
#include "support/TestSupport.h"
#include "support/WorldTestSupport.h"
#include "writers/actiontree/CatText.h"

namespace {

// A model id used for this suite's peds. The model table outlives a single test, so SetUp
// registers the id only when it is not there yet.
constexpr int kWalker = 9611;

// Compiles small trees from text and hangs them under the global root, so that peds find them by
// path as they would find loaded ones. Trees and peds are made anew for each test; the pools, the
// world and the model table are shared by the suite.
class PedActionTrees : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        CModelInfo::Initialise();
    }
    // Initialising the table once more keeps this suite's walker from being found by suites that
    // run later.
    static void TearDownTestSuite() { CModelInfo::Initialise(); }
    void SetUp() override {
        EnsureRegistries();
        // A model's trees, a script's tree, and the faces.
        Hang("bank Stride {\n leaf Amble play keep\n leaf Lunge play keep\n}\n");
        // The order of the leaves counts: a controller that starts a tree plays the first one that
        // can play, so Sweep comes before Dust and Amble before Lunge.
        Hang("bank Chores {\n leaf Sweep play keep\n leaf Dust play keep\n}\n");
        Hang("bank Errand {\n leaf Fetch play keep\n}\n");
        Hang("bank NPCFacial {\n leaf Blink play keep\n}\n");
        Hang("bank PlayerFacial {\n leaf Wink play keep\n}\n");
        // The NPC face tree is a static pointer. It is saved and pointed at this test's own tree,
        // whose nodes die with the fixture, so TearDown has to put the old value back.
        facial_ = ActionContext::m_NPCFacialTree;
        ActionContext::m_NPCFacialTree = ActionNode::Find("/Global/NPCFacial", nullptr);
        if (CModelInfo::GetModelInfo(kWalker) == nullptr) CModelInfo::AddPedModel(kWalker, "walker9611", false);
        CPedModelInfo* info = CModelInfo::GetPedModelInfo(kWalker);
        // The trees already hang under the root, so the node is found by its path although no such
        // file exists here.
        info->LoadActionTree("/Global/Stride", "Act/Stride.act");
        info->LoadTaskTree("/Global/Chores", "Act/Chores.act");
    }
    void TearDown() override {
        // Peds go before the trees, because their controllers point at nodes owned by trees_,
        // which is destroyed only after TearDown.
        for (CPed* p : peds_) delete p;
        peds_.clear();
        ActionContext::m_NPCFacialTree = facial_;
        CPed::gGlobalAISleep = false;
    }
    // Turns text into a compressed image, unpacks that into nodes and links them under the root.
    // The keep track is put in front of every text, so a leaf can use it without declaring it. A
    // failed assertion ends this helper, not the calling test.
    void Hang(const std::string& text) {
        std::vector<uint8_t> image;
        std::string error;
        // Every leaf stays until something else plays.
        ASSERT_TRUE(actc::CompileCatText("track keep Print s32 8 1\n" + text, &image, &error)) << error;
        trees_.emplace_back(CompressedActionTree::decompress(image.data(), image.size(), "Ped.cat", &error));
        ASSERT_TRUE(trees_.back()) << error;
        // The link is made from both ends, child list and parent pointer, so that walking works in
        // either direction. The root gets a plain pointer; trees_ remains the owner.
        root_.root()->AddChildActionNode(trees_.back().get());
        trees_.back()->SetParent(root_.root());
    }
    // The ped belongs to peds_, so a test must not delete it. The default type 4 gets the NPC face
    // and type 13 the player's. A test that changes what the trees depend on has to call
    // InitActionTree again.
    CPed* Walker(int pedType = 4) {
        CPed* ped = new CPed(static_cast<unsigned>(kWalker), 1);
        peds_.push_back(ped);
        ped->m_nPedType = pedType;
        ped->InitActionTree();  // again, now with its type known
        return ped;
    }
    static ActionNode* Node(const char* path) { return ActionNode::Find(path, nullptr); }
    // A missing controller and an idle one both give null, so a null result does not say which of
    // the two it was.
    static ActionNode* Current(ActionController* c) { return c != nullptr ? c->GetCurrentNode() : nullptr; }

    RootScope root_;
    std::vector<std::unique_ptr<ActionNodeBankWithCompressedData>> trees_;
    std::vector<CPed*> peds_;
    ActionNode* facial_ = nullptr;
};

TEST_F(PedActionTrees, TreesComeFromTheModelUnlessAScriptNamesThem) {
    CPed* ped = Walker();
    ASSERT_NE(ped->m_pPedActionTree, nullptr);
    EXPECT_EQ(ped->GetActionTreeRoot(), Node("/Global/Stride"));
    EXPECT_EQ(ped->GetTaskTreeRoot(), Node("/Global/Chores"));
    EXPECT_EQ(ped->m_pPedActionTree->m_pFacialRoot, Node("/Global/NPCFacial"));
    EXPECT_EQ(ped->GetContext()->m_Ped, ped);
    EXPECT_EQ(ped->GetTaskController()->GetContext(), &ped->m_pPedActionTree->m_TaskContext);

    // A script's tree holds across a new set-up until cleared.
    ped->SetTaskTree("/Global/Errand", "Act/Errand.act");
    EXPECT_EQ(ped->GetTaskTreeRoot(), Node("/Global/Errand"));
    ped->InitActionTree();
    EXPECT_EQ(ped->GetTaskTreeRoot(), Node("/Global/Errand"));
    // Clearing drops the script's name; the set-up that follows then falls back to the model's
    // task tree.
    ped->ClearActionTree();
    ped->InitActionTree();
    EXPECT_EQ(ped->GetTaskTreeRoot(), Node("/Global/Chores"));

    // An action tree named without a file is looked up, never loaded.
    ped->SetActionTree("/Global/Errand", nullptr);
    EXPECT_EQ(ped->GetActionTreeRoot(), Node("/Global/Stride"));
    ped->SetActionTree("/Global/Errand", "Act/Errand.act");
    EXPECT_EQ(ped->GetActionTreeRoot(), Node("/Global/Errand"));
    // Unlike the task tree above, the action tree returns to the model's at once, without another
    // set-up, and the script's name is emptied.
    ped->ResetActionTree();
    EXPECT_EQ(ped->GetActionTreeRoot(), Node("/Global/Stride"));
    EXPECT_STREQ(ped->m_pPedActionTree->GetActionTreeName(), "");

    // A name too long for its slot is cut, not run past.
    const std::string longName(100, 'q');
    ped->SetTaskTree(longName.c_str(), "Act/Errand.act");
    // 63 characters and the ending zero fill 64 bytes. The cut name matches no node, so the root
    // becomes null and the earlier tree is not kept.
    EXPECT_EQ(std::string(ped->m_pPedActionTree->GetTaskTreeName()).size(), 63u);
    EXPECT_EQ(ped->GetTaskTreeRoot(), nullptr);
}

TEST_F(PedActionTrees, FacesByKindOfPed) {
    EXPECT_EQ(Walker(13)->m_pPedActionTree->m_pFacialRoot, Node("/Global/PlayerFacial"));
    CPed* rat = Walker();
    rat->m_bIsRat = true;
    // The walker already had the NPC face from its first set-up, so this also shows that a new
    // set-up removes a face that no longer applies.
    rat->InitActionTree();
    EXPECT_EQ(rat->m_pPedActionTree->m_pFacialRoot, nullptr);
}

TEST_F(PedActionTrees, UpdateStartsEachTreeAndTheFaceOnlyNearTheCamera) {
    CPed* ped = Walker();
    ped->SetPosition(CVector(2, 0, 0));
    // One update is enough to start the task, action and face controllers, each on the first leaf
    // of its tree.
    ped->m_pPedActionTree->Update(0.1f);
    EXPECT_EQ(Current(ped->GetTaskController()), Node("/Global/Chores/Sweep"));
    EXPECT_EQ(Current(ped->GetActionController()), Node("/Global/Stride/Amble"));
    EXPECT_EQ(Current(ped->GetFacialController()), Node("/Global/NPCFacial/Blink"));

    // Beyond 8 from the camera the face stops; an unseen ped has none.
    ped->SetPosition(CVector(8.5f, 0, 0));
    ped->m_pPedActionTree->Update(0.1f);
    EXPECT_EQ(Current(ped->GetFacialController()), nullptr);
    EXPECT_FALSE(ped->m_pPedActionTree->CalcFacialActive());
    // The camera counts as standing at the origin, so 7.9 and 8.5 lie just on either side of the
    // limit of 8. The decision is asked for directly here, without an update.
    ped->SetPosition(CVector(7.9f, 0, 0));
    EXPECT_TRUE(ped->m_pPedActionTree->CalcFacialActive());
    ped->m_flags.Set(EF_VISIBLE, false);
    EXPECT_FALSE(ped->m_pPedActionTree->CalcFacialActive());
}

TEST_F(PedActionTrees, ADeadPedsTasksStopAndASleepingPedsWait) {
    CPed* ped = Walker();
    CPedActionTree* tree = ped->m_pPedActionTree;
    tree->Update(0.1f);
    ActionController* task = ped->GetTaskController();
    ASSERT_NE(Current(task), nullptr);
    // The node's time is kept for comparison: a sleeping ped must hold its task at this very
    // moment, neither advancing nor restarting it.
    const float time = task->m_fNodeTime;

    ped->m_PedFlags.Set(kPedFlagAsleep, true);
    // A one-shot request made during sleep is gone after the update, so it is not saved up for
    // when the ped wakes.
    tree->SetActionRequest(ActionIntention::JUMP, ActionIntention::ActionRequestState::ONE_SHOT, 0.0f);
    tree->Update(0.1f);
    EXPECT_EQ(Current(task), Node("/Global/Chores/Sweep")) << "kept";
    EXPECT_FLOAT_EQ(task->m_fNodeTime, time) << "not advanced";
    EXPECT_FALSE(tree->IsActionRequested(ActionIntention::JUMP));
    ped->m_PedFlags.Set(kPedFlagAsleep, false);
    // The ped's own flag is cleared first, which shows that the global switch is enough by itself.
    CPed::gGlobalAISleep = true;
    tree->Update(0.1f);
    EXPECT_FLOAT_EQ(task->m_fNodeTime, time);
    CPed::gGlobalAISleep = false;

    ped->m_bIsDead = true;
    tree->Update(0.1f);
    EXPECT_EQ(Current(task), nullptr);
    // The first update after death stops the task. A second is needed because an idle controller
    // would normally be started again at this point.
    tree->Update(0.1f);
    EXPECT_EQ(Current(task), nullptr) << "a dead ped's task tree does not start again";
    EXPECT_NE(Current(ped->GetActionController()), nullptr) << "its body still acts";
}

TEST_F(PedActionTrees, NodesPlayByNameAndUnknownNamesChangeNothing) {
    CPed* ped = Walker();
    // Lunge is the second leaf, so finding it current cannot be the result of an ordinary start,
    // which would give Amble.
    EXPECT_TRUE(ped->SetActionNode("/Global/Stride/Lunge", nullptr));
    EXPECT_EQ(Current(ped->GetActionController()), Node("/Global/Stride/Lunge"));
    EXPECT_FALSE(ped->SetActionNode("/Global/Stride/Vault", nullptr));
    EXPECT_FALSE(ped->SetActionNode(nullptr, nullptr));
    EXPECT_EQ(Current(ped->GetActionController()), Node("/Global/Stride/Lunge"));
    EXPECT_TRUE(ped->SetTaskNode("/Global/Chores/Dust", nullptr));
    EXPECT_EQ(Current(ped->GetTaskController()), Node("/Global/Chores/Dust"));

    // The hit record's timers run with the tree.
    ped->GetHitRecord()->m_fTimeSinceHit = 0.0f;
    // The step given to the update is added to the timer, so 0 becomes 0.25, a value that a float
    // holds exactly.
    ped->m_pPedActionTree->Update(0.25f);
    EXPECT_FLOAT_EQ(ped->GetHitRecord()->m_fTimeSinceHit, 0.25f);

    ped->DeInitActionTree();
    EXPECT_EQ(Current(ped->GetActionController()), nullptr);
    EXPECT_EQ(ped->GetActionTreeRoot(), nullptr);
}

// WallLimitedSpeed is static and works from its arguments alone, so the table needs no ped or
// world. Above the threshold t, the speed is drawn towards a target that depends on how squarely
// the ped faces the wall.
TEST(PedActionTreeMotion, AWallSlowsAWalkIntoItButNotAlongIt) {
    using W = CPedActionTree::WallSurroundings;
    const CVector ahead(0, 1, 0);
    const float t = CPedActionTree::kPlayerWallSpeed;
    // With this step the factor 3 * dt is 0.3, so 30 percent of the speed above the target remains
    // after the call.
    const float dt = 0.1f;
    W wall;
    wall.hasWall = true;
    wall.wallNormal = CVector(0, -1, 0);  // straight ahead
    W along = wall;
    along.wallNormal = CVector(1, 0, 0);
    W floor = wall;
    // Both tilted normals have length 1. An upward part of 0.8 counts as floor and does not slow
    // the ped; the slope's 0.44 still counts as a wall.
    floor.wallNormal = CVector(0, -0.6f, 0.8f);  // steep enough to stand on
    W slope = wall;
    slope.wallNormal = CVector(0, -0.9f, std::sqrt(0.19f));  // a wall leaning back
    W sliding;
    // Sliding is judged without a wall contact. Touching an entity then drops the speed straight
    // to t, while a wall only eases it down.
    sliding.sliding = true;
    W slidingIntoSomething = sliding;
    slidingIntoSomething.touchedEntity = true;
    struct Case {
        const char* what;
        float speed;
        W wall;
        float expected;
    };
    const Case cases[] = {
        {"into the wall", 1.0f, wall, t + (1.0f - t) * 3.0f * dt},
        {"along the wall", 1.0f, along, 1.0f},
        {"no wall", 1.0f, W{}, 1.0f},
        {"below the threshold", 0.3f, wall, 0.3f},
        {"a floor contact", 1.0f, floor, 1.0f},
        {"into a leaning wall", 1.0f, slope, t + (1.0f - t) * 3.0f * dt},
        {"sliding free", 1.0f, sliding, 1.0f},
        {"sliding into something", 1.0f, slidingIntoSomething, t},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CPedActionTree::WallLimitedSpeed(c.speed, t, ahead, c.wall, dt), c.expected, 1e-5f) << c.what;

    // Half turned to the wall: drawn partway; a long step never exceeds 1.5.
    W half = wall;
    // This normal has length 1 and meets the heading at 60 degrees, so the ped faces the wall with
    // a strength of 0.5.
    half.wallNormal = CVector(-std::sqrt(0.75f), -0.5f, 0);
    // k runs from 0, a target of t, to 1, no slowing. Along a wall the strength is 0 and asin(1)
    // is about 1.57, so the cap at 1 is what keeps the target from rising above full speed.
    const float k = std::min(std::asin(1.0f - 0.5f / CPedActionTree::s_WallWalkAngle), 1.0f);
    const float target = t + k * (1.0f - t);
    EXPECT_NEAR(CPedActionTree::WallLimitedSpeed(1.0f, t, ahead, half, dt), target + (1.0f - target) * 0.3f, 1e-5f);
    // A step of 2 makes the factor 6, which would multiply the excess over t: with t at 0.5 the
    // result would be 0.5 + 0.9 * 6 = 5.9 without the cap.
    EXPECT_FLOAT_EQ(CPedActionTree::WallLimitedSpeed(1.4f, t, ahead, wall, 2.0f), CPedActionTree::kMaxMotionSpeed);
}

TEST_F(PedActionTrees, StationaryPedsStandStillAndTheDirectionFollowsTheHeading) {
    CPed* ped = Walker();
    ped->SetMotionSpeed(0.9f);
    ped->m_pPedActionTree->Update(0.1f);
    EXPECT_FLOAT_EQ(ped->GetMotionSpeed(), 0.9f) << "no wall";
    // The flag takes effect at the next update, which overwrites the requested 0.9 with 0.
    ped->m_pPedActionTree->m_bStationary = true;
    ped->m_pPedActionTree->Update(0.1f);
    EXPECT_FLOAT_EQ(ped->GetMotionSpeed(), 0.0f);

    ped->SetPedHeading(CMaths::HALF_PI);
    // The vector is read without an update in between, so setting the heading must refresh it at
    // once. It has to stay flat and of length 1.
    const CVector d = ped->m_pPedActionTree->m_IntentionVectors[0];
    const CVector f = ped->GetForwardVector();
    EXPECT_NEAR(d.x, f.x, 1e-5f);
    EXPECT_NEAR(d.y, f.y, 1e-5f);
    EXPECT_FLOAT_EQ(d.z, 0.0f);
    EXPECT_NEAR(d.Magnitude(), 1.0f, 1e-5f);
}

TEST_F(PedActionTrees, AFileAScriptHoldsIsNotLoadedAgain) {
    // Nothing passes this object on, so creating it is enough to make it the one that the loader
    // asks. It holds one file and counts the questions.
    struct HeldFile final : ScriptAnswersDouble {
        bool ScriptHoldsActionFile(const char* file) override {
            ++asked;
            return std::string(file) == "Act/Held.act";
        }
        int asked = 0;
    } scripts;
    const int& asked = scripts.asked;
    // The node exists under this path, so null shows that a held file ends the call before the
    // lookup.
    EXPECT_EQ(CPedActionTree::LoadActionNode("Act/Held.act", "/Global/Stride"), nullptr);
    EXPECT_EQ(asked, 1);
    // Any other file is loaded (here none exists) and the node looked up.
    EXPECT_EQ(CPedActionTree::LoadActionNode("Act/Elsewhere.act", "/Global/Stride"), Node("/Global/Stride"));
    // Without a file the answer is null even though the node could be found.
    EXPECT_EQ(CPedActionTree::LoadActionNode(nullptr, "/Global/Stride"), nullptr);
}

}  // namespace
