// What every catalogue condition shares: images against Create's defaults,
// the compare operators, the weighted, random and interval choices, the
// group conditions on other owners' contexts, and trees whose images are cut
// short.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/actiontree/ConditionWeightedRandom.h"
#include "engine/actiontree/registry/TrackRegistry.h"
#include "game/actiontree/conditions/ConditionFrame.h"
#include "game/actiontree/conditions/PedStateConditions.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/PropAnim.h"
#include "support/TestSupport.h"
#include "support/TreeText.h"
#include "support/WorldTestSupport.h"

namespace {

// Peds with their trees' contexts bound to them.
class Frame : public ::testing::Test {
protected:
    // The pools must stand before NewPed can make a ped, and the registries must be filled before
    // a tree's text can name a condition or Create can make one. Both are done once for the whole
    // suite.
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        EnsureRegistries();
    }
    // The fixture owns what NewPed returns, so a test must not delete those peds itself, and
    // should drop links between them before it ends.
    void TearDown() override {
        for (CPed* ped : peds_) delete ped;
        peds_.clear();
    }
    // Binds the ped in both of its companion's contexts. Most conditions here find their ped
    // through the context they are given, and answer false when it holds none.
    CPed* NewPed() {
        CPed* ped = new CPed;
        peds_.push_back(ped);
        ped->m_pPedActionTree->m_ActionContext.m_Ped = ped;
        ped->m_pPedActionTree->m_TaskContext.m_Ped = ped;
        return ped;
    }
    // A compile error is only recorded here, since ASSERT cannot be used in a function that
    // returns a value. Each caller therefore has to assert the tree before it looks inside.
    std::unique_ptr<ActionNodeBankWithCompressedData> Load(const std::string& text) {
        std::string error;
        auto tree = test_trees::CompileTreeText(text, "Frame.cat", &error);
        EXPECT_TRUE(tree) << error;
        return tree;
    }
    // Null for a path that leads nowhere. The dynamic_cast of a null is null too, so a wrong path
    // shows up in the caller's ASSERT_TRUE and not as a crash.
    static Condition* FirstCondition(ActionNode* root, const char* path) {
        ActionNode* node = ActionNode::Find(path, root);
        return node != nullptr ? node->GetCondition(0) : nullptr;
    }
    std::vector<CPed*> peds_;
};

TEST_F(Frame, LoadedImagesKeepTheirValuesAndCreateGivesTheDefaults) {
    // Each entry after the size is a type, a byte offset and a value: "f32 4 0.75" puts the float
    // 0.75 at byte 4. The values checked below differ from Create's defaults, so a field that was
    // not read from its image shows.
    auto tree = Load(
        "condition r Random size 28 f32 4 0.75 s32 8 1 s32 12 1 s32 16 1 s32 20 1 s32 24 2\n"
        "condition i Interval s32 4 7\n"
        "condition v PedVelocity size 24 f32 4 2.5 s32 8 3 s32 12 0 s32 16 1 s32 20 1\n"
        "bank Root {\n  leaf R if r\n  leaf I if i\n  leaf V if v\n}\n");
    ASSERT_TRUE(tree);
    auto* random = dynamic_cast<ConditionRandom*>(FirstCondition(tree.get(), "./R"));
    auto* interval = dynamic_cast<ConditionInterval*>(FirstCondition(tree.get(), "./I"));
    auto* velocity = dynamic_cast<PedVelocityCond*>(FirstCondition(tree.get(), "./V"));
    ASSERT_TRUE(random && interval && velocity);
    EXPECT_FLOAT_EQ(random->m_fValue, 0.75f);
    EXPECT_EQ(random->m_Operator, 1);
    // The three flags are stored as 1 each, so one that is lost brings the sum below 3.
    EXPECT_EQ(random->m_bFailInController + random->m_bDrawSlot + random->m_bTestSlot, 3);
    EXPECT_EQ(random->m_Slot, 2);
    EXPECT_EQ(interval->m_Interval, 7);
    EXPECT_FLOAT_EQ(velocity->m_fValue, 2.5f);
    EXPECT_EQ(velocity->m_bMeasure, 0);
    EXPECT_EQ(velocity->m_bForward, 1);

    // The caller owns what Create returns. Each reset below deletes the object before it, so a
    // pointer cast from it, such as made, must not be used after that.
    std::unique_ptr<TrackOrCondition> fresh(Condition::m_ConditionRegistry.Create(ActionTreeName("Random")));
    auto* made = dynamic_cast<ConditionRandom*>(fresh.get());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_fValue, 0.0f);
    EXPECT_EQ(made->m_Operator, Conditional::LessEqual);
    EXPECT_EQ(made->m_bFailInController + made->m_bDrawSlot + made->m_bTestSlot + made->m_Slot, 0);
    fresh.reset(Condition::m_ConditionRegistry.Create(ActionTreeName("Interval")));
    EXPECT_EQ(dynamic_cast<ConditionInterval*>(fresh.get())->m_Interval, 32);
    fresh.reset(Condition::m_ConditionRegistry.Create(ActionTreeName("PedVelocity")));
    auto* speed = dynamic_cast<PedVelocityCond*>(fresh.get());
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->m_fValue, 0.5f);
    EXPECT_EQ(speed->m_Operator, Conditional::GreaterEqual);
    EXPECT_EQ(speed->m_bMeasure, 1);
    fresh.reset(Condition::m_ConditionRegistry.Create(ActionTreeName("TargetConditionGroup")));
    EXPECT_EQ(dynamic_cast<ConditionTargetConditionGroup*>(fresh.get())->m_bUseGrappleTarget, 0);
}

TEST_F(Frame, FloatOperatorsHoldWithinTheTolerance) {
    struct Case {
        float value, stored;
        int op;
        bool expected;
    };
    // Operators run from 0 to 5 as ==, !=, <, >, <=, >=. A difference of 0.000005 still counts as
    // equal and one of 0.00002 does not. So 1.000001 <= 1 holds through the tolerance, while
    // 1.00002 <= 1 fails. Operators 6 and -1 answer false even for equal values.
    const Case cases[] = {
        {1.000005f, 1.0f, 0, true},  {1.00002f, 1.0f, 0, false}, {1.00002f, 1.0f, 1, true},
        {0.999999f, 1.0f, 4, true},  {1.000001f, 1.0f, 4, true}, {1.00002f, 1.0f, 4, false},
        {1.000001f, 1.0f, 2, false}, {0.999999f, 1.0f, 5, true}, {1.0f, 1.0f, 6, false},
        {1.0f, 1.0f, -1, false},     {0.0f, 1.0f, 2, true},      {2.0f, 1.0f, 3, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Conditional::CompareFloat(c.value, c.stored, c.op), c.expected)
            << c.value << " op " << c.op << " " << c.stored;
    EXPECT_FALSE(Conditional::CompareInt(1, 1, 6));
    EXPECT_TRUE(Conditional::CompareInt(1, 1, 4));
}

TEST_F(Frame, WeightedChildrenOfALoadedTreeSplitTheRange) {
    auto tree = Load(
        "condition light WeightedRandom size 20 f32 4 1\n"
        "condition heavy WeightedRandom size 20 f32 4 3\n"
        "condition solo WeightedRandom size 20 f32 4 0.4\n"
        "bank Root {\n  bank Pair {\n    leaf A if light\n    leaf B if heavy\n  }\n"
        "  bank One {\n    leaf S if solo\n  }\n}\n");
    ASSERT_TRUE(tree);
    auto* light = dynamic_cast<ConditionWeightedRandom*>(FirstCondition(tree.get(), "./Pair/A"));
    auto* heavy = dynamic_cast<ConditionWeightedRandom*>(FirstCondition(tree.get(), "./Pair/B"));
    auto* solo = dynamic_cast<ConditionWeightedRandom*>(FirstCondition(tree.get(), "./One/S"));
    ASSERT_TRUE(light && heavy && solo);
    // The images give only the weights, 1 and 3. Each threshold is the running sum over the total:
    // 1 / 4 = 0.25 for A and (1 + 3) / 4 = 1 for B.
    EXPECT_FLOAT_EQ(light->m_fThreshold, 0.25f);
    EXPECT_FLOAT_EQ(heavy->m_fThreshold, 1.0f);
    // A single child divides by 1: its threshold is its weight.
    EXPECT_FLOAT_EQ(solo->m_fThreshold, 0.4f);

    ActionContext context;
    // 0.3 is above A's 0.25, so A fails and B, which reaches up to 1, is taken.
    context.m_fWeightedRandom = 0.3f;
    ActionNode* pair = ActionNode::Find("./Pair", tree.get());
    EXPECT_EQ(pair->Match(&context), ActionNode::Find("./Pair/B", tree.get()));
    // Matching the bank replaces the context's value, so the value has to be set again before the
    // next match.
    EXPECT_NE(context.m_fWeightedRandom, 0.3f);
    // A value right at the threshold still belongs to the child: 0.25 picks A.
    context.m_fWeightedRandom = 0.25f;
    EXPECT_EQ(pair->Match(&context), ActionNode::Find("./Pair/A", tree.get()));
}

// Thresholds a tree stores are read as stored, even where they do not
// follow the weights.
TEST_F(Frame, StoredThresholdsAreReadAsStored) {
    auto tree = Load(
        "condition light WeightedRandom size 20 f32 4 1 f32 8 0.5\n"
        "condition heavy WeightedRandom size 20 f32 4 3 f32 8 1.0\n"
        "bank Root {\n  bank Pair {\n    leaf A if light\n    leaf B if heavy\n  }\n}\n");
    ASSERT_TRUE(tree);
    auto* light = dynamic_cast<ConditionWeightedRandom*>(FirstCondition(tree.get(), "./Pair/A"));
    ASSERT_TRUE(light);
    // The weights 1 and 3 would give 0.25 here, so 0.5 can only be the stored value.
    EXPECT_FLOAT_EQ(light->m_fThreshold, 0.5f);
    ActionContext context;
    // 0.4 lies between the two candidates: A is taken with the stored 0.5, where 0.25 would have
    // passed the choice on to B.
    context.m_fWeightedRandom = 0.4f;
    EXPECT_EQ(ActionNode::Find("./Pair", tree.get())->Match(&context), ActionNode::Find("./Pair/A", tree.get()));
}

TEST_F(Frame, AnImageCutShortRefusesTheTreeByName) {
    std::string error;
    // Health is 12 bytes; this image stops after its value.
    auto tree = test_trees::CompileTreeText(
        "condition hurt Health f32 4 50\ncondition next Interval s32 4 2\n"
        "bank Root {\n  leaf A if hurt next\n}\n",
        "Clipped.cat", &error);
    EXPECT_FALSE(tree);
    // The message has to name both the tree and the condition, so that whoever reads it can find
    // the short image.
    EXPECT_NE(error.find("Clipped.cat"), std::string::npos) << error;
    EXPECT_NE(error.find("Health"), std::string::npos) << error;
    // The last image is bounded by what follows it too, here the node names.
    tree = test_trees::CompileTreeText(
        "condition r Random f32 4 0.5\nbank RootWithAFairlyLongName {\n  leaf AnotherQuiteLongNodeName if r\n}\n",
        "Tail.cat", &error);
    // Random's full image takes 28 bytes, as in the first test. Without the bound, its later
    // fields would be filled from the bytes of the names.
    EXPECT_FALSE(tree);
    EXPECT_NE(error.find("Random"), std::string::npos) << error;
    // Whole images load.
    tree = test_trees::CompileTreeText("condition hurt Health size 12 f32 4 50\nbank Root {\n  leaf A if hurt\n}\n",
                                       "Whole.cat", &error);
    EXPECT_TRUE(tree) << error;
}

TEST_F(Frame, RandomReadsThePedsValueOrASlotAndRefusesStraySlots) {
    CPed* ped = NewPed();
    ActionContext* context = ped->GetContext();
    ConditionRandom random;
    // Reset leaves the operator at <=, so with the value 0.5 below, a phase of 0.4 holds and 0.6
    // fails.
    random.Reset();
    random.m_fValue = 0.5f;
    ped->m_fRandomPhase = 0.4f;
    EXPECT_TRUE(random.Match(context));
    ped->m_fRandomPhase = 0.6f;
    EXPECT_FALSE(random.Match(context));
    ActionContext bare;
    EXPECT_FALSE(random.Match(&bare));  // no ped, no value of its own

    // With the slot test on, the value comes from the context's own slots, so a context without a
    // ped can hold: 0.1 <= 0.5.
    random.m_bTestSlot = 1;
    random.m_Slot = 2;
    bare.m_RandomSlots[2] = 0.1f;
    EXPECT_TRUE(random.Match(&bare));
    random.m_bDrawSlot = 1;
    // 2.0 stands for a value no draw should leave behind, so anything below 1.5 afterwards shows
    // that the slot was written.
    bare.m_RandomSlots[2] = 2.0f;
    random.Match(&bare);
    EXPECT_LT(bare.m_RandomSlots[2], 1.5f);  // drawn anew before the test
    // Slot 2 worked above, so 3 is the first one past the end. Drawing is still switched on, so
    // the slot must be refused before the draw as well as before the test.
    for (int slot : {-1, 3, 1000}) {
        random.m_Slot = slot;
        EXPECT_FALSE(random.Match(&bare)) << slot;
    }
}

TEST_F(Frame, IntervalsStaggerPerPedAndBelowTwoAlwaysHold) {
    CPed* ped = NewPed();
    ConditionInterval interval;
    ActionContext bare;
    // Intervals of 1 and less hold on whatever frame it is, with or without a ped.
    for (int n : {-3, 0, 1}) {
        interval.m_Interval = n;
        EXPECT_TRUE(interval.Match(ped->GetContext())) << n;
        EXPECT_TRUE(interval.Match(&bare)) << n;
    }
    interval.m_Interval = 4;
    // The frame counter is shared by the whole program, so it is put back at the end for the tests
    // that follow.
    const uint32_t saved = CTimer::m_FrameCounter;
    // Without a ped there is no stagger and the frame number alone decides: 8 is a multiple of 4,
    // 9 is not.
    CTimer::m_FrameCounter = 8;
    EXPECT_TRUE(interval.Match(&bare));
    CTimer::m_FrameCounter = 9;
    EXPECT_FALSE(interval.Match(&bare));
    int held = 0;
    for (uint32_t f = 0; f < 64; ++f) {
        CTimer::m_FrameCounter = f;
        held += interval.Match(ped->GetContext()) ? 1 : 0;
        EXPECT_EQ(interval.Match(ped->GetContext()), ped->CheckInterval(4));
    }
    // One frame in four holds whatever the ped's own offset is, so 64 frames give 64 / 4 = 16.
    EXPECT_EQ(held, 16);
    CTimer::m_FrameCounter = saved;
}

TEST_F(Frame, PedGroupHoldsInAPropsContextWithoutAskingItsGroup) {
    // The probe answers false, so a true result for the prop cannot have come from the group.
    ProbeCondition probe(false);
    ConditionGroup group;
    group.AddCondition(&probe);
    ConditionPedConditionGroup condition;
    condition.m_pGroup = &group;
    CPropAnim prop;
    ActionContext propContext;
    propContext.m_PropAnim = &prop;
    EXPECT_TRUE(condition.Match(&propContext));
    EXPECT_EQ(probe.m_Calls, 0);
    ActionContext nobody;
    EXPECT_FALSE(condition.Match(&nobody));
    CPed* ped = NewPed();
    EXPECT_FALSE(condition.Match(ped->GetContext()));  // the probe answers
    // One call in all: neither the prop's context nor the empty one reached the probe.
    EXPECT_EQ(probe.m_Calls, 1);
    propContext.m_PropAnim = nullptr;
}

TEST_F(Frame, TargetGroupAsksAPedTargetOnlyWithNoNodeUnderTest) {
    ProbeCondition probe(true);
    ConditionGroup group;
    group.AddCondition(&probe);
    ConditionTargetConditionGroup condition;
    condition.Reset();
    condition.m_pGroup = &group;
    CPed* me = NewPed();
    CPed* foe = NewPed();
    CPed* partner = NewPed();

    // A vehicle as the target has no context to ask.
    CVehicle* van = new CAutomobile();
    me->m_PedTarget.SetTarget(van);
    EXPECT_FALSE(condition.Match(me->GetContext()));
    EXPECT_EQ(probe.m_Calls, 0);
    // The target is let go before the van is deleted, so the ped is not left aiming at a dead
    // vehicle.
    me->m_PedTarget.SetTarget(nullptr);
    delete van;

    me->m_PedTarget.SetTarget(foe);
    ActionNode node;
    // A node is planted in the foe's context to show that the match sets it to null there and does
    // not put it back afterwards.
    foe->GetContext()->m_pNodeUnderTest = &node;
    EXPECT_TRUE(condition.Match(me->GetContext()));
    EXPECT_EQ(foe->GetContext()->m_pNodeUnderTest, nullptr);

    // With the grapple flag the grapple partner's context answers.
    me->m_pGrappleTarget = partner;
    condition.m_bUseGrappleTarget = 1;
    // The foe is still the ped's target here. The turned answer and the node cleared in the
    // partner's context show that the flag sends the question to the partner instead.
    probe.m_bAnswer = false;
    partner->m_pPedActionTree->m_ActionContext.m_pNodeUnderTest = &node;
    EXPECT_FALSE(condition.Match(me->GetContext()));
    EXPECT_EQ(partner->GetContext()->m_pNodeUnderTest, nullptr);
    me->m_pGrappleTarget = nullptr;
    me->m_PedTarget.SetTarget(nullptr);
    // The flag is still set, but partner, target and group are all gone, and the answer is false.
    condition.m_pGroup = nullptr;
    EXPECT_FALSE(condition.Match(me->GetContext()));
}

TEST_F(Frame, GroupsFindTheirOtherOwner) {
    ProbeCondition probe(true);
    ConditionGroup group;
    group.AddCondition(&probe);
    CPed* me = NewPed();
    CPed* other = NewPed();
    ConditionFocusConditionGroup focus;
    ConditionAllyFollowerConditionGroup follower;
    ConditionAllyLeaderConditionGroup leader;
    ConditionAttackerConditionGroup attacker;
    ConditionAIConditionGroup ai;
    Condition* all[] = {&focus, &follower, &leader, &attacker, &ai};
    // The group pointer sits in the common base, and the casts give the list one element type,
    // which the loop needs to deduce it.
    for (ConditionConditionGroup* c : {static_cast<ConditionConditionGroup*>(&focus),
                                       static_cast<ConditionConditionGroup*>(&follower),
                                       static_cast<ConditionConditionGroup*>(&leader),
                                       static_cast<ConditionConditionGroup*>(&attacker),
                                       static_cast<ConditionConditionGroup*>(&ai)})
        c->m_pGroup = &group;
    // Nobody yet (the task context is always there).
    for (Condition* c : all) EXPECT_EQ(c->Match(me->GetContext()), c == &ai);
    // Each of these four links serves one of the conditions; the AI one needs none, as it asks the
    // ped's own task context.
    me->m_PedMemory.m_pFocusPed = other;
    me->m_PedAlly.m_pAllyFollower = other;
    me->m_PedAlly.m_pAllyLeader = other;
    me->GetHitRecord()->m_Hitter = other;
    // The AI condition has already asked the probe in the round above, so the calls are counted
    // from here: five conditions, one call each.
    const int before = probe.m_Calls;
    for (Condition* c : all) EXPECT_TRUE(c->Match(me->GetContext()));
    EXPECT_EQ(probe.m_Calls, before + 5);
    ActionContext bare;
    // With no ped in the context even the AI condition fails, since the task context is reached
    // through the ped.
    for (Condition* c : all) EXPECT_FALSE(c->Match(&bare));
    // The links go before TearDown deletes both peds, so neither is destroyed while the other is
    // still tied to it.
    me->m_PedMemory.m_pFocusPed = nullptr;
    me->m_PedAlly.m_pAllyFollower = nullptr;
    me->m_PedAlly.m_pAllyLeader = nullptr;
    me->GetHitRecord()->m_Hitter = nullptr;
}

TEST_F(Frame, TheGrappleThresholdIsAnEighthTurnFromVertical) {
    // An eighth of a turn is 45 degrees, and its cosine is 0.70710678.
    EXPECT_NEAR(condition_frame::s_verticalGrappleThreshold, 0.70710678f, 1e-6f);
}

}  // namespace
