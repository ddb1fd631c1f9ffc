/*
 * Checks the conditions that pick a target for a ped or judge the one it has. The matching tests
 * build a rig whose first ped becomes the context's ped, place others along the x axis, call Match
 * and then read the target left on that first ped, since the answer alone does not tell who was
 * chosen. One test instead compiles a small tree from text and reads the stored fields back. The
 * clothing manager, the player pointer and the target links are shared by all tests, so a test
 * that changes them undoes that at its end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/ConditionGroup.h"
#include "game/actiontree/conditions/AcquisitionConditions.h"
#include "game/actiontree/conditions/FightConditions.h"
#include "game/actiontree/conditions/GeometryConditions.h"
#include "game/ai/PedGroup.h"
#include "game/ai/PedTargetLinks.h"
#include "game/core/Pools.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/weapons/TargetingSystem.h"
#include "support/TestSupport.h"
#include "support/TreeText.h"

namespace {

// Peds of the pool at chosen places, the first the one whose tree matches.
struct AcquireRig {
    std::vector<CPed*> peds;
    ActionContext context;

    // Peds come from the pools, so these have to exist before the first Add.
    AcquireRig() { CPools::Initialise(); }
    ~AcquireRig() {
        // The rig owns its peds. A global or a ped field that points to something with a shorter
        // life must be reset by the test itself before the rig goes.
        for (CPed* ped : peds) delete ped;
    }
    CPed* Add(float x, float y = 0.0f) {
        CPed* ped = new CPed();
        ped->SetPosition(CVector(x, y, 0.0f));
        // A neutral starting type; tests that depend on the type overwrite it after Add.
        ped->m_nPedType = PedTypeEnum::TOWNPERSON;
        peds.push_back(ped);
        // Only the first ped added enters the context, so the order of the Add calls decides who
        // does the matching.
        if (peds.size() == 1) context.m_Ped = ped;
        return ped;
    }
    CPed* Me() const { return peds.front(); }
};

// A tree's images keep their stored values over the defaults Create gives.
TEST(AcquisitionConditions, StoredImagesKeepTheirValuesAndCreateGivesTheDefaults) {
    // After each field type comes its byte offset in the stored condition, then the value: "f32 8
    // 6.5" puts 6.5 at offset 8, which is read back below as m_fRadius. A change of a stored
    // layout has to be made in these offsets too.
    const char* text = R"(
condition seek TargetPed size 16 text 4 "lanternkid" f32 8 6.5
condition timer AttackTimer size 16 f32 4 0.75 s32 8 1 s32 12 2
condition range IsTargetInRange size 12 s32 4 1 s32 8 4
bank Brawl {
  leaf Seek if seek timer range
}
)";
    // The text names condition classes by their registered names, so the registries must be filled
    // before it is compiled.
    EnsureRegistries();
    std::string error;
    auto tree = test_trees::CompileTreeText(text, "Brawl.cat", &error);
    ASSERT_TRUE(tree) << error;
    // The first child is the leaf Seek, and its group holds the conditions in the order of the
    // leaf's "if" list.
    const ConditionGroup* group = tree->GetChild(0)->GetConditionGroup();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetConditionCount(), 3);
    const auto* seek = dynamic_cast<const ConditionTargetPed*>(group->GetCondition(0));
    const auto* timer = dynamic_cast<const ConditionAttackTimerPlayTime*>(group->GetCondition(1));
    const auto* range = dynamic_cast<const ConditionIsTargetInRange*>(group->GetCondition(2));
    ASSERT_TRUE(seek && timer && range);
    EXPECT_STREQ(seek->m_pModelName, "lanternkid");
    EXPECT_EQ(seek->m_fRadius, 6.5f);
    EXPECT_EQ(timer->m_fSeconds, 0.75f);
    EXPECT_EQ(timer->m_bRestart, 1);
    EXPECT_EQ(timer->m_Op, 2);
    EXPECT_EQ(range->m_InnerZone, 1);
    EXPECT_EQ(range->m_OuterZone, 4);

    // The defaults differ from the stored values checked above, for example radius 2 against 6.5
    // and operator 5 against 2, so defaults written over a loaded image would show up there.
    std::unique_ptr<TrackOrCondition> fresh(CreateStored<ConditionTargetPed>());
    const auto* made = static_cast<const ConditionTargetPed*>(fresh.get());
    EXPECT_EQ(made->m_pModelName, nullptr);
    EXPECT_EQ(made->m_fRadius, 2.0f);
    std::unique_ptr<TrackOrCondition> freshTimer(CreateStored<ConditionAttackTimerPlayTime>());
    const auto* madeTimer = static_cast<const ConditionAttackTimerPlayTime*>(freshTimer.get());
    EXPECT_EQ(madeTimer->m_fSeconds, 0.0f);
    EXPECT_EQ(madeTimer->m_bRestart, 0);
    EXPECT_EQ(madeTimer->m_Op, 5);
}

TEST(AcquisitionConditions, TargetPedTakesTheNearestWithinTheRadiusIncludingItsEdge) {
    struct Case {
        std::vector<float> others;
        int expected;  // index into others, -1 none
    };
    // The cases sit around the default radius of 2 m: 2.0 is still taken and 2.01 is not. In the
    // first, 1.5 m beats 1.9 m although it was added later; in the last, a ped on the other side
    // of the matching one counts just the same.
    const Case cases[] = {
        {{1.9f, 1.5f}, 1},
        {{2.0f}, 0},
        {{2.01f, 3.0f}, -1},
        {{1.5f, -1.5f}, 1},  // the later ped at the same distance replaces the earlier
    };
    for (const Case& c : cases) {
        // A new rig for each case removes the peds of the one before, which would otherwise still
        // be there to be picked.
        AcquireRig rig;
        CPed* me = rig.Add(0.0f);
        std::vector<CPed*> others;
        for (float x : c.others) others.push_back(rig.Add(x));
        ConditionTargetPed condition;
        // The condition is built directly and not by Create, so Reset is what gives it its default
        // radius.
        condition.Reset();
        const bool matched = condition.Match(&rig.context);
        EXPECT_EQ(matched, c.expected >= 0);
        EXPECT_EQ(me->GetTarget(), c.expected >= 0 ? others[c.expected] : nullptr);
    }
}

TEST(AcquisitionConditions, EveryAcquisitionIsFalseWithoutAPed) {
    AcquireRig rig;
    rig.Add(0.0f);
    // A second ped in easy reach makes sure that the answers below are false for want of a
    // matching ped and not for want of a candidate.
    rig.Add(1.0f);
    ActionContext empty;
    ConditionTargetPed targetPed;
    targetPed.Reset();
    ConditionAcquirePunishableTarget punishable;
    ConditionTargetClothing clothing;
    clothing.Reset();
    EXPECT_FALSE(targetPed.Match(&empty));
    EXPECT_FALSE(punishable.Match(&empty));
    EXPECT_FALSE(clothing.Match(&empty));
}

// The follower serves as target only while there is no leader. The last match replaces a target
// that is already set, so holding one does not end the choice early.
TEST(AcquisitionConditions, TargetAllyPrefersTheLeader) {
    AcquireRig rig;
    CPed* me = rig.Add(0.0f);
    CPed* leader = rig.Add(5.0f);
    CPed* follower = rig.Add(6.0f);
    ConditionTargetAlly condition;
    EXPECT_FALSE(condition.Match(&rig.context));
    me->m_PedAlly.m_pAllyFollower = follower;
    EXPECT_TRUE(condition.Match(&rig.context));
    EXPECT_EQ(me->GetTarget(), follower);
    me->m_PedAlly.m_pAllyLeader = leader;
    EXPECT_TRUE(condition.Match(&rig.context));
    EXPECT_EQ(me->GetTarget(), leader);
}

// No tether holds the peds back.
class UntetheredLinks : public PedTargetLinks {
public:
    bool IsInsideTether(CPed&, const CVector&, float) override { return true; }
};

TEST(AcquisitionConditions, PunishableTargetPrefersPointsOverANearerThreatenedPed) {
    // Declared before the rig, so the links are still alive when the peds are deleted.
    UntetheredLinks links;
    SetPedTargetLinks(&links);
    AcquireRig rig;
    CPed* me = rig.Add(0.0f);
    CPed* threatened = rig.Add(3.0f);
    CPed* offender = rig.Add(20.0f);
    threatened->m_bPunishThreatened = true;
    ConditionAcquirePunishableTarget condition;

    // Nobody holds a point: the nearest threatened ped is taken.
    EXPECT_TRUE(condition.Match(&rig.context));
    EXPECT_EQ(me->GetTarget(), threatened);
    EXPECT_EQ(me->m_PedMemory.GetEvaluatedPed(), threatened);

    // Points outrank distance: the offender at 20 m now beats the threatened ped at 3 m. The 120
    // points are also enough to pass the first alert level, which the flag check below relies on.
    offender->m_nPunishmentPoints = 120;
    EXPECT_TRUE(condition.Match(&rig.context));
    EXPECT_EQ(me->GetTarget(), offender);
    // Past the first alert level the chosen ped is marked threatened.
    EXPECT_TRUE(offender->m_bPunishThreatened);

    // Nobody within 70 metres: nothing changes.
    offender->SetPosition(CVector(80.0f, 0.0f, 0.0f));
    // Both peds would still qualify by their points or their flag, so at 75 m and 80 m only the
    // distance rules them out.
    threatened->SetPosition(CVector(75.0f, 0.0f, 0.0f));
    EXPECT_FALSE(condition.Match(&rig.context));
    // The links are a local of this test, so the global pointer to them must not outlive it.
    SetPedTargetLinks(nullptr);
}

TEST(AcquisitionConditions, RandomTargetInAGroupOfTwoIsAlwaysTheOther) {
    AcquireRig rig;
    CPed* me = rig.Add(0.0f);
    CPed* other = rig.Add(4.0f);
    CPedGroup group;
    ConditionAcquireRandomTargetInGroup condition;
    EXPECT_FALSE(condition.Match(&rig.context));  // no group
    me->m_pPedGroup = &group;
    group.m_apMembers[0] = me;
    EXPECT_FALSE(condition.Match(&rig.context));  // only the ped itself
    group.m_apMembers[1] = other;
    // The pick is random, so one round could hit the right ped by luck; eight rounds make it
    // likely that a pick of the ped itself or of an empty slot would show.
    for (int i = 0; i < 8; ++i) {
        // Without this the target from the round before would satisfy the check below.
        me->m_PedTarget.SetTarget(nullptr);
        EXPECT_TRUE(condition.Match(&rig.context));
        EXPECT_EQ(me->GetTarget(), other);
    }
    // The group is destroyed before the rig, so the ped must not still point to it when it is
    // deleted.
    me->m_pPedGroup = nullptr;
}

TEST(AcquisitionConditions, TargetClothingCountsTheMajorityOfSevenOpinions) {
    AcquireRig rig;
    CPed* me = rig.Add(0.0f);
    CPed* player = rig.Add(1.0f);
    player->m_nPedType = PedTypeEnum::PLAYER1;
    me->m_nPedType = PedTypeEnum::JOCK;
    CClothingManager& clothes = *CClothingManager::getInstance();
    // The clothing manager is a single shared object, so all that is changed here is saved first
    // and put back at the end.
    const int savedTattoos = clothes.visibleTattooCount;
    CClothingItem savedItems[ClothingEnum::kCount];
    for (int slot = 0; slot < ClothingEnum::kCount; ++slot) savedItems[slot] = clothes.currentItems[slot];
    int savedOpinions[ClothingStyleTypeEnum::kCount];
    // Only the row for the matching ped's type is saved. The same type is the index when the row
    // is restored, so it must not change in between.
    for (int s = 0; s < ClothingStyleTypeEnum::kCount; ++s) savedOpinions[s] = clothes.opinions[me->m_nPedType][s];

    // Three liked slots, three disliked, a neutral tattoo.
    const int styles[ClothingEnum::kCount] = {ClothingStyleTypeEnum::JOCK,  ClothingStyleTypeEnum::JOCK,
                                              ClothingStyleTypeEnum::JOCK,  ClothingStyleTypeEnum::NERD,
                                              ClothingStyleTypeEnum::NERD,  ClothingStyleTypeEnum::NERD};
    for (int slot = 0; slot < ClothingEnum::kCount; ++slot) clothes.currentItems[slot].styleType = int8_t(styles[slot]);
    clothes.opinions[me->m_nPedType][ClothingStyleTypeEnum::JOCK] = ClothingOpinionTypeEnum::LIKE;
    clothes.opinions[me->m_nPedType][ClothingStyleTypeEnum::NERD] = ClothingOpinionTypeEnum::DISLIKE;
    clothes.opinions[me->m_nPedType][ClothingStyleTypeEnum::TATTOO] = ClothingOpinionTypeEnum::NEUTRAL;
    // One visible tattoo adds the opinion on the tattoo style to those on the six slots, which
    // makes seven.
    clothes.visibleTattooCount = 1;

    ConditionTargetClothing condition;
    condition.Reset();
    EXPECT_FALSE(condition.Match(&rig.context));  // no target
    me->m_PedTarget.SetTarget(player);
    struct Case {
        int opinion;
        int majority;
        bool expected;
    };
    // Opinion 0 is like, 1 neutral and 2 dislike. With three likes, three dislikes and one
    // neutral, three are enough for a majority on either side and one is not; without the majority
    // flag a single slot of that opinion will do.
    for (const Case c : {Case{0, 1, true}, Case{2, 1, true}, Case{1, 1, false}, Case{1, 0, true}, Case{0, 0, true}}) {
        condition.m_Opinion = c.opinion;
        condition.m_bMajority = c.majority;
        EXPECT_EQ(condition.Match(&rig.context), c.expected) << c.opinion << " " << c.majority;
    }
    // One more disliked slot tips the count.
    clothes.currentItems[0].styleType = int8_t(ClothingStyleTypeEnum::NERD);
    condition.m_bMajority = 1;
    condition.m_Opinion = 0;
    EXPECT_FALSE(condition.Match(&rig.context));
    condition.m_Opinion = 2;
    EXPECT_TRUE(condition.Match(&rig.context));

    // A target that is not the player is never judged by its clothes.
    player->m_nPedType = PedTypeEnum::JOCK;
    EXPECT_FALSE(condition.Match(&rig.context));

    for (int slot = 0; slot < ClothingEnum::kCount; ++slot) clothes.currentItems[slot] = savedItems[slot];
    for (int s = 0; s < ClothingStyleTypeEnum::kCount; ++s) clothes.opinions[me->m_nPedType][s] = savedOpinions[s];
    clothes.visibleTattooCount = savedTattoos;
}

TEST(AcquisitionConditions, PlayerHasTargetLooksAtThePlayerWhateverThePed) {
    AcquireRig rig;
    rig.Add(0.0f);
    CPed* player = rig.Add(10.0f);
    CPed* victim = rig.Add(12.0f);
    player->m_nPedType = PedTypeEnum::PLAYER1;
    CPed* const saved = g_Controller0Ped;
    g_Controller0Ped = player;
    ConditionPlayerHasTarget condition;
    // This context has no ped at all, so a true answer from it can come only through the global
    // player pointer.
    ActionContext empty;
    EXPECT_FALSE(condition.Match(&empty));
    ASSERT_NE(player->GetTargetingSystem(), nullptr);
    player->GetTargetingSystem()->SetTarget(victim);
    EXPECT_TRUE(condition.Match(&empty));
    EXPECT_TRUE(condition.Match(&rig.context));
    player->GetTargetingSystem()->SetTarget(nullptr);
    // Restored before the rig deletes the player, or the global would be left pointing to a
    // deleted ped.
    g_Controller0Ped = saved;
}

}  // namespace
