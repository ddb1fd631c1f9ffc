// Target selection: the rules that lock and those that may drop a target,
// dropping after the unseen time or beyond the tether, the weighted pick
// over the peds around, switching to a fresh attacker, friend and enemy
// tests; and the interactive prop part: scores, second-best candidates and
// the prop-targeting test.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "base/Timer.h"
#include "game/ai/AttackObjectives.h"
#include "game/ai/PedTarget.h"
#include "game/ai/PedTargetLinks.h"
#include "game/ai/WeightTable.h"
#include "game/core/EntityTypes.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/tuning/PedButes.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/TargetingSystem.h"
#include "game/world/WorldQueryFixture.h"

namespace {

using query_fixture::QueryWorld;
using query_fixture::SphereModel;

constexpr int kFolkModel = 2640, kBenchModel = 2641, kCrateModel = 2642;

// A tether of a fixed radius around an anchor, and the player's safety.
class TargetLinksDouble : public PedTargetLinks {
public:
    bool IsInsideTether(CPed&, const CVector& point, float margin) override {
        if (radius < 0.0f) return true;
        return (point - anchor).Magnitude() <= radius + margin;
    }
    bool PlayerMayBeTargeted(CPed&) override { return playerTargetable; }
    float DistanceWeaponRange(CPed&) override { return weaponRange; }
    CVector anchor;
    float weaponRange = 0.0f;
    float radius = -1.0f;  // no tether
    bool playerTargetable = true;
};

class Targets : public QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        AddModel(kFolkModel, MODELINFO_PED, SphereModel({0, 0, 0}, 0.4f));
        CTimer::m_snTimeInMilliseconds = 20000;
        savedStep_ = CTimer::ms_fTimeStep;
        CTimer::ms_fTimeStep = 50.0f;  // a second a frame
        savedButes_ = AIButes::s_pAIButes;
        AIButes::s_pAIButes = nullptr;  // the tree lacks the record: defaults
        SetPedTargetLinks(&links_);
    }
    void TearDown() override {
        SetPedTargetLinks(nullptr);
        AIButes::s_pAIButes = savedButes_;
        CTimer::ms_fTimeStep = savedStep_;
        QueryWorld::TearDown();
    }

    // A ped facing +y with a 90-degree cone of 40 m.
    CPed* Folk(const CVector& at, int type = PedTypeEnum::TOWNPERSON) {
        CPed* ped = Place<CPed>(kFolkModel, at);
        ped->m_nPedType = type;
        ped->SetHeading(0.0f);
        ped->m_PedSense.SetVision(3.1415927f / 2.0f, 40.0f);
        return ped;
    }
    static void Hate(CPed* ped, const CPed* other) { ped->SetAttitudeTo(other->GetPedType(), AttitudeEnum::Abhor); }
    static void Frame(CPed* ped) {
        ped->m_PedSense.Clear();  // a fresh look each frame
        ped->m_PedTarget.UpdateTarget();
    }

    TargetLinksDouble links_;
    float savedStep_ = 0.0f;
    AIButes* savedButes_ = nullptr;
};

TEST(TargetRules, LockAndExitConditionsFollowTheFourRules) {
    struct Case {
        bool lock, exit;
        TargetRuleEnum rule;
    } cases[] = {{false, true, 0}, {false, false, 1}, {true, true, 2}, {true, false, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(targetrule::GetTargetRule(c.lock, c.exit), c.rule);
        EXPECT_EQ(targetrule::GetTargetRuleLock(c.rule), c.lock) << c.rule;
        EXPECT_EQ(targetrule::GetTargetRuleExitConditions(c.rule), c.exit) << c.rule;
    }
    for (TargetRuleEnum stray : {-1, 4, 99}) {
        EXPECT_FALSE(targetrule::GetTargetRuleLock(stray));
        EXPECT_FALSE(targetrule::GetTargetRuleExitConditions(stray));
    }
}

TEST(TargetWeights, DrawsWalkTheRunningTotalAndSkipEmptyOrSurplusEntries) {
    WeightTable<int, 4> table;
    table.Add(1.0f, 10);
    table.Add(0.0f, 99);
    table.Add(-2.0f, 98);
    table.Add(2.0f, 20);
    table.Add(1.0f, 30);
    table.Add(1.0f, 40);
    table.Add(5.0f, 50);  // full
    EXPECT_EQ(table.GetCount(), 4);
    EXPECT_FLOAT_EQ(table.GetTotalWeight(), 5.0f);
    struct Case {
        float r;
        int drawn;
    } cases[] = {{0.2f, 10}, {0.21f, 20}, {0.6f, 20}, {0.61f, 30}, {0.8f, 30}, {1.0f, 40}};
    for (const Case& c : cases) {
        WeightTable<int, 4> copy = table;
        EXPECT_EQ(copy.PickAndRemove(c.r), c.drawn) << c.r;
        EXPECT_EQ(copy.GetCount(), 3);
    }
    // Removal moves the last entry into the hole and keeps the total true.
    table.RemoveByIndex(0);
    EXPECT_EQ(table.GetEntry(0).value, 40);
    EXPECT_FLOAT_EQ(table.GetTotalWeight(), 4.0f);
    // Rounding past every entry draws the first.
    EXPECT_EQ(table.PickAndRemove(1.0001f), 40);
}

TEST_F(Targets, UnseenTargetsDropAfterTheGraceUnlessTheRuleHoldsThem) {
    struct Case {
        TargetRuleEnum rule;
        bool keptAfterGrace;
    } cases[] = {{0, false}, {1, true}, {2, true}, {3, true}};
    for (const Case& c : cases) {
        CPed* me = Folk({0, 0, 0});
        CPed* foe = Folk({0, -5, 0});  // behind: never seen
        me->m_PedTarget.SetTarget(foe, c.rule, CVector(0, 0, 0));
        for (int frame = 0; frame < 6; ++frame) Frame(me);
        EXPECT_EQ(me->GetTarget(), foe) << "rule " << c.rule << ": 6 s unseen is inside the grace";
        EXPECT_FLOAT_EQ(me->m_PedTarget.m_fLostSightTime, 6.0f);
        Frame(me);
        EXPECT_EQ(me->GetTarget() == foe, c.keptAfterGrace) << "rule " << c.rule << " at 7 s";
        for (int frame = 0; frame < 20; ++frame) Frame(me);
        EXPECT_EQ(me->GetTarget() == foe, c.keptAfterGrace) << "rule " << c.rule << " much later";
    }
}

TEST_F(Targets, SeeingTheTargetAgainResetsItsLostSightTime) {
    CPed* me = Folk({0, 0, 0});
    CPed* foe = Folk({0, -5, 0});
    me->m_PedTarget.SetTarget(foe);
    for (int frame = 0; frame < 5; ++frame) Frame(me);
    foe->SetPosition(CVector(0, 5, 0));
    Frame(me);
    EXPECT_EQ(me->m_PedTarget.m_fLostSightTime, 0.0f);
    foe->SetPosition(CVector(0, -5, 0));
    for (int frame = 0; frame < 6; ++frame) Frame(me);
    EXPECT_EQ(me->GetTarget(), foe) << "the grace counts from the last sighting";
}

TEST_F(Targets, TheTetherDropsTargetsPastItsMarginForRulesWithExitConditions) {
    links_.anchor = CVector(0, 0, 0);
    links_.radius = 10.0f;
    struct Case {
        TargetRuleEnum rule;
        float y;
        bool kept;
    } cases[] = {
        {0, 12.9f, true},   // inside the radius plus the current target's 3 m
        {0, 13.1f, false},
        {2, 13.1f, false},  // locked, but it may still be dropped
        {1, 25.0f, true},   // no exit conditions: never dropped
        {3, 25.0f, true},
    };
    for (const Case& c : cases) {
        CPed* me = Folk({0, 0, 0});
        CPed* foe = Folk({0, c.y, 0});
        me->m_PedTarget.SetTarget(foe, c.rule, CVector(0, 0, 0));
        Frame(me);
        EXPECT_EQ(me->GetTarget() == foe, c.kept) << "rule " << c.rule << " at " << c.y;
    }
    // A new target needs to be within only 1 m of the tether.
    CPed* me = Folk({0, 0, 0});
    EXPECT_TRUE(me->m_PedTarget.CanSelectTarget(Folk({0, 10.9f, 0}), 0, true));
    CPed* past = Folk({0, 11.1f, 0});
    EXPECT_FALSE(me->m_PedTarget.CanSelectTarget(past, 0, true));
    // A distance weapon's range widens the margin.
    links_.weaponRange = 5.0f;
    EXPECT_TRUE(me->m_PedTarget.CanSelectTarget(past, 0, true));
    EXPECT_FALSE(me->m_PedTarget.CanSelectTarget(Folk({0, 16.1f, 0}), 0, true));
}

TEST_F(Targets, TheSelectionTestRefusesWhatTheRulesExclude) {
    CPed* me = Folk({0, 0, 0});
    CPed* near = Folk({0, 5, 0});
    CPed* far = Folk({0, 31, 0});
    EXPECT_FALSE(me->m_PedTarget.CanSelectTarget(nullptr, 0, true));
    EXPECT_FALSE(me->m_PedTarget.CanSelectTarget(me, 0, true));
    EXPECT_TRUE(me->m_PedTarget.CanSelectTarget(near, 0, true));
    EXPECT_FALSE(me->m_PedTarget.CanSelectTarget(far, 0, true)) << "beyond the 30 m selection range";
    EXPECT_TRUE(me->m_PedTarget.CanSelectTarget(far, 0, false));
    EXPECT_TRUE(me->m_PedTarget.CanSelectTarget(far, 1, true)) << "no exit conditions: no range";

    me->m_PedMemory.AddIgnorePed(near);
    EXPECT_FALSE(me->m_PedTarget.CanSelectTarget(near, 0, false));
    EXPECT_TRUE(me->m_PedTarget.CanSelectTarget(near, 3, false));
    me->m_PedMemory.RemoveIgnorePed(near);
    // A ped told to ignore attacks (a character trigger's) picks no ped.
    me->m_PedFlags.Set(kPedFlagIgnoreAttacks, true);
    EXPECT_FALSE(me->m_PedTarget.CanSelectTarget(near, 0, false));
    EXPECT_TRUE(me->m_PedTarget.CanSelectTarget(near, 3, false));
    me->m_PedFlags.Set(kPedFlagIgnoreAttacks, false);

    near->m_bIsDead = true;
    EXPECT_FALSE(me->m_PedTarget.CanSelectTarget(near, 0, false));
    EXPECT_TRUE(me->m_PedTarget.CanSelectTarget2(near, 0, false, false));
    near->m_bIsDead = false;

    // The strict check keeps rats out.
    CPed* rat = Folk({0, 3, 0});
    rat->m_bIsRat = true;
    EXPECT_TRUE(me->m_PedTarget.CanSelectTarget(rat, 0, true));
    me->m_PedTarget.m_bStrictCheck = true;
    EXPECT_FALSE(me->m_PedTarget.CanSelectTarget(rat, 0, true));
    EXPECT_FALSE(me->m_PedTarget.CanSelectTarget(rat, 3, true));
}

TEST_F(Targets, AnAuthorityNeedsPunishmentPointsAndLeavesASafePlayerAlone) {
    CPed* warden = Folk({0, 0, 0}, PedTypeEnum::PREFECT);
    ASSERT_TRUE(warden->IsAuthority());
    CPed* kid = Folk({0, 4, 0}, PedTypeEnum::NERD);
    CPed* player = Folk({2, 4, 0}, PedTypeEnum::PLAYER1);
    EXPECT_FALSE(warden->m_PedTarget.CanSelectTarget(kid, 0, true));
    EXPECT_FALSE(warden->m_PedTarget.IsValidTarget(kid));
    kid->m_nPunishmentPoints = 1;
    EXPECT_TRUE(warden->m_PedTarget.CanSelectTarget(kid, 0, true));
    EXPECT_TRUE(warden->m_PedTarget.IsValidTarget(kid));

    player->m_nPunishmentPoints = 50;
    EXPECT_TRUE(warden->m_PedTarget.CanSelectTarget(player, 0, true));
    links_.playerTargetable = false;
    EXPECT_FALSE(warden->m_PedTarget.CanSelectTarget(player, 3, true)) << "made safe, even for a locked rule";
    CPed* bully = Folk({0, 0, 0}, PedTypeEnum::DROPOUT);
    EXPECT_TRUE(bully->m_PedTarget.CanSelectTarget(player, 0, true)) << "only authorities spare him";
}

TEST_F(Targets, FriendsAndEnemiesFollowAttitudesTypesAndAllies) {
    CPed* me = Folk({0, 0, 0}, PedTypeEnum::GREASER);
    me->SetAttitudeTo(PedTypeEnum::PREPPY, AttitudeEnum::Abhor);
    me->SetAttitudeTo(PedTypeEnum::JOCK, AttitudeEnum::Adore);
    me->SetAttitudeTo(PedTypeEnum::NERD, AttitudeEnum::Dispassionate);
    me->SetAttitudeTo(PedTypeEnum::STUDENT, AttitudeEnum::Adore);
    struct Case {
        int type;
        bool friendly, enemy;
    } cases[] = {
        {PedTypeEnum::GREASER, true, false},   // the same type
        {PedTypeEnum::JOCK, true, false},      // adored
        {PedTypeEnum::STUDENT, false, false},  // never a friend, even adored
        {PedTypeEnum::NERD, false, false},
        {PedTypeEnum::PREPPY, false, true},
    };
    for (const Case& c : cases) {
        CPed* other = Folk({0, 3, 0}, c.type);
        EXPECT_EQ(me->m_PedTarget.IsFriendly(other), c.friendly) << PedTypeEnum::GetName(c.type);
        EXPECT_EQ(me->m_PedTarget.IsEnemy(other), c.enemy) << PedTypeEnum::GetName(c.type);
    }
    CPed* prop = nullptr;
    EXPECT_FALSE(me->m_PedTarget.IsFriendly(prop));
    EXPECT_FALSE(me->m_PedTarget.IsEnemy(prop));
    // Without an attitude set nobody is a friend.
    CPed* loner = Folk({0, 0, 0}, PedTypeEnum::GREASER);
    CAttitudeSet* set = loner->m_pAttitudeSet;
    loner->m_pAttitudeSet = nullptr;
    EXPECT_FALSE(loner->m_PedTarget.IsFriendly(me));
    EXPECT_FALSE(loner->m_PedTarget.IsEnemy(me));
    loner->m_pAttitudeSet = set;  // the ped gives it back when it goes
}

TEST_F(Targets, TheWeightedPickFavoursTheNearAndSpreadsAttackers) {
    CPed* me = Folk({0, 0, 0}, PedTypeEnum::DROPOUT);
    CPed* a = Folk({0, 2, 0}, PedTypeEnum::PREPPY);
    CPed* b = Folk({0, 4, 0}, PedTypeEnum::PREPPY);
    CPed* c = Folk({0, 8, 0}, PedTypeEnum::PREPPY);
    Hate(me, a);
    // Two friends close by; they are no candidates.
    CPed* pal1 = Folk({1, 0, 0}, PedTypeEnum::DROPOUT);
    CPed* pal2 = Folk({-1, 0, 0}, PedTypeEnum::DROPOUT);
    me->m_PedMemory.m_nKnownPeds = 2;
    me->m_PedMemory.m_apKnownPeds[0] = pal1;
    me->m_PedMemory.m_apKnownPeds[1] = pal2;

    auto spread = [&](int draws) -> std::map<CEntity*, int> {
        std::map<CEntity*, int> counts;
        for (int i = 0; i < draws; ++i) {
            me->m_PedTarget.SetTarget(nullptr);
            EXPECT_TRUE(me->m_PedTarget.PickTargetFromMemory());
            ++counts[me->GetTarget()];
        }
        return counts;
    };
    constexpr int kDraws = 6000;
    const float wa = 1.0f / 2.01f, wb = 1.0f / 4.01f, wc = 1.0f / 8.01f;
    {
        auto counts = spread(kDraws);
        const float total = wa + wb + wc;
        EXPECT_NEAR(counts[a] / float(kDraws), wa / total, 0.03f);
        EXPECT_NEAR(counts[b] / float(kDraws), wb / total, 0.03f);
        EXPECT_NEAR(counts[c] / float(kDraws), wc / total, 0.03f);
    }
    // Both friends already fight the nearest: a quarter of its weight.
    pal1->m_PedMemory.SetTarget(a);
    pal2->m_PedMemory.SetTarget(a);
    {
        auto counts = spread(kDraws);
        const float total = wa / 4 + wb + wc;
        EXPECT_NEAR(counts[a] / float(kDraws), wa / 4 / total, 0.03f);
        EXPECT_NEAR(counts[b] / float(kDraws), wb / total, 0.03f);
    }
    // A dead friend no longer counts.
    pal2->m_bIsDead = true;
    {
        auto counts = spread(kDraws);
        const float total = wa / 2 + wb + wc;
        EXPECT_NEAR(counts[a] / float(kDraws), wa / 2 / total, 0.03f);
    }
    // Nobody close: no draw at all.
    me->m_PedMemory.m_nKnownPeds = 0;
    me->m_PedTarget.SetTarget(nullptr);
    EXPECT_FALSE(me->m_PedTarget.PickTargetFromMemory());
}

TEST_F(Targets, AFreshAttackerTakesOverAnUnlockedAttackOnly) {
    struct Case {
        float secondsSinceHit;
        TargetRuleEnum rule;
        bool switched;
    } cases[] = {{4.9f, 0, true}, {5.1f, 0, false}, {4.9f, 2, false}, {4.9f, 3, false}, {4.9f, 1, true}};
    for (const Case& c : cases) {
        CPed* me = Folk({0, 0, 0}, PedTypeEnum::DROPOUT);
        CPed* rival = Folk({0, 6, 0}, PedTypeEnum::PREPPY);
        CPed* hitter = Folk({0, 3, 0}, PedTypeEnum::JOCK);
        me->m_ObjectiveQueue.AddObjective(new AttackPedObjective(me, rival, c.rule));
        me->RememberHitByPed(hitter);
        me->m_PedTarget.m_fHitByTime = c.secondsSinceHit;
        me->m_PedTarget.AttackLastAttacker();
        auto* attack = ObjectiveCast<AttackPedObjective>(me->m_ObjectiveQueue.GetCurrentObjective());
        ASSERT_NE(attack, nullptr);
        EXPECT_EQ(attack->GetTarget() == hitter, c.switched) << c.secondsSinceHit << " s, rule " << c.rule;
        me->m_ObjectiveQueue.ClearObjectives();
    }
    // A friend's blow is forgiven.
    CPed* me = Folk({0, 0, 0}, PedTypeEnum::DROPOUT);
    CPed* rival = Folk({0, 6, 0}, PedTypeEnum::PREPPY);
    CPed* pal = Folk({0, 3, 0}, PedTypeEnum::DROPOUT);
    me->m_ObjectiveQueue.AddObjective(new AttackPedObjective(me, rival, 0));
    me->RememberHitByPed(pal);
    EXPECT_FALSE(me->m_PedTarget.AttackLastAttacker());
    me->m_ObjectiveQueue.ClearObjectives();
}

TEST_F(Targets, TheObjectiveChoosesFirstThenTheHitterThenTheCrowd) {
    CPed* me = Folk({0, 0, 0}, PedTypeEnum::DROPOUT);
    CPed* rival = Folk({0, 6, 0}, PedTypeEnum::PREPPY);
    CPed* hitter = Folk({0, 3, 0}, PedTypeEnum::JOCK);
    Hate(me, hitter);
    me->m_ObjectiveQueue.AddObjective(new AttackPedObjective(me, rival, 3));
    EXPECT_EQ(me->m_PedTarget.PickTarget(), rival);
    EXPECT_EQ(me->m_PedTarget.m_eTargetRule, 3);
    EXPECT_FALSE(me->m_PedTarget.m_bStrictCheck) << "the strict check is put back";
    me->m_ObjectiveQueue.ClearObjectives();

    // Without an objective the current target holds until its re-pick time.
    me->RememberHitByPed(hitter);
    me->m_PedTarget.SetTarget(rival);
    EXPECT_EQ(me->m_PedTarget.PickTarget(), rival);
    CTimer::m_snTimeInMilliseconds = me->m_PedTarget.m_nRepickTime;
    EXPECT_EQ(me->m_PedTarget.PickTarget(), hitter);
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    EXPECT_GE(me->m_PedTarget.m_nRepickTime, now + 5000);
    EXPECT_LE(me->m_PedTarget.m_nRepickTime, now + 8000);
}

TEST_F(Targets, ADeletedTargetLeavesNeitherTheMemoryNorItsMirrorHoldingIt) {
    CPed* me = Folk({0, 0, 0});
    auto* foe = new CPed;
    foe->SetModelIndexNoCreate(kFolkModel);
    foe->SetPosition(CVector(0, 4, 0));
    me->m_PedTarget.SetTarget(foe);
    ASSERT_EQ(me->GetTarget(), foe);
    ASSERT_NE(me->m_pTargetingSystem, nullptr);
    EXPECT_EQ(me->m_pTargetingSystem->GetTarget(), foe) << "the mirror";
    delete foe;
    EXPECT_EQ(me->GetTarget(), nullptr);
    Frame(me);
    EXPECT_EQ(me->GetTarget(), nullptr);
}

TEST_F(Targets, TheTargetPositionIsTheOffsetInTheTargetsFrame) {
    CPed* me = Folk({0, 0, 0});
    EXPECT_EQ(me->m_PedTarget.GetTargetPos(), CVector(0, 0, 0));
    CPed* foe = Folk({3, 4, 0});
    me->m_PedTarget.SetTarget(foe);
    EXPECT_EQ(me->m_PedTarget.GetTargetPos(), foe->GetPosition());
    foe->SetHeading(3.1415927f / 2.0f);
    me->m_PedTarget.SetTarget(foe, 0, CVector(0, 1, 0));  // a metre ahead of it
    const CVector at = me->m_PedTarget.GetTargetPos();
    EXPECT_NEAR(at.x, 2.0f, 1e-4f);
    EXPECT_NEAR(at.y, 4.0f, 1e-4f);
}

TEST_F(Targets, UnreachableTargetsGiveWayToTheNextAttackObjective) {
    CPed* me = Folk({0, 0, 0}, PedTypeEnum::DROPOUT);
    CPed* walled = Folk({0, 6, 0}, PedTypeEnum::PREPPY);
    CPed* open = Folk({0, 3, 0}, PedTypeEnum::PREPPY);
    auto* first = new AttackPedObjective(me, walled, 0);
    me->m_ObjectiveQueue.AddObjective(first);
    me->m_ObjectiveQueue.AddObjective(new AttackPedObjective(me, open, 0));
    EXPECT_EQ(me->m_PedTarget.FindNewTarget(walled), open);
    EXPECT_EQ(me->m_PedMemory.GetTarget(), open);
    EXPECT_EQ(me->m_ObjectiveQueue.GetObjective(1), first) << "moved to the last attack's place";
    EXPECT_EQ(me->m_PedTarget.FindNewTarget(walled), nullptr) << "already last: nothing changes";
    EXPECT_EQ(me->m_ObjectiveQueue.GetObjective(1), first);
    me->m_ObjectiveQueue.ClearObjectives();
}

class PropTargets : public Targets {
protected:
    void SetUp() override {
        Targets::SetUp();
        bench_ = CModelInfo::AddPAnimModel(kBenchModel, "mossbench");
        crate_ = CModelInfo::AddPAnimModel(kCrateModel, "peatcrate");
    }
    CPropAnim* Prop(int model, const CVector& at) {
        auto* prop = new CPropAnim;
        props_.emplace_back(prop);
        prop->SetModelIndexNoCreate(model);
        prop->SetPosition(at);
        // Scored by their distance, as damageable props are.
        prop->SetPropFlag(PropFlag::kDamageable, true);
        return prop;
    }
    // Scores one prop against the best so far, as the scan does.
    void Evaluate(CPed* ped, CPropAnim* prop, float range) {
        ped->m_PedTarget.EvaluatePropAnim(prop, range, 0.0f, false, false, ped->GetPosition(),
                                          ped->GetForwardVector(), prop->GetPosition(), &best_, &bestScore_,
                                          &found_);
    }
    void TearDown() override {
        props_.clear();
        Targets::TearDown();
    }
    CPAnimModelInfo* bench_ = nullptr;
    CPAnimModelInfo* crate_ = nullptr;
    std::vector<std::unique_ptr<CPropAnim>> props_;
    PedInteractiveTarget best_;
    float bestScore_ = PedTarget::kStartScore;
    bool found_ = false;
};

TEST(PropHeading, TheConstraintIsAnInclusiveConeThatReverseTurnsAround) {
    const CVector ahead(0, 1, 0);
    struct Case {
        CVector direction;
        bool reverse, inside;
    } cases[] = {
        {{0, 5, 0}, false, true},
        {{0.8f, 1, 0}, false, true},   // 38.7 degrees off
        {{1.8f, 1, 0}, false, false},  // 60.9 degrees off
        {{0, -5, 0}, false, false},
        {{0, -5, 0}, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PedTarget::SatisfiesHeadingConstraint(c.direction, ahead, 60.0f, c.reverse), c.inside)
            << c.direction.x << "," << c.direction.y << (c.reverse ? " reversed" : "");
    EXPECT_TRUE(PedTarget::SatisfiesHeadingConstraint({1, 0, 0}, ahead, 90.0f, false)) << "the edge counts";
}

TEST_F(PropTargets, TheNearerPropAheadWinsAndTheRestWaitAsSecondBest) {
    CPed* me = Folk({0, 0, 0}, PedTypeEnum::PLAYER1);
    CPropAnim* far = Prop(kCrateModel, {0, 2, 0});
    CPropAnim* near = Prop(kBenchModel, {0, 1, 0});
    CPropAnim* behind = Prop(kBenchModel, {0, -0.5f, 0});
    for (CPropAnim* p : {far, near, behind}) Evaluate(me, p, 3.0f);
    ASSERT_TRUE(found_);
    EXPECT_EQ(best_.m_pEntity.Get(), near);
    EXPECT_FLOAT_EQ(best_.m_fScore, 1.0f);
    const auto& seconds = me->m_PedMemory.m_SecondaryPropTargets;
    ASSERT_EQ(seconds.GetSize(), 1u) << "the prop behind is offered, the far one was best when seen";
    EXPECT_EQ(seconds[0].m_pEntity.Get(), behind);

    // Seen the other way round, the far one waits as second best.
    best_ = PedInteractiveTarget{};
    bestScore_ = PedTarget::kStartScore;
    me->m_PedMemory.m_SecondaryPropTargets.Clear();
    for (CPropAnim* p : {near, far}) Evaluate(me, p, 3.0f);
    EXPECT_EQ(best_.m_pEntity.Get(), near);
    ASSERT_EQ(seconds.GetSize(), 1u);
    EXPECT_EQ(seconds[0].m_pEntity.Get(), far);
    EXPECT_FLOAT_EQ(seconds[0].m_fScore, 2.0f);

    // Range 0 takes the prop's own use range, which the far one is past.
    best_ = PedInteractiveTarget{};
    bestScore_ = PedTarget::kStartScore;
    found_ = false;
    Evaluate(me, Prop(kBenchModel, {0, 2.5f, 0}), 0.0f);
    EXPECT_FALSE(found_);
}

TEST_F(PropTargets, APedSkipsTheModelsItUsedLast) {
    CPed* folk = Folk({0, 0, 0});
    folk->m_PedMemory.PushModelIndexIntoUsedPropQueue(kBenchModel);
    CPropAnim* bench = Prop(kBenchModel, {0, 1, 0});
    CPropAnim* crate = Prop(kCrateModel, {0, 1.5f, 0});
    folk->m_PedMemory.m_InteractiveTarget.m_pEntity = bench;
    Evaluate(folk, bench, 3.0f);
    EXPECT_FALSE(found_);
    EXPECT_EQ(folk->m_PedMemory.m_InteractiveTarget.m_pEntity.Get(), nullptr) << "dropped at once";
    Evaluate(folk, crate, 3.0f);
    EXPECT_EQ(best_.m_pEntity.Get(), crate);
}

TEST_F(PropTargets, ThePropTestMatchesTheTargetOrAnAcceptableSecondBest) {
    CPed* me = Folk({0, 0, 0}, PedTypeEnum::PLAYER1);
    CPropAnim* bench = Prop(kBenchModel, {0, 1, 0});
    CPropAnim* crate = Prop(kCrateModel, {0, 2, 0});
    PedMemory& memory = me->m_PedMemory;
    memory.m_InteractiveTarget = PedInteractiveTarget{};
    memory.m_InteractiveTarget.m_pEntity = bench;
    memory.m_InteractiveTarget.m_nId = 7;
    memory.m_InteractiveTarget.m_fScore = 1.0f;
    memory.AddSecondaryPropTarget(crate, 9, 2.0f);
    struct Case {
        float maxScore;
        int model;
        CEntity* chosen;
    } cases[] = {
        {0.0f, kBenchModel, bench},
        {0.0f, -1, bench},          // any model, any class
        {0.0f, kCrateModel, nullptr},  // second best only with a score limit
        {2.5f, kCrateModel, crate},
        {1.5f, kCrateModel, nullptr},  // the crate's 2 m is too far
        {0.5f, kBenchModel, nullptr},  // so is the bench's 1 m
    };
    for (const Case& c : cases) {
        memory.m_ChosenProp = PedInteractiveTarget{};
        const bool hit = me->m_PedTarget.IsPropTargeted(0, c.maxScore, c.model, false, false, false);
        EXPECT_EQ(hit, c.chosen != nullptr) << c.maxScore << " " << c.model;
        EXPECT_EQ(memory.m_ChosenProp.m_pEntity.Get(), c.chosen) << c.maxScore << " " << c.model;
    }
    memory.m_ChosenProp = PedInteractiveTarget{};
    ASSERT_TRUE(me->m_PedTarget.IsPropTargeted(0, 2.5f, kCrateModel, false, false, false));
    EXPECT_EQ(memory.m_ChosenProp.m_nId, 9u);
}

// A model that differs does not end the test: the prop still matches by its
// class name.
TEST_F(PropTargets, TheClassMatchesWhenTheModelDiffers) {
    CPed* me = Folk({0, 0, 0}, PedTypeEnum::PLAYER1);
    PropButes seat;
    seat.Reset();
    seat.m_nClassName = ActionTreeName("SEAT");
    bench_->m_pPropButes = &seat;
    PedMemory& memory = me->m_PedMemory;
    memory.m_InteractiveTarget = PedInteractiveTarget{};
    memory.m_InteractiveTarget.m_pEntity = Prop(kBenchModel, {0, 1, 0});
    memory.m_InteractiveTarget.m_fScore = 1.0f;
    struct Case {
        const char* className;
        int model;
        bool chosen;
    } cases[] = {{"SEAT", kCrateModel, true}, {"SEAT", kBenchModel, true}, {"TABLE", kCrateModel, false}};
    for (const Case& c : cases) {
        memory.m_ChosenProp = PedInteractiveTarget{};
        EXPECT_EQ(me->m_PedTarget.IsPropTargeted(HashUCstring(c.className), 0.0f, c.model, false, false, false),
                  c.chosen)
            << c.className << " " << c.model;
    }
    bench_->m_pPropButes = nullptr;
}

}  // namespace
