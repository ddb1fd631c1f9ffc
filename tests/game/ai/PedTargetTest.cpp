// Target selection: the rules that lock and those that may drop a target,
// dropping after the unseen time or beyond the tether, the weighted pick
// over the peds around, switching to a fresh attacker, friend and enemy
// tests; and the interactive prop part: scores, second-best candidates and
// the prop-targeting test; who may use a prop, the bus stop, soccer ball
// and garbage can, props kept for the player or the other peds, and the
// player's help text for props and flowering plants.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "base/Timer.h"
#include "game/ai/AttackObjectives.h"
#include "game/ai/PedTarget.h"
#include "game/ai/PedTargetLinks.h"
#include "game/ai/WeightTable.h"
#include "game/core/EntityTypes.h"
#include "game/core/GameTime.h"
#include "game/core/HudService.h"
#include "game/core/ModelIndices.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/physics/Object.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/tuning/ObjectButes.h"
#include "game/tuning/PedButes.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/TargetingSystem.h"
#include "game/weapons/Weapon.h"
#include "game/world/WorldQueryFixture.h"
#include "support/ModelInfoTestSupport.h"
#include "support/StreamingRecords.h"

namespace {

using query_fixture::QueryWorld;
using query_fixture::SphereModel;

constexpr int kFolkModel = 2640, kBenchModel = 2641, kCrateModel = 2642;
constexpr int kStopModel = 2643, kBallModel = 2644, kBinModel = 2645, kLockerModel = 2646;
constexpr int kPlantModel = 700, kFlowerModel = 701, kBundleModel = 702;

// A tether of a fixed radius around an anchor, and the player's safety.
class TargetLinksDouble : public PedTargetLinks {
public:
    // A negative radius stands for no tether. Otherwise the edge belongs to the inside: with
    // radius 10 and margin 3 a point at 12.9 m is inside and one at 13.1 m is not.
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

// The fixture of the target tests: a query world with one ped model, a set clock, default AI
// tuning and the links double above. SetUp replaces the frame step, the tuning pointer and the
// links, which are global. TearDown puts them back before the world goes, so that no later test
// meets a pointer to links_ after the fixture has died.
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
        // Heading 0 faces +y, and the tests build on it: from a ped at the origin a positive y is
        // ahead and in view, a negative y is behind and unseen.
        CPed* ped = Place<CPed>(kFolkModel, at);
        ped->m_nPedType = type;
        ped->SetHeading(0.0f);
        ped->m_PedSense.SetVision(3.1415927f / 2.0f, 40.0f);
        return ped;
    }
    // Attitudes are held by ped type, so hating one ped covers the others of its type as well.
    static void Hate(CPed* ped, const CPed* other) { ped->SetAttitudeTo(other->GetPedType(), AttitudeEnum::Abhor); }
    // Runs one target update. The clock itself does not move here; the second passes through
    // ms_fTimeStep. Clearing the sense first makes it judge where the target is now, not repeat an
    // answer kept from the last frame.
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
    // The rule number packs the two answers: 2 for the lock, plus 1 when there are no exit
    // conditions. So {true, false} is 2 + 1 = 3, and rules 0 and 2 are the ones with exit
    // conditions.
    for (const Case& c : cases) {
        EXPECT_EQ(targetrule::GetTargetRule(c.lock, c.exit), c.rule);
        EXPECT_EQ(targetrule::GetTargetRuleLock(c.rule), c.lock) << c.rule;
        EXPECT_EQ(targetrule::GetTargetRuleExitConditions(c.rule), c.exit) << c.rule;
    }
    // A number outside 0 to 3 answers false to both questions; 99 is not cut down to its low bits
    // and read as rule 3.
    for (TargetRuleEnum stray : {-1, 4, 99}) {
        EXPECT_FALSE(targetrule::GetTargetRuleLock(stray));
        EXPECT_FALSE(targetrule::GetTargetRuleExitConditions(stray));
    }
}

TEST(TargetWeights, DrawsWalkTheRunningTotalAndSkipEmptyOrSurplusEntries) {
    WeightTable<int, 4> table;
    // Entries of zero or negative weight are not stored, and neither is a fifth one once the table
    // holds four. What counts is 1 + 2 + 1 + 1 = 5.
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
    // The draw scales r by the total and takes the first entry whose running total reaches it: 0.2
    // times 5 is 1 and still falls to 10, while 0.21 times 5 is 1.05 and goes on to 20. A pick
    // also removes its entry, so each case works on a copy.
    for (const Case& c : cases) {
        WeightTable<int, 4> copy = table;
        EXPECT_EQ(copy.PickAndRemove(c.r), c.drawn) << c.r;
        EXPECT_EQ(copy.GetCount(), 3);
    }
    // Removal moves the last entry into the hole and keeps the total true.
    table.RemoveByIndex(0);
    // With entry 0 gone the table reads 40, 20, 30, so an index does not keep its entry across a
    // removal.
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
        // Each frame adds one second unseen. At 6 s the target is still held; the seventh frame
        // goes past the grace and rule 0 lets go. Rules 2 and 3 are locked and rule 1 has no exit
        // conditions, so those three still hold at 27 s.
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
    // Five seconds unseen, one frame in view, then six more unseen. Had the count gone on from
    // five, the grace would be over and the target lost.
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
        // The targets stand ahead and well within the 40 m of sight, so what drops them here is
        // the tether and not lost sight. One update is enough, as leaving the tether has no grace
        // time.
        CPed* me = Folk({0, 0, 0});
        CPed* foe = Folk({0, c.y, 0});
        me->m_PedTarget.SetTarget(foe, c.rule, CVector(0, 0, 0));
        Frame(me);
        EXPECT_EQ(me->GetTarget() == foe, c.kept) << "rule " << c.rule << " at " << c.y;
    }
    // A new target needs to be within only 1 m of the tether.
    CPed* me = Folk({0, 0, 0});
    // With radius 10 the limit for a new target is 11 m, less than the 13 m for a current one. The
    // gap keeps a ped near the edge from being picked and dropped by turns.
    EXPECT_TRUE(me->m_PedTarget.CanSelectTarget(Folk({0, 10.9f, 0}), 0, true));
    CPed* past = Folk({0, 11.1f, 0});
    EXPECT_FALSE(me->m_PedTarget.CanSelectTarget(past, 0, true));
    // A distance weapon's range widens the margin.
    links_.weaponRange = 5.0f;
    // With 5 m of weapon range the ped at 11.1 m now qualifies, while 16.1 m stays outside 10 + 1
    // + 5 = 16.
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
    // The last argument turns the 30 m limit on. The limit goes with the exit conditions, so the
    // same ped at 31 m passes with the argument off, or with rule 1.
    EXPECT_FALSE(me->m_PedTarget.CanSelectTarget(far, 0, true)) << "beyond the 30 m selection range";
    EXPECT_TRUE(me->m_PedTarget.CanSelectTarget(far, 0, false));
    EXPECT_TRUE(me->m_PedTarget.CanSelectTarget(far, 1, true)) << "no exit conditions: no range";

    // The ignore list binds rule 0 but not rule 3, which still accepts the ignored ped. The entry
    // is taken out again below so that it does not decide the later checks.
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
    // CanSelectTarget2 with both its flags off accepts the dead ped that CanSelectTarget refuses,
    // so a caller to whom death matters cannot swap one for the other.
    EXPECT_TRUE(me->m_PedTarget.CanSelectTarget2(near, 0, false, false));
    near->m_bIsDead = false;

    // The strict check keeps rats out.
    CPed* rat = Folk({0, 3, 0});
    rat->m_bIsRat = true;
    EXPECT_TRUE(me->m_PedTarget.CanSelectTarget(rat, 0, true));
    // The strict check belongs to the choosing ped and beats the rule: even rule 3 no longer gets
    // the rat through.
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

    // The player has his points before the links change, so the refusal that follows comes from
    // playerTargetable and not from a lack of points.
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
    // Friend and enemy are not opposites: STUDENT and NERD are neither. STUDENT is set to Adore to
    // show that the type rules it out, where the same attitude makes JOCK a friend.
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
    // The loner has the same type as me, which would make the two friends if the attitude set were
    // there. Without it even that answer is no.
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
    // The known peds are filled in by hand with the two friends alone. The draws still return a, b
    // and c, so here the list supplies the friends whose targets are counted, not the candidates.
    me->m_PedMemory.m_nKnownPeds = 2;
    me->m_PedMemory.m_apKnownPeds[0] = pal1;
    me->m_PedMemory.m_apKnownPeds[1] = pal2;

    auto spread = [&](int draws) -> std::map<CEntity*, int> {
        std::map<CEntity*, int> counts;
        for (int i = 0; i < draws; ++i) {
            // Each draw starts without a target, so no pick carries over into the next.
            me->m_PedTarget.SetTarget(nullptr);
            EXPECT_TRUE(me->m_PedTarget.PickTargetFromMemory());
            ++counts[me->GetTarget()];
        }
        return counts;
    };
    constexpr int kDraws = 6000;
    // A candidate weighs 1 / (distance + 0.01); the small addend keeps a distance of 0 from
    // dividing by zero. At 2, 4 and 8 m this gives about 0.498, 0.249 and 0.125, so shares of 57,
    // 29 and 14 percent.
    const float wa = 1.0f / 2.01f, wb = 1.0f / 4.01f, wc = 1.0f / 8.01f;
    {
        auto counts = spread(kDraws);
        const float total = wa + wb + wc;
        // The draws are random, so the shares are compared with a tolerance. Over 6000 draws the
        // standard deviation of a share is at most 0.0065; 0.03 is more than four times that, so
        // chance very rarely fails the test.
        EXPECT_NEAR(counts[a] / float(kDraws), wa / total, 0.03f);
        EXPECT_NEAR(counts[b] / float(kDraws), wb / total, 0.03f);
        EXPECT_NEAR(counts[c] / float(kDraws), wc / total, 0.03f);
    }
    // Both friends already fight the nearest: a quarter of its weight.
    pal1->m_PedMemory.SetTarget(a);
    pal2->m_PedMemory.SetTarget(a);
    {
        auto counts = spread(kDraws);
        // With both friends on a, its weight falls to 0.498 / 4 = 0.124. The total shrinks too, to
        // about 0.499, so a's share is 25 percent and b's rises to 50.
        const float total = wa / 4 + wb + wc;
        EXPECT_NEAR(counts[a] / float(kDraws), wa / 4 / total, 0.03f);
        EXPECT_NEAR(counts[b] / float(kDraws), wb / total, 0.03f);
    }
    // A dead friend no longer counts.
    pal2->m_bIsDead = true;
    {
        auto counts = spread(kDraws);
        // One living friend on a halves its weight, where two quartered it: 0.249 of 0.623, or 40
        // percent.
        const float total = wa / 2 + wb + wc;
        EXPECT_NEAR(counts[a] / float(kDraws), wa / 2 / total, 0.03f);
    }
    // Nobody close: no draw at all.
    me->m_PedMemory.m_nKnownPeds = 0;
    // The enemies are still standing there; the empty list is what makes the pick fail, and it
    // says so by returning false.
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
        // The time is set after RememberHitByPed so that the call cannot overwrite it. 4.9 and 5.1
        // lie on either side of the 5 s within which a hit counts as fresh.
        me->m_PedTarget.m_fHitByTime = c.secondsSinceHit;
        me->m_PedTarget.AttackLastAttacker();
        // The switch is read from the objective queue: the hitter has to become the target of the
        // current attack objective.
        auto* attack = ObjectiveCast<AttackPedObjective>(me->m_ObjectiveQueue.GetCurrentObjective());
        ASSERT_NE(attack, nullptr);
        // Rules 2 and 3 are locked and keep rival even after a fresh hit. Rule 1 is not locked,
        // and having no exit conditions does not stop the switch.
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
    // The objective's target and rule are both taken over, although the hitter, a hated ped,
    // stands nearer.
    EXPECT_EQ(me->m_PedTarget.PickTarget(), rival);
    EXPECT_EQ(me->m_PedTarget.m_eTargetRule, 3);
    EXPECT_FALSE(me->m_PedTarget.m_bStrictCheck) << "the strict check is put back";
    me->m_ObjectiveQueue.ClearObjectives();

    // Without an objective the current target holds until its re-pick time.
    me->RememberHitByPed(hitter);
    me->m_PedTarget.SetTarget(rival);
    EXPECT_EQ(me->m_PedTarget.PickTarget(), rival);
    // Jumping to the exact re-pick time shows that the hold ends on that millisecond and not after
    // it. The ped that hit last is then chosen.
    CTimer::m_snTimeInMilliseconds = me->m_PedTarget.m_nRepickTime;
    EXPECT_EQ(me->m_PedTarget.PickTarget(), hitter);
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    // The next re-pick lies 5 to 8 s ahead, so the test checks a window and not one time.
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
    // The target is held in two places, the memory and the targeting system. SetTarget writes
    // both, so both have to let go when the ped is deleted.
    EXPECT_EQ(me->m_pTargetingSystem->GetTarget(), foe) << "the mirror";
    delete foe;
    EXPECT_EQ(me->GetTarget(), nullptr);
    // An update after the deletion must cope with a target that is gone, and must not bring it
    // back from the targeting system.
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
    // The offset turns with the target. At a heading of 90 degrees its forward axis points to -x,
    // so one metre ahead of (3, 4) is (2, 4); unturned it would be (3, 5).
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
    // The unreachable attack is not thrown away. It moves to the end of the queue, so the attack
    // on open comes up and its target goes into the memory. With no attack behind it, the second
    // call returns null and leaves the order as it is.
    EXPECT_EQ(me->m_PedTarget.FindNewTarget(walled), open);
    EXPECT_EQ(me->m_PedMemory.GetTarget(), open);
    EXPECT_EQ(me->m_ObjectiveQueue.GetObjective(1), first) << "moved to the last attack's place";
    EXPECT_EQ(me->m_PedTarget.FindNewTarget(walled), nullptr) << "already last: nothing changes";
    EXPECT_EQ(me->m_ObjectiveQueue.GetObjective(1), first);
    me->m_ObjectiveQueue.ClearObjectives();
}

// The fixture of the prop tests adds two prop models and a running contest. Evaluate scores one
// prop against best_, bestScore_ and found_, which carry over from call to call as in a scan,
// while props that do not win may land in the ped's m_SecondaryPropTargets. A test that starts a
// new contest has to reset these first, or an earlier prop still competes.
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
    void Evaluate(CPed* ped, CPropAnim* prop, float range, bool skipUsageChecks = false) {
        ped->m_PedTarget.EvaluatePropAnim(prop, range, 0.0f, false, skipUsageChecks, ped->GetPosition(),
                                          ped->GetForwardVector(), prop->GetPosition(), &best_, &bestScore_,
                                          &found_);
    }
    // A fresh evaluation: no best yet and no second-best candidates.
    void Fresh(CPed* ped) {
        best_ = PedInteractiveTarget{};
        bestScore_ = PedTarget::kStartScore;
        found_ = false;
        ped->m_PedMemory.m_SecondaryPropTargets.Clear();
    }
    void TearDown() override {
        // The props go first, while the world that the base class takes down is still there.
        props_.clear();
        Targets::TearDown();
    }
    // The bench gets a plain record and a locker model one of its class.
    void SeatAndLocker() {
        // Reset comes before the class name, as it would wipe it. The models point at records that
        // live in the fixture, and the tests take the bench's pointer back before they end.
        seat_.Reset();
        locker_.Reset();
        locker_.m_nClassName = ActionTreeName("LOCKER");
        bench_->m_pPropButes = &seat_;
        CModelInfo::AddPAnimModel(kLockerModel, "fenlocker")->m_pPropButes = &locker_;
    }
    PropButes seat_, locker_;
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
    // The angle is measured to each side of forward: with 60 a direction 38.7 degrees off passes,
    // which it would not if 60 were the full width. Reverse measures from the opposite of forward,
    // so what lies straight behind then passes.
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
    // far is seen first and leads with score 2; near beats it with 1, and the beaten leader is not
    // moved to the candidates. behind is the closest at 0.5 m, but the player is not facing it, so
    // it becomes a candidate and not the best.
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
    // Now near leads before far arrives, and a prop that loses its comparison is stored with its
    // distance as the score. What the candidates hold therefore depends on the order of the scan.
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
    // The bench is made the ped's current target beforehand, so the test can see Evaluate clear it
    // and not merely pass it over.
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
        // A score limit of 0 sets no limit for the target but shuts out the candidates. A limit
        // above 0 applies to both: at 2.5 the bench has the wrong model, so the crate with score 2
        // is taken; at 1.5 the crate is refused. The winner is copied to m_ChosenProp, which is
        // emptied before each case so that an old winner cannot pass.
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
        // SEAT with the crate's model passes on the class alone. TABLE with the crate's model
        // matches neither, so it fails. The class is passed as a hash of its name.
        EXPECT_EQ(me->m_PedTarget.IsPropTargeted(HashUCstring(c.className), 0.0f, c.model, false, false, false),
                  c.chosen)
            << c.className << " " << c.model;
    }
    // The record is a local of this test, so the model must not keep pointing at it.
    bench_->m_pPropButes = nullptr;
}

// Who may use a prop is its record's: other peds only when it lets them,
// by their model's gender, and a scripts' prop only for the scripts' peds.
// Without a record, or with the checks skipped, anyone may; the player
// always may.
TEST_F(PropTargets, TheRecordSaysWhichPedsMayUseAProp) {
    PropButes seat;
    seat.Reset();
    bench_->m_pPropButes = &seat;
    // The cast holds because the fixture adds this model as a ped model. The gender is read from
    // the model info, so setting m_areaFlag changes every ped of that model; it is put back to 0
    // below.
    auto* folkModel = static_cast<CPedModelInfo*>(CModelInfo::GetModelInfo(kFolkModel));
    CPed* folk = Folk({0, 0, 0});
    CPropAnim* bench = Prop(kBenchModel, {0, 1, 0});
    struct Case {
        int nonPlayer, male, female, scriptOnly;
        bool femalePed;
        uint8_t createdBy;
        bool used;
    } cases[] = {
        {0, 1, 1, 0, false, 1, false},  // the record's default: not for other peds
        {1, 1, 1, 0, false, 1, true},
        {1, 0, 1, 0, false, 1, false},
        {1, 0, 1, 0, true, 1, true},
        {1, 1, 0, 0, true, 1, false},
        {1, 1, 1, 1, false, 1, false},  // the scripts' prop, an ambient ped
        {1, 1, 1, 1, false, 2, true},   // a ped of a mission script
    };
    // Each switch of the record can refuse by itself. With {1, 0, 1, 0} the prop is open to other
    // peds but closed to males, so the male ped is refused and the female one gets it. With
    // m_nScriptOnly set, a ped whose m_nCreatedBy is 1 is refused and one with 2 passes.
    for (const Case& c : cases) {
        seat.m_nNonPlayerUse = c.nonPlayer;
        seat.m_nMaleUse = c.male;
        seat.m_nFemaleUse = c.female;
        seat.m_nScriptOnly = c.scriptOnly;
        folkModel->m_areaFlag = c.femalePed ? 1 : 0;
        folk->m_nCreatedBy = c.createdBy;
        folk->m_PedMemory.m_InteractiveTarget = PedInteractiveTarget{};
        folk->m_PedMemory.m_InteractiveTarget.m_pEntity = bench;
        Fresh(folk);
        Evaluate(folk, bench, 3.0f);
        const bool kept = folk->m_PedMemory.m_InteractiveTarget.m_pEntity.Get() == bench;
        EXPECT_EQ(found_, c.used) << c.nonPlayer << c.male << c.female << c.scriptOnly << " female " << c.femalePed
                                  << " by " << int(c.createdBy);
        EXPECT_EQ(kept, c.used) << "a prop the ped may not use is dropped from its target at once";
    }
    // After the reset the record is back to its default, which the first row showed to refuse this
    // ped, so the next result comes from skipUsageChecks alone.
    seat.Reset();
    folkModel->m_areaFlag = 0;
    folk->m_nCreatedBy = 1;
    Fresh(folk);
    Evaluate(folk, bench, 3.0f, true);
    EXPECT_TRUE(found_) << "the checks skipped";
    CPed* me = Folk({5, 0, 0}, PedTypeEnum::PLAYER1);
    Fresh(me);
    Evaluate(me, Prop(kBenchModel, {5, 1, 0}), 3.0f);
    EXPECT_TRUE(found_) << "the player";
    bench_->m_pPropButes = nullptr;
    Fresh(folk);
    Evaluate(folk, bench, 3.0f);
    EXPECT_TRUE(found_) << "no record";
}

// The bus stop is taken at once within its use range, from any side, by
// its first sync point and its squared distance; the soccer ball is never
// offered; a garbage can is reached from 1.2 m, or 2 m with a weapon out,
// and only faced by the player.
TEST_F(PropTargets, TheBusStopTheSoccerBallAndTheGarbageCan) {
    const int savedStop = MI_BUSSTOP, savedBall = MI_PXSOCCER, savedBin = MI_PXGARB;
    CModelInfo::AddPAnimModel(kStopModel, "fenstop");
    CModelInfo::AddPAnimModel(kBallModel, "fenball");
    CModelInfo::AddPAnimModel(kBinModel, "fenbin");
    // The special props are told by these global model numbers, so the test points them at its own
    // models and restores them at the end; later tests would otherwise treat the wrong models as
    // special.
    MI_BUSSTOP = kStopModel;
    MI_PXSOCCER = kBallModel;
    MI_PXGARB = kBinModel;
    CPed* me = Folk({0, 0, 0}, PedTypeEnum::PLAYER1);
    const uint32_t firstSync = CPAnimModelInfo::GetSyncHashName(0);

    // The bench leads with a score of 1.2. The bus stop then wins with 1.5 squared, 2.25, though
    // that is the worse score and it lies behind the ped: it takes the lead without a comparison.
    Evaluate(me, Prop(kBenchModel, {0, 1.2f, 0}), 3.0f);
    Evaluate(me, Prop(kStopModel, {0, -1.5f, 0}), 0.0f);
    ASSERT_TRUE(found_);
    EXPECT_EQ(best_.m_pEntity->m_nModelIndex, kStopModel) << "behind the ped, and beyond the bench";
    EXPECT_EQ(best_.m_nId, firstSync);
    EXPECT_FLOAT_EQ(best_.m_fScore, 2.25f);
    Fresh(me);
    Evaluate(me, Prop(kStopModel, {0, 2.5f, 0}), 0.0f);
    EXPECT_FALSE(found_) << "past its use range it is scored as any prop";

    Fresh(me);
    Evaluate(me, Prop(kBallModel, {0, 0.5f, 0}), 3.0f);
    EXPECT_FALSE(found_);
    EXPECT_EQ(me->m_PedMemory.m_SecondaryPropTargets.GetSize(), 0u) << "not even as second best";

    auto bin = [&](const CVector& at) {
        CPropAnim* p = Prop(kBinModel, at);
        p->SetPropFlag(PropFlag::kDamageable, false);
        return p;
    };
    struct Case {
        CVector at;
        bool armed, found;
    } cases[] = {
        {{0, 1.1f, 0}, false, true},
        {{0, 1.5f, 0}, false, false},
        {{0, 1.5f, 0}, true, true},
        {{0, -1.0f, 0}, false, false},  // behind the player
    };
    for (const Case& c : cases) {
        Fresh(me);
        // An index of -1 leaves the hand empty, and the crate's model serves as the weapon. 1.5 m
        // lies between the two reaches, so the same can fails unarmed and passes armed.
        me->m_pWeapon->SetModelIndex(c.armed ? kCrateModel : -1);
        Evaluate(me, bin(c.at), 0.0f);
        EXPECT_EQ(found_, c.found) << c.at.y << (c.armed ? " armed" : "");
        const auto& seconds = me->m_PedMemory.m_SecondaryPropTargets;
        if (c.found) {
            EXPECT_EQ(best_.m_nId, firstSync);
        } else {
            // A can that is out of reach or behind is not lost: it waits as a candidate, with the
            // same sync point as its id.
            ASSERT_EQ(seconds.GetSize(), 1u) << c.at.y;
            EXPECT_EQ(seconds[0].m_nId, firstSync);
        }
    }
    me->m_pWeapon->SetModelIndex(-1);
    MI_BUSSTOP = savedStop;
    MI_PXSOCCER = savedBall;
    MI_PXGARB = savedBin;
}

// A prop kept for the player's own actions is refused to him, and one kept
// for the other peds to them, unless the asker allows it; a locker never
// is. The second best are not held back.
TEST_F(PropTargets, PropsKeptForThePlayerOrTheOthersAreRefusedUnlessAllowed) {
    PropButes& seat = seat_;
    PropButes& locker = locker_;
    SeatAndLocker();
    struct Case {
        bool player, locker;
        int playerOnly, nonPlayerOnly;
        bool allowPlayerOnly, allowNonPlayerOnly, chosen;
    } cases[] = {
        {true, false, 0, 0, false, false, true},
        {true, false, 1, 0, false, false, false},
        {true, false, 1, 0, true, false, true},
        {true, false, 0, 1, false, false, true},  // kept for the others: still the player's
        {false, false, 0, 1, false, false, false},
        {false, false, 0, 1, false, true, true},
        {false, false, 1, 0, false, false, true},
        {true, true, 1, 0, false, false, true},
        {false, true, 0, 1, false, false, true},
    };
    for (const Case& c : cases) {
        CPed* ped = Folk({0, 0, 0}, c.player ? PedTypeEnum::PLAYER1 : PedTypeEnum::TOWNPERSON);
        PropButes& record = c.locker ? locker : seat;
        // m_nPlayerOnly holds the player back and not the others, as it keeps the prop for his own
        // actions: the second row refuses him, and the seventh lets another ped have such a prop.
        record.m_nPlayerOnly = c.playerOnly;
        record.m_nNonPlayerOnly = c.nonPlayerOnly;
        PedMemory& memory = ped->m_PedMemory;
        memory.m_InteractiveTarget = PedInteractiveTarget{};
        memory.m_InteractiveTarget.m_pEntity = Prop(c.locker ? kLockerModel : kBenchModel, {0, 1, 0});
        memory.m_InteractiveTarget.m_fScore = 1.0f;
        EXPECT_EQ(ped->m_PedTarget.IsPropTargeted(0, 0.0f, -1, true, c.allowPlayerOnly, c.allowNonPlayerOnly),
                  c.chosen)
            << (c.player ? "player " : "ped ") << (c.locker ? "locker " : "") << c.playerOnly << c.nonPlayerOnly
            << c.allowPlayerOnly << c.allowNonPlayerOnly;
        // The record is shared by the cases, so it is reset after each one. Reset also wipes the
        // class name, and without that the locker would be refused like another prop.
        record.Reset();
        if (c.locker) record.m_nClassName = ActionTreeName("LOCKER");
    }
    // Refused as the target, the same prop still answers as second best.
    CPed* me = Folk({0, 0, 0}, PedTypeEnum::PLAYER1);
    seat.m_nPlayerOnly = 1;
    CPropAnim* bench = Prop(kBenchModel, {0, 1, 0});
    me->m_PedMemory.m_InteractiveTarget.m_pEntity = bench;
    me->m_PedMemory.AddSecondaryPropTarget(bench, 0, 1.0f);
    // The limit of 2 opens the candidates, and the bench scores 1 there. The restriction is tested
    // on the target and not on the candidates, so the call succeeds through the second entry.
    EXPECT_TRUE(me->m_PedTarget.IsPropTargeted(0, 2.0f, -1, true, false, false));
    bench_->m_pPropButes = nullptr;
}

// The HUD's help messages and the player's flower count.
class HelpLog : public NoHudService {
public:
    // An empty string stands for no message, whether a null key cleared it or none was sent.
    void SetNewHelpMessage(const char* key) override { shown = key != nullptr ? key : ""; }
    int ItemCount(int item) const override { return item == kFlowerModel ? flowers : 0; }
    std::string shown;
    int flowers = 0;
};

class SeasonClock : public IGameTime {
public:
    int CurrentSeason() const override { return season; }
    int season = 0;
};

// The player's help for his target prop: the prompt unless the record asks
// for none, and nothing for a prop kept for his own actions unless it is a
// locker.
TEST_F(PropTargets, TheHelpTextFollowsThePropsRecord) {
    HelpLog hud;
    SetHudService(&hud);
    PropButes& seat = seat_;
    PropButes& locker = locker_;
    SeatAndLocker();
    CPed* me = Folk({0, 0, 0}, PedTypeEnum::PLAYER1);
    struct Case {
        bool locker;
        int showsHelp, playerOnly;
        const char* shown;
        bool noPropHelp;
    } cases[] = {
        {false, 1, 0, "USE_PROP", false},
        {false, 0, 0, "", false},  // usable, but asks for no prompt
        {false, 1, 1, "", true},
        {true, 1, 1, "USE_PROP", false},
    };
    for (const Case& c : cases) {
        PropButes& record = c.locker ? locker : seat;
        record.m_nShowsHelpText = c.showsHelp;
        record.m_nPlayerOnly = c.playerOnly;
        me->m_PedMemory.m_InteractiveTarget = PedInteractiveTarget{};
        me->m_PedMemory.m_InteractiveTarget.m_pEntity = Prop(c.locker ? kLockerModel : kBenchModel, {0, 1, 0});
        hud.shown.clear();
        me->m_PedTarget.UpdateHUDHelpText();
        EXPECT_EQ(hud.shown, c.shown) << c.locker << c.showsHelp << c.playerOnly;
        // m_bNoPropHelpShown is set where the prompt is held back because the prop is kept for the
        // player's actions. A record that asks for no prompt leaves it false, though the screen
        // looks the same.
        EXPECT_EQ(me->m_PedTarget.m_bNoPropHelpShown, c.noPropHelp) << c.locker << c.showsHelp << c.playerOnly;
    }
    me->m_PedMemory.m_InteractiveTarget = PedInteractiveTarget{};
    bench_->m_pPropButes = nullptr;
    // The service pointer must be taken back before hud goes out of scope.
    SetHudService(nullptr);
}

// A flowering plant as the player's target offers its flowers within a
// metre, while he carries fewer than its tuning allows and once the bundle
// he would pick is loaded; a plant that cannot be damaged offers them only
// in winter.
TEST_F(PropTargets, AFloweringPlantOffersItsFlowersCloseUp) {
    HelpLog hud;
    SetHudService(&hud);
    SeasonClock clock;
    SetGameTime(&clock);
    StartStreamingRecords();
    const int savedPlant = MI_PLANT4, savedFlower = MI_ITEM_FLOWER, savedBundle = MI_ITEM_FLOWERBUND;
    const int savedFirst = MI_FIRSTWEAPON, savedLast = MI_LASTWEAPON;
    MI_PLANT4 = kPlantModel;
    MI_ITEM_FLOWER = kFlowerModel;
    MI_ITEM_FLOWERBUND = kBundleModel;
    AddModel(kPlantModel, MODELINFO_SIMPLE, SphereModel({0, 0, 0}, 0.3f));
    ObjectButes plantTuning, bundleTuning;
    plantTuning.Reset();
    // Three may be carried, so the offer stands with 2 flowers in hand and ends with 3. A limit of
    // -1 turns the count off, as the last call shows with 50.
    plantTuning.m_nMaxCarried = 3;
    bundleTuning.Reset();
    bundleTuning.m_nWeaponModel = -1;  // no ammunition
    CModelInfo::GetModelInfo(kPlantModel)->m_pButes = &plantTuning;
    AddTestModel(kBundleModel, "fenbundle", MODELINFO_WEAPON)->m_pButes = &bundleTuning;
    MI_FIRSTWEAPON = MI_LASTWEAPON = kBundleModel;
    // The plant's object has no object data: it cannot be damaged.
    CObject* plant = Place<CObject>(kPlantModel, {0, 0.8f, 0});
    ASSERT_FALSE(plant->IsDamageable());
    CPed* me = Folk({0, 0, 0}, PedTypeEnum::PLAYER1);
    me->m_PedMemory.m_InteractiveTarget.m_pEntity = plant;
    // Each call sets all four conditions anew, updates once and returns the message. The four
    // refusals below each change one condition of the first, passing call, so each shows one rule
    // by itself.
    auto shown = [&](float y, int season, int flowers, bool bundleLoaded) {
        plant->SetPosition(CVector(0, y, 5.0f));  // the height does not count
        clock.season = season;
        hud.flowers = flowers;
        CStreaming::GetStreamingInfo(kBundleModel)->m_status = bundleLoaded ? STREAMSTATE_LOADED : STREAMSTATE_NOTLOADED;
        hud.shown.clear();
        me->m_PedTarget.UpdateHUDHelpText();
        return hud.shown;
    };
    EXPECT_EQ(shown(0.8f, kSeasonWinter, 2, true), "USE_PICKFLOWERS");
    EXPECT_EQ(shown(1.5f, kSeasonWinter, 2, true), "");
    EXPECT_EQ(shown(0.8f, kSeasonWinter, 3, true), "") << "he carries as many as the plant allows";
    EXPECT_EQ(shown(0.8f, 0, 2, true), "") << "not damageable, outside winter";
    // A bundle that is not loaded gives no prompt but is requested on the way, so the offer can
    // come once it has arrived. The status must be read before the next call to shown, which
    // writes it again.
    EXPECT_EQ(shown(0.8f, kSeasonWinter, 2, false), "");
    EXPECT_EQ(CStreaming::GetStreamingInfo(kBundleModel)->m_status, STREAMSTATE_REQUESTED) << "asked for";
    plantTuning.m_nMaxCarried = -1;
    EXPECT_EQ(shown(0.8f, kSeasonWinter, 50, true), "USE_PICKFLOWERS") << "no limit";

    me->m_PedMemory.m_InteractiveTarget = PedInteractiveTarget{};
    MI_FIRSTWEAPON = savedFirst;
    MI_LASTWEAPON = savedLast;
    MI_PLANT4 = savedPlant;
    MI_ITEM_FLOWER = savedFlower;
    MI_ITEM_FLOWERBUND = savedBundle;
    CStreaming::ResetIndex();
    SetGameTime(nullptr);
    SetHudService(nullptr);
}

}  // namespace
