/*
 * Exercises props from the outside: who may hold the usage lock, which flags are taken, how damage
 * adds up to a break, and how props of one model share a streamed tree. The fixture gives one
 * model a damage record and leaves the other without, and its pause clock stands still until a
 * test moves it. Damage arrives by two routes: straight through DamageProp, or through
 * PlayHitReaction, which records a hit for the action tree to deal in a later Update. Models,
 * props and trees are joined by bare pointers, so the order of teardown matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/GlobalName.h"
#include "game/anim/AnimResources.h"
#include "game/core/AiStimuli.h"
#include "game/core/StatsSink.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PlayerPed.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/RefCounter.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/PropAnim.h"
#include "game/world/WorldQueryFixture.h"
#include "support/ServiceDoubles.h"
#include "support/StreamingRecords.h"
#include "support/TestSupport.h"
#include "support/TreeText.h"

namespace {

constexpr int kCrate = 9601, kBarrel = 9602;

// Keeps the stimuli in the order they were raised, so a test can look at the last one and compare
// counts before and after a hit.
class StimuliKept : public AiStimuliDouble {
public:
    void AddStimulus(int kind, CEntity* source, CEntity* target) override { seen.push_back({kind, source, target}); }
    struct Seen {
        int kind;
        CEntity* source;
        CEntity* target;
    };
    std::vector<Seen> seen;
};

// Packs stat and amount into one number, so stat 3 raised by 2 is kept as 302. The two can be told
// apart only while amounts stay within 0 to 99.
class StatsKept : public StatsSinkDouble {
public:
    void AddToStat(int stat, int amount) override { added.push_back(stat * 100 + amount); }
    std::vector<int> added;
};

class Props : public query_fixture::QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        GlobalNameInit();
        for (int model : {kCrate, kBarrel}) AddModel(model, MODELINFO_PANIM, query_fixture::BoxModel({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 1}));
        butes_.Reset();
        butes_.m_nClassName = GlobalName::DAMAGEABLE;
        butes_.m_nMinDamage = 5;
        butes_.m_nDamageThreshold = 30;
        butes_.m_nFadeOut = 0;
        // Only the crate gets a damage record. The barrel keeps none, which is what the threshold
        // test needs to see the values used without one.
        CModelInfo::GetPAnimModelInfo(kCrate)->m_pPropButes = &butes_;
        // A fixed start makes the gap between hits depend only on the calls to Later, not on what
        // ran before.
        CTimer::m_snTimeInMillisecondsPauseMode = 10000;
        CTimer::ms_fTimeStep = 1.0f;
    }
    void TearDown() override {
        // The model infos hold a bare pointer to a member of this fixture, so it is cleared before
        // the fixture is destroyed and the pointer would dangle.
        for (int model : {kCrate, kBarrel}) CModelInfo::GetPAnimModelInfo(model)->m_pPropButes = nullptr;
        QueryWorld::TearDown();
        // The props go before the tree they play.
        damageTree_.reset();
        root_.reset();
    }
    // The sample's damage tree, for the props that play it.
    ActionNode* DamageTree() {
        EnsureRegistries();
        root_.emplace();
        std::string error;
        damageTree_ = test_trees::CompileSampleTree("StandardDamage.txt", &error);
        // An ASSERT would not compile here, since it returns without a value. The failure is
        // reported with EXPECT and the null result is left for the caller to assert on.
        EXPECT_TRUE(damageTree_) << error;
        if (!damageTree_) return nullptr;
        // The tree is linked both ways, root to child and child to parent. This has to come before
        // Find, whose path starts at the root and leads down to the tree.
        root_->root()->AddChildActionNode(damageTree_.get());
        damageTree_->SetParent(root_->root());
        return ActionNode::Find("/Global/StandardDamage/", nullptr);
    }
    // A prop of the model whose animated object has a model to play on.
    CPropAnim* Prop(int model, const CVector& at) {
        CPropAnim* prop = Place<CPropAnim>(model, at);
        prop->m_pAnimInstance->m_pModel = &animModel_;
        return prop;
    }
    // Moves only the clock. No prop is updated, so a test that wants the tree to act must call
    // Update as well.
    void Later(uint32_t ms) { CTimer::m_snTimeInMillisecondsPauseMode += ms; }

    // Shared by pointer with the crate's model info: a change made here reaches all crates of the
    // test at once.
    PropButes butes_;
    AM_Model animModel_;

private:
    // Optional, so that only a test that calls DamageTree builds a root. Declared before the tree,
    // it would also outlive it in plain member destruction.
    std::optional<RootScope> root_;
    std::unique_ptr<ActionNodeBankWithCompressedData> damageTree_;
};

// The lock's states, as a ped walking to a prop and the player see them.
TEST_F(Props, AnAiPedReservesBeforeUsingAndThePlayerTakesDirectly) {
    CPed* walker = Place<CPed>(-1, {2, 0, 0});
    CPed* other = Place<CPed>(-1, {3, 0, 0});
    // Built by hand instead of through Place, so it has to be added to placed_ to be taken down
    // with the other entities.
    auto* player = new CPlayerPed();
    player->m_nPedType = PedTypeEnum::PLAYER1;
    placed_.push_back(player);
    CPropAnimUsageLock lock;

    EXPECT_FALSE(lock.SetState(walker, PROP_USAGE_IN_USE_BY_PED)) << "not without walking there first";
    EXPECT_FALSE(lock.SetState(walker, PROP_USAGE_IN_USE_BY_PLAYER)) << "a ped is no player";
    ASSERT_TRUE(lock.SetState(walker, PROP_USAGE_NPC_ROUTING_TO));
    EXPECT_FALSE(lock.TestSetState(other, PROP_USAGE_NPC_ROUTING_TO)) << "reserved";
    EXPECT_FALSE(lock.SetState(other, PROP_USAGE_IN_USE_BY_PED)) << "only the one who reserved it";
    EXPECT_FALSE(lock.SetState(other, PROP_USAGE_FREE)) << "only the holder frees it";
    // The player takes what a ped only reserved.
    EXPECT_TRUE(lock.TestSetState(player, PROP_USAGE_IN_USE_BY_PLAYER));
    // This succeeds only because TestSetState above merely asked: had it handed the lock to the
    // player, the walker would have lost the reservation that this step needs.
    ASSERT_TRUE(lock.SetState(walker, PROP_USAGE_IN_USE_BY_PED));
    EXPECT_TRUE(lock.IsInUseByPed());
    EXPECT_FALSE(lock.SetState(player, PROP_USAGE_IN_USE_BY_PLAYER)) << "but not what a ped uses";
    ASSERT_TRUE(lock.SetState(walker, PROP_USAGE_FREE));
    EXPECT_TRUE(lock.IsFree());
    ASSERT_TRUE(lock.SetState(player, PROP_USAGE_IN_USE_BY_PLAYER)) << "the player needs no reservation";
    EXPECT_EQ(lock.GetPed(), player);
    EXPECT_FALSE(lock.SetState(walker, PROP_USAGE_NPC_ROUTING_TO));
    EXPECT_FALSE(lock.SetState(walker, 7)) << "no such state";

    // Attach binds the user whichever way the lock answers; Release lets go.
    CPropAnim* crate = Prop(kCrate, {0, 0, 0});
    crate->Attach(walker);
    EXPECT_EQ(crate->GetUser(), walker);
    EXPECT_EQ(walker->m_PedMemory.m_pUsedProp.Get(), crate);
    EXPECT_TRUE(walker->m_PedMemory.IsModelIndexInUsedPropQueue(kCrate));
    EXPECT_EQ(crate->m_UsageLock.GetState(), PROP_USAGE_FREE) << "a ped that never reserved it";
    crate->Release(walker);
    EXPECT_EQ(crate->GetUser(), nullptr);
}

// Flags outside 0-22 are refused; the used and broken words raise their
// event only when they turn on.
TEST_F(Props, FlagIndexesBeyondTheWordsAreRefused) {
    CPropAnim* crate = Prop(kCrate, {0, 0, 0});
    // 23 is the first index past the last flag. 31 would still fit a 32-bit word, so it shows that
    // the limit is the number of flags and not the width of a word.
    for (int index : {-1, 23, 31, 1000}) {
        crate->SetPropFlag(index, true);
        EXPECT_FALSE(crate->GetPropFlag(index)) << index;
    }
    crate->SetPropFlag(22, true);
    EXPECT_TRUE(crate->GetPropFlag(22));
    // Setting the last flag must leave the others alone, and none of the refused writes above may
    // have landed on a lower one.
    for (int i = 0; i < 22; ++i) EXPECT_FALSE(crate->GetPropFlag(i)) << i;
}

// Damage at the minimum is ignored, one above counts; hits closer than the
// pause clock's spacing count once; without damage animations the first
// threshold passed breaks the prop.
TEST_F(Props, DamageCountsAboveTheMinimumAndSpacedHitsOnly) {
    // The recorders must exist before the first hit, or what it raises would go unseen.
    StimuliKept stimuli;
    StatsKept stats;
    CPed* hitter = Place<CPed>(-1, {2, 0, 0});
    CPropAnim* crate = Prop(kCrate, {0, 0, 0});
    struct Case {
        int damage;
        uint32_t after;
        int taken;
    };
    // From 10000: 5 at 10500 is only the minimum and is ignored; 6 at 11000 counts; 10 at 11100
    // comes too soon; 10 at 11201 counts and makes 16; 14 at 11701 makes 30. That equals the
    // threshold, and the prop still stands, since it breaks only when the total goes past it.
    const Case cases[] = {{5, 500, 0}, {6, 500, 6}, {10, 100, 6}, {10, 101, 16}, {14, 500, 30}};
    for (const Case& c : cases) {
        Later(c.after);
        crate->DamageProp(CVector(0, 0, 0.5f), c.damage, hitter);
        EXPECT_EQ(crate->m_nDamageTaken, c.taken) << c.damage << " after " << c.after;
        EXPECT_FALSE(crate->IsDestroyed());
    }
    EXPECT_NEAR(crate->GetHealthRatio(), 0.0f, 1e-6f) << "no stages with animations";
    Later(500);
    // The smallest hit that counts takes the total from 30 to 36, over the threshold of 30.
    crate->DamageProp(CVector(0, 0, 0.5f), 6, hitter);
    EXPECT_TRUE(crate->IsDestroyed()) << "past the threshold with no animation to play";
    EXPECT_FALSE(crate->GetFlag(EF_USES_COLLISION)) << "its collision goes";
    EXPECT_EQ(crate->m_nBreakerId, hitter->GetUniqueId());
    EXPECT_TRUE(stats.added.empty()) << "not broken by the player";
    ASSERT_FALSE(stimuli.seen.empty());
    EXPECT_EQ(stimuli.seen.back().kind, 2);
    EXPECT_EQ(stimuli.seen.back().target, crate);
    const size_t heard = stimuli.seen.size();
    Later(500);
    // Far above the minimum and well spaced, so only the broken state can be what holds this hit
    // off.
    crate->DamageProp(CVector(0, 0, 0.5f), 50, hitter);
    EXPECT_EQ(stimuli.seen.size(), heard) << "a broken prop takes no more";

    // An invulnerable prop and a script's minimum both hold damage off.
    CPropAnim* guarded = Prop(kCrate, {3, 0, 0});
    // A hit of 40 would pass the threshold of 30 by itself, so the flag alone keeps this prop
    // whole.
    guarded->SetPropFlag(PropFlag::kInvulnerable, true);
    Later(500);
    guarded->DamageProp(CVector(), 40, hitter);
    EXPECT_FALSE(guarded->IsDestroyed());
    guarded->SetPropFlag(PropFlag::kInvulnerable, false);
    // The override replaces the model's minimum of 5 and follows the same rule: a hit of exactly
    // 40 does not exceed it and adds nothing.
    guarded->m_nMinDamageOverride = 40;
    Later(500);
    guarded->DamageProp(CVector(), 40, hitter);
    EXPECT_EQ(guarded->m_nDamageTaken, 0);
}

// The sources are tried in a fixed order: the prop's own override, then the model's extra record,
// then the hit points of its damage record. The test adds them from the weakest to the strongest,
// so each one has to displace the one before.
TEST_F(Props, ThresholdsComeFromTheOverrideTheExtraRecordOrTheHitPoints) {
    CPropAnim* crate = Prop(kCrate, {0, 0, 0});
    EXPECT_EQ(crate->GetDamageThreshold(3), 30);
    PropExtraButes extra;
    extra.Reset();
    // Entry i holds 10 + i, so the value shows which entry was read: stage 3 gives 12, the entry
    // at index 2, which means stages count from 1.
    for (int i = 0; i < 10; ++i) extra.m_nDamageThresholds[i] = 10 + i;
    CModelInfo::GetPAnimModelInfo(kCrate)->m_pPropExtraButes = &extra;
    EXPECT_EQ(crate->GetDamageThreshold(3), 12);
    crate->m_nDamageThresholdOverride = 4;
    EXPECT_EQ(crate->GetDamageThreshold(3), 4);
    // The extra record is a local of this test and TearDown clears only the damage record, so the
    // pointer must be dropped here.
    CModelInfo::GetPAnimModelInfo(kCrate)->m_pPropExtraButes = nullptr;
    EXPECT_TRUE(crate->IsDamageable());
    // With no damage record the barrel is not damageable and reports a very large number of hit
    // points, until the flag on the prop itself makes it damageable.
    CPropAnim* barrel = Prop(kBarrel, {2, 0, 0});
    EXPECT_FALSE(barrel->IsDamageable());
    EXPECT_FLOAT_EQ(barrel->GetHitPoints(), 100000.0f);
    barrel->SetPropFlag(PropFlag::kDamageable, true);
    EXPECT_TRUE(barrel->IsDamageable());
}

// A hit is recorded for the prop's tree; one weaker in the same instant, a
// hit on an open door and a spray are refused.
TEST_F(Props, HitsAreRecordedForTheTree) {
    CPed* hitter = Place<CPed>(-1, {0, -2, 0});
    CPropAnim* crate = Prop(kCrate, {0, 0, 0});
    CVector at(0, -0.5f, 0.5f);
    const auto hit = [&](float strength, const char* weapon) {
        return crate->PlayHitReaction(strength, 0, hitter, -1, &at, nullptr, nullptr, false, weapon, false, 1.5f, 0,
                                      false, false, false, 0, 0, CollisionType{});
    };
    // Set beforehand so that the check after the hit can see it cleared.
    crate->SetPropFlag(PropFlag::kNoWorldUpdate, true);
    ASSERT_TRUE(hit(20.0f, nullptr));
    EXPECT_TRUE(crate->m_HitRecord.m_bHit);
    EXPECT_EQ(crate->m_HitRecord.m_Hitter.Get(), hitter);
    EXPECT_FLOAT_EQ(crate->m_HitRecord.m_HitPosition.y, -0.5f);
    EXPECT_FLOAT_EQ(crate->m_HitRecord.m_HitDirection.y, 1.0f) << "from the hitter towards the prop";
    EXPECT_FALSE(crate->GetPropFlag(PropFlag::kNoWorldUpdate)) << "a hit wakes the prop";
    EXPECT_EQ(crate->m_nBreakerId, hitter->GetUniqueId());
    EXPECT_FALSE(hit(10.0f, nullptr)) << "weaker, the same instant";
    // The clock has not moved since the hit of 20, so strength decides: 10 is refused and 25
    // replaces it. The two hits of 30 below would win on strength, which leaves the spray and the
    // open door as the reasons for refusing them.
    EXPECT_TRUE(hit(25.0f, nullptr));
    EXPECT_FALSE(hit(30.0f, "SprayCan"));
    crate->SetPropFlag(PropFlag::kOpen, true);
    EXPECT_FALSE(hit(30.0f, nullptr));
}

// The sample's damage tree deals a hit to the prop once, in the frame it
// came in; the hits add up until the prop breaks.
TEST_F(Props, TheDamageTreeDealsEachHitOnceAndTheLastBreaksTheProp) {
    ActionNode* tree = DamageTree();
    ASSERT_NE(tree, nullptr);
    CPed* hitter = Place<CPed>(-1, {0, -2, 0});
    CPropAnim* crate = Prop(kCrate, {0, 0, 0});
    crate->SetActionTree(tree, -1);
    CVector at(0, -0.5f, 0.5f);
    const auto hit = [&](float strength) {
        return crate->PlayHitReaction(strength, 0, hitter, -1, &at, nullptr, nullptr, false, nullptr, false, 0, 0,
                                      false, false, false, 0, 0, CollisionType{});
    };
    const auto plays = [&](const char* node) {
        crate->PreActionTreeUsage();
        return crate->m_ActionController.IsPlaying(node, true, true);
    };
    // A frame of the prop 200 ms on, past the damage's spacing.
    const auto frame = [&] {
        // The clock moves before the update, so damage dealt inside it already sees the 200 ms.
        // The argument is the same step in seconds.
        Later(200);
        crate->Update(0.2f);
    };
    frame();
    EXPECT_TRUE(plays("Intact"));

    ASSERT_TRUE(hit(12.0f));
    frame();
    EXPECT_TRUE(plays("Hit"));
    EXPECT_EQ(crate->m_nDamageTaken, 12);
    // Each of these frames is past the damage spacing, so the spacing is not what stops a second
    // deal.
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(crate->m_nDamageTaken, 12) << "dealt once, not every frame the node plays";

    // A weak hit is recorded but deals nothing; the next plays the hit node
    // again from where it stands.
    ASSERT_TRUE(hit(4.0f));
    frame();
    EXPECT_EQ(crate->m_nDamageTaken, 12) << "at most the minimum";
    ASSERT_TRUE(hit(15.0f));
    frame();
    EXPECT_EQ(crate->m_nDamageTaken, 27);
    EXPECT_FALSE(crate->IsDestroyed());
    // 12 + 15 made 27; this hit brings 37, past the threshold of 30.
    ASSERT_TRUE(hit(10.0f));
    frame();
    EXPECT_TRUE(crate->IsDestroyed()) << "past the threshold with no stage left to play";
    EXPECT_EQ(crate->m_nBreakerId, hitter->GetUniqueId());
}

// Two props of a model share its streamed tree: each holds a reference, and
// when the last gives its reference back the tree leaves memory.
TEST_F(Props, PropsShareOneTreeAndTheLastOneOutReleasesIt) {
    std::string error;
    auto tree = test_trees::CompileTreeText("bank Shared {\n  leaf Idle\n}\n", "Shared", &error);
    ASSERT_NE(tree, nullptr) << error;
    StartStreamingRecords(4000);
    g_PropActionTreeRefCount.Init(StreamIndex::kNumActionTrees, "PropTrees");
    // One index ties three records together: the reference count, the model's tree slot and the
    // streaming entry, which is found at kFirstActionTree plus the index. The model stores it in
    // 16 bits.
    const int index = g_PropActionTreeRefCount.Create("SharedCrate");
    ASSERT_GE(index, 0);
    ASSERT_LT(index, StreamIndex::kNumActionTrees);
    CPAnimModelInfo* mi = CModelInfo::GetPAnimModelInfo(kCrate);
    mi->m_actionTreeSlot = static_cast<int16_t>(index);
    mi->m_pActionTreeNode = tree.get();
    CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(StreamIndex::kFirstActionTree + index);
    ASSERT_NE(info, nullptr);
    // Marked as loaded by hand, so PrepareActionTree finds its tree at once and nothing is read
    // from a file.
    info->m_status = STREAMSTATE_LOADED;

    auto* a = new CPropAnim(kCrate, nullptr);
    auto* b = new CPropAnim(kCrate, nullptr);
    for (CPropAnim* p : {a, b}) {
        p->SetModelIndexNoCreate(kCrate);
        placed_.push_back(p);
        ASSERT_TRUE(p->PrepareActionTree());
        EXPECT_EQ(p->m_pActionTree, tree.get());
    }
    EXPECT_EQ(g_PropActionTreeRefCount.GetNumRefs(index), 2);
    a->DeInitActionTree();
    EXPECT_EQ(g_PropActionTreeRefCount.GetNumRefs(index), 1);
    EXPECT_EQ(info->m_status, STREAMSTATE_LOADED) << "kept while another prop holds it";
    EXPECT_EQ(a->m_pActionTree, nullptr);
    EXPECT_EQ(b->m_pActionTree, tree.get()) << "the other keeps playing";
    // Streamed in again, the tree comes back to the prop with its reference.
    ASSERT_TRUE(a->PrepareActionTree());
    EXPECT_EQ(g_PropActionTreeRefCount.GetNumRefs(index), 2);
    // Taken off the list before the delete, or teardown would reach a prop that is already gone.
    placed_.erase(std::find(placed_.begin(), placed_.end(), a));
    delete a;  // a destroyed prop gives its reference back too
    EXPECT_EQ(g_PropActionTreeRefCount.GetNumRefs(index), 1);
    // The tree is a local of this test while b lives on until teardown, so b must let go of it
    // here in any case.
    b->DeInitActionTree();
    EXPECT_EQ(g_PropActionTreeRefCount.GetNumRefs(index), 0);
    EXPECT_NE(info->m_status, STREAMSTATE_LOADED) << "the last one out frees it";
    EXPECT_EQ(mi->m_pActionTreeNode, nullptr);
    mi->m_actionTreeSlot = -1;
    mi->m_pActionTreeNode = nullptr;
    info->m_status = STREAMSTATE_NOTLOADED;
}

TEST_F(Props, APointerIsAPropOnlyWhileItsSlotIsInUse) {
    auto* prop = new CPropAnim(kCrate, nullptr);
    EXPECT_TRUE(IsPropAnimPointerValid(prop));
    // A real prop object, but on the stack and not in a pool slot: the check goes by where the
    // pointer leads, not by its type.
    CPropAnim stack;
    EXPECT_FALSE(IsPropAnimPointerValid(&stack));
    EXPECT_FALSE(IsPropAnimPointerValid(nullptr));
    delete prop;
    EXPECT_FALSE(IsPropAnimPointerValid(prop)) << "a freed slot";
}

}  // namespace
