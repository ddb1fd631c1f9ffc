// The node, cycle and loaded-resource conditions, compiled from text where
// their stored values matter: the shared evaluation counters of the sound
// waits, the locomotion cycle position, node cooldowns with the ped's two
// slots, the node-playing family and the stored-versus-default rule.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "game/actiontree/conditions/NodeConditions.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/actiontree/conditions/ResourceConditions.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "support/StandIns.h"
#include "support/TestSupport.h"
#include "writers/actiontree/CatText.h"

namespace {

// A tree compiled from text whose leaves carry the conditions under test.
class CondTree {
public:
    explicit CondTree(const std::string& text) {
        EnsureRegistries();
        std::vector<uint8_t> image;
        std::string error;
        EXPECT_TRUE(actc::CompileCatText(text, &image, &error)) << error;
        m_Tree.reset(CompressedActionTree::decompress(image.data(), image.size(), "Conditions.cat", &error));
        EXPECT_TRUE(m_Tree) << error;
    }
    ActionNode* Node(const char* name) { return ActionNode::Find((std::string("./") + name).c_str(), m_Tree.get()); }
    // The first condition of the leaf, as its class.
    template <class X>
    X* Cond(const char* leaf) {
        ActionNode* node = Node(leaf);
        return node != nullptr ? dynamic_cast<X*>(node->GetCondition(0)) : nullptr;
    }

    std::unique_ptr<ActionNodeBankWithCompressedData> m_Tree;
};

TEST(ResourceConditions, SoundWaitsCountEvaluationsFromZeroWhateverTheImageHolds) {
    CondTree t(R"(
condition bank IsSoundBankLoaded text 4 "audio/wii/never.sea" s32 8 77
condition music IsMusicStreamLoaded s32 4 400
condition cuts CutsceneSoundLoaded s32 4 499
bank Root {
  leaf Bank if bank
  leaf Music if music
  leaf Cuts if cuts
}
)");
    auto* bank = t.Cond<ConditionIsSoundBankLoaded>("Bank");
    auto* music = t.Cond<ConditionIsMusicStreamLoaded>("Music");
    auto* cuts = t.Cond<ConditionCutsceneSoundLoaded>("Cuts");
    ASSERT_NE(bank, nullptr);
    ASSERT_NE(music, nullptr);
    ASSERT_NE(cuts, nullptr);
    EXPECT_STREQ(bank->m_BankPath.GetString(), "audio/wii/never.sea");
    EXPECT_EQ(bank->m_nCalls, 0);
    EXPECT_EQ(music->m_nCalls, 0);
    EXPECT_EQ(cuts->m_nCalls, 0);

    // A bank that never loads: evaluations 1 to 100 wait, the 101st lets
    // the node through, and the count starts again; the count is the
    // object's, whichever ped asks.
    standins::SetSoundBanksLoaded(false);
    CPools::Initialise();
    CPed first, second;
    ActionContext a, b;
    a.m_Ped = &first;
    b.m_Ped = &second;
    std::vector<int> through;
    for (int i = 1; i <= 202; ++i)
        if (bank->Match(i % 2 ? &a : &b)) through.push_back(i);
    EXPECT_EQ(through, (std::vector<int>{101, 202}));
    standins::SetSoundBanksLoaded(true);
    EXPECT_TRUE(bank->Match(&a));

    // The streams never load here: false up to the 500th evaluation, true
    // from the 501st on, for good.
    for (auto* wait : std::vector<Condition*>{music, cuts}) {
        std::vector<int> answers;
        for (int i = 1; i <= 503; ++i)
            if (wait->Match(nullptr)) answers.push_back(i);
        EXPECT_EQ(answers, (std::vector<int>{501, 502, 503}));
    }
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(music->Match(nullptr));
}

TEST(NodeConditions, MotionCyclePositionRunsFromTheFirstMarkOverEachHalf) {
    struct Case {
        float t;
        float position;
    };
    // Marks at 0.2 s and 0.7 s of a 1 s cycle.
    const Case cases[] = {
        {0.2f, 0.0f}, {0.45f, 0.25f}, {0.7f, 0.5f}, {0.1f, 0.9f}, {0.95f, 0.75f},
        {1.2f, 0.0f},   // past the cycle
        {-0.1f, 0.0f},  // before it
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ConditionMotionCycle::CycleTime2CycleTimeNormalized(c.t, 1.0f, 0.2f, 0.7f), c.position, 1e-5f)
            << c.t;
    // A cycle without length has no position.
    EXPECT_EQ(ConditionMotionCycle::CycleTime2CycleTimeNormalized(0.0f, 0.0f, 0.0f, 0.0f), 0.0f);
    // Without a ped, or a ped without a model, there is no cycle to test.
    CPools::Initialise();
    ConditionMotionCycle cycle;
    cycle.Reset();
    CPed ped;
    ActionContext context;
    EXPECT_FALSE(cycle.Match(&context));
    context.m_Ped = &ped;
    EXPECT_FALSE(cycle.Match(&context));
}

TEST(NodeConditions, ACooldownHoldsTheNodeBackPerPedAndTwoHeldCooldownsLetItThrough) {
    CondTree t(R"(
condition cool HasNodeCooldown f32 4 2.5
bank Root {
  leaf Kick if cool
  leaf Sweep if cool
  leaf Shove if cool
}
)");
    auto* cool = t.Cond<ConditionHasNodeCooldown>("Kick");
    ASSERT_NE(cool, nullptr);
    EXPECT_EQ(cool->m_fSeconds, 2.5f);
    CPools::Initialise();
    const uint32_t saved = CTimer::m_snTimeInMilliseconds;
    CTimer::m_snTimeInMilliseconds = 10000;
    CPed ped, other;
    ActionContext mine, theirs;
    mine.m_Ped = &ped;
    theirs.m_Ped = &other;
    auto ask = [&](ActionContext& context, const char* node) {
        context.m_pNodeUnderTest = t.Node(node);
        return cool->Match(&context);
    };

    EXPECT_TRUE(ask(mine, "Kick"));    // starts 2.5 s of cooldown
    EXPECT_FALSE(ask(mine, "Kick"));   // held back for this ped
    EXPECT_TRUE(ask(theirs, "Kick"));  // not for another
    CTimer::m_snTimeInMilliseconds = 12499;
    ped.GetPedMemory()->RemoveExpiredCooldowns();
    EXPECT_FALSE(ask(mine, "Kick"));
    CTimer::m_snTimeInMilliseconds = 12500;
    ped.GetPedMemory()->RemoveExpiredCooldowns();
    EXPECT_TRUE(ask(mine, "Kick"));  // expired, and started again

    // With two cooldowns held the third node is let through but not
    // recorded, so it is let through again.
    EXPECT_TRUE(ask(mine, "Sweep"));
    EXPECT_TRUE(ask(mine, "Shove"));
    EXPECT_TRUE(ask(mine, "Shove"));
    EXPECT_FALSE(ask(mine, "Sweep"));

    // No ped or no node: false, nothing recorded.
    ActionContext none;
    none.m_pNodeUnderTest = t.Node("Kick");
    EXPECT_FALSE(cool->Match(&none));
    mine.m_pNodeUnderTest = nullptr;
    EXPECT_FALSE(cool->Match(&mine));
    CTimer::m_snTimeInMilliseconds = saved;
}

TEST(NodeConditions, PlayingConditionsAskTheirControllerAndKeepStoredValues) {
    CondTree t(R"(
condition me MePlaying name 4 "Stand" s32 8 0
condition meunder MePlaying name 4 "Root" s32 8 0
condition close ThisNodeIsPlaying f32 4 3.0
condition far ThisNodeIsPlaying f32 4 12.0
condition notclose ThisNodeIsNotPlaying f32 4 3.0
bank Root {
  leaf Stand if me
  leaf Under if meunder
  leaf Close if close
  leaf Far if far
  leaf NotClose if notclose
}
)");
    auto* me = t.Cond<ConditionMePlaying>("Stand");
    auto* under = t.Cond<ConditionMePlaying>("Under");
    ASSERT_NE(me, nullptr);
    ASSERT_NE(under, nullptr);
    // Stored 0 stays 0, not the default 1.
    EXPECT_EQ(me->m_bWithDescendants, 0);
    EXPECT_EQ(me->m_Node, ActionTreeName("Stand"));
    EXPECT_EQ(under->m_bWithDescendants, 0);
    // Made fresh, the defaults.
    std::unique_ptr<TrackOrCondition> fresh(Condition::m_ConditionRegistry.Create(ActionTreeName("MePlaying")));
    auto* made = dynamic_cast<ConditionMePlaying*>(fresh.get());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_bWithDescendants, 1);
    EXPECT_EQ(made->m_Node.m_Value, 0u);

    CPools::Initialise();
    CPed ped;
    ped.InitActionTree();
    ActionContext* context = ped.GetContext();
    ASSERT_NE(context, nullptr);
    EXPECT_FALSE(me->Match(context));  // plays nothing
    ped.GetActionController()->Play(t.Node("Stand"));
    EXPECT_TRUE(me->Match(context));
    EXPECT_FALSE(under->Match(context));  // the bank above, without descendants
    under->m_bWithDescendants = 1;
    EXPECT_TRUE(under->Match(context));
    ActionContext none;
    EXPECT_FALSE(me->Match(&none));

    // Neighbours of the same type within the radius on the ground plane.
    auto* close = t.Cond<ConditionThisNodeIsPlaying>("Close");
    auto* far = t.Cond<ConditionThisNodeIsPlaying>("Far");
    auto* notClose = t.Cond<ConditionThisNodeIsNotPlaying>("NotClose");
    ASSERT_NE(close, nullptr);
    ASSERT_NE(far, nullptr);
    ASSERT_NE(notClose, nullptr);
    EXPECT_EQ(far->m_fRadius, 12.0f);
    ped.GetActionController()->Stop();
    CPed* asker = new CPed;
    CPed* neighbour = new CPed;
    ASSERT_NE(asker, nullptr);
    ASSERT_NE(neighbour, nullptr);
    asker->InitActionTree();
    neighbour->InitActionTree();
    asker->SetPosition(CVector(0.0f, 0.0f, 10.0f));
    neighbour->SetPosition(CVector(2.0f, 0.0f, 0.0f));  // 2 m away, 10 m below
    ActionContext* askerContext = asker->GetContext();
    askerContext->m_pNodeUnderTest = t.Node("Close");
    EXPECT_FALSE(close->Match(askerContext));
    EXPECT_TRUE(notClose->Match(askerContext));
    neighbour->GetActionController()->Play(t.Node("Close"));
    EXPECT_TRUE(close->Match(askerContext));
    EXPECT_FALSE(notClose->Match(askerContext));
    neighbour->SetPosition(CVector(5.0f, 0.0f, 0.0f));
    EXPECT_FALSE(close->Match(askerContext));
    EXPECT_TRUE(far->Match(askerContext));
    neighbour->m_nPedType = asker->m_nPedType + 1;  // another type never counts
    EXPECT_FALSE(far->Match(askerContext));
    neighbour->GetActionController()->Stop();
    asker->DeInitActionTree();
    neighbour->DeInitActionTree();
    delete neighbour;
    delete asker;
    ped.DeInitActionTree();
}

}  // namespace

namespace {

TEST(NodeConditions, TreeQueriesAndConversationWords) {
    CondTree t(R"(
condition under OpeningBranchChildHasChild name 4 "Fight" name 8 "Kick"
condition holds HasActionNode name 4 "Kick"
bank Root {
  bank Fight {
    leaf Punch
    leaf Kick if under
  }
  bank Dodge {
    leaf Block if holds
  }
}
)");
    auto* under = t.Cond<ConditionOpeningBranchChildHasChild>("Fight/Kick");
    auto* holds = t.Cond<ConditionHasActionNode>("Dodge/Block");
    ASSERT_NE(under, nullptr);
    ASSERT_NE(holds, nullptr);
    CPools::Initialise();
    CPed ped;
    ped.InitActionTree();
    ActionContext* context = ped.GetContext();
    ASSERT_NE(context, nullptr);
    EXPECT_FALSE(under->Match(context));  // no opening branch
    EXPECT_FALSE(holds->Match(context));  // no tree
    context->SetOpeningBranchRoot(t.m_Tree.get());
    ped.m_pPedActionTree->m_pActionRoot = t.m_Tree.get();
    struct Case {
        const char* child;
        const char* grandchild;
        bool holds;
    };
    const Case cases[] = {
        {"Fight", "Kick", true}, {"Fight", "Block", false}, {"Dodge", "Block", true}, {"Stand", "Kick", false},
        {"Fight", nullptr, false},  // a zero name never holds
    };
    for (const Case& c : cases) {
        under->m_Child = ActionTreeName(c.child);
        under->m_Grandchild = c.grandchild ? ActionTreeName(c.grandchild) : ActionTreeName();
        EXPECT_EQ(under->Match(context), c.holds) << c.child;
    }
    EXPECT_TRUE(holds->Match(context));
    holds->m_Node = ActionTreeName("Cartwheel");
    EXPECT_FALSE(holds->Match(context));
    holds->m_Node = ActionTreeName();
    EXPECT_FALSE(holds->Match(context));

    // The conversation words, mood 2 and status 0 while nothing set them.
    ConditionPedConversationMood mood;
    ConditionPedConversationStatus status;
    mood.Reset();
    status.Reset();
    EXPECT_TRUE(mood.Match(context));
    EXPECT_TRUE(status.Match(context));
    ped.m_nConversationMood = 0;
    EXPECT_FALSE(mood.Match(context));
    ActionContext none;
    EXPECT_FALSE(status.Match(&none));

    // A node waits for its play time to pass the hit value.
    ConditionActionNodePlayTimePast past;
    EXPECT_FALSE(past.Match(&none));
    ASSERT_NE(context->m_pHitRecord, nullptr);
    context->m_pHitRecord->m_fHitValue = 0.5f;
    ped.GetActionController()->m_fNodeTime = 0.25f;
    EXPECT_FALSE(past.Match(context));
    ped.GetActionController()->m_fNodeTime = 0.5f;
    EXPECT_TRUE(past.Match(context));
    ped.m_pPedActionTree->m_pActionRoot = nullptr;
    context->SetOpeningBranchRoot(nullptr);
    ped.DeInitActionTree();
}

}  // namespace

namespace {

TEST(ResourceConditions, ALoadedAnimationGroupIsReferencedForThePedOnce) {
    CPools::Initialise();
    AM_Hierarchy h;
    h.m_bOwnsArrays = true;
    h.m_pGroups = new AM_AnimGroup[2];
    h.m_numGroups = 2;
    std::snprintf(h.m_pGroups[0].m_szName, sizeof(h.m_pGroups[0].m_szName), "%s", "SKETCH_WAVES");
    h.m_pGroups[0].m_nFlags = AM_AnimGroup::kLoaded;
    std::snprintf(h.m_pGroups[1].m_szName, sizeof(h.m_pGroups[1].m_szName), "%s", "SKETCH_HOPS");
    AM_Model model;
    model.m_pHierarchy = &h;
    AM_RenObj body;
    body.m_pModel = &model;
    CPed* ped = new CPed();
    ped->m_pAnimInstance = &body;
    ActionContext context;
    context.m_Ped = ped;

    ConditionAnimationGroupLoaded loaded;
    loaded.Reset();
    EXPECT_FALSE(loaded.Match(&context));  // no name
    loaded.m_GroupName.SetString("sketch_waves");
    EXPECT_TRUE(loaded.Match(&context));
    EXPECT_TRUE(loaded.Match(&context));
    int held = 0;
    for (const CPed::AnimGroupRef& ref : ped->m_aAnimGroupRefs) held += ref.group == 0 ? 1 : 0;
    EXPECT_EQ(held, 1);
    EXPECT_EQ(h.m_pGroups[0].m_nRefCount, 1);

    // Not loaded and not to be requested; not in the hierarchy at all.
    loaded.m_GroupName.SetString("SKETCH_HOPS");
    loaded.m_bRequest = 0;
    EXPECT_FALSE(loaded.Match(&context));
    loaded.m_GroupName.SetString("SKETCH_SPINS");
    loaded.m_bRequest = 1;
    EXPECT_FALSE(loaded.Match(&context));
    ActionContext none;
    EXPECT_FALSE(loaded.Match(&none));

    for (CPed::AnimGroupRef& ref : ped->m_aAnimGroupRefs) ref.group = -1;
    ped->m_pAnimInstance = nullptr;
    delete ped;
    model.m_pHierarchy = nullptr;
}

}  // namespace
