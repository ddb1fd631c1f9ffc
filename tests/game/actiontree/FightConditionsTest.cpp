/*
 * Checks conditions about a ped's fight state: each test sets up a ped, a hit record and the game
 * clock, then asks Match and compares the answer. The conditions read what the context points at,
 * so a test can change the ped, the record or the clock between calls and ask the same condition
 * again. Some Match calls also write: a restarting timer stamps the current time, one condition
 * remembers the hitter, another wipes the hit sides. The order of calls matters in those tests.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "base/General.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/conditions/FightConditions.h"
#include "game/core/Pools.h"
#include "game/world/HitRecord.h"
#include "game/peds/Ped.h"

namespace {

// The ped is a pointer filled in the constructor body because the pools must be up first; a CPed
// member would be built before that body runs. The destructor puts the shared clock back.
struct FightRig {
    CPed* ped;
    HitRecord record;
    ActionContext context;
    uint32_t savedTime = CTimer::m_snTimeInMilliseconds;

    FightRig() {
        CPools::Initialise();
        ped = new CPed();
        context.m_Ped = ped;
        context.m_pHitRecord = &record;
    }
    ~FightRig() {
        delete ped;
        CTimer::m_snTimeInMilliseconds = savedTime;
    }
};

TEST(FightConditions, AttackTimerIsFalseInTheFirstTwoSecondsBeforeAnyAttack) {
    FightRig rig;
    ConditionAttackTimerPlayTime timer;
    timer.Reset();
    // With no attack recorded, all six operators fail up to and including 2000 ms.
    for (int op = 0; op <= 5; ++op) {
        timer.m_Op = op;
        for (uint32_t now : {0u, 1000u, 2000u}) {
            CTimer::m_snTimeInMilliseconds = now;
            EXPECT_FALSE(timer.Match(&rig.context)) << op << " at " << now;
        }
    }
    // Past the quiet start the game time is measured from 0.
    timer.m_Op = 5;
    timer.m_fSeconds = 2.0f;
    CTimer::m_snTimeInMilliseconds = 2001;
    EXPECT_TRUE(timer.Match(&rig.context));
    // An attack at 1,500 ms counts even inside the first two seconds.
    CTimer::m_snTimeInMilliseconds = 1500;
    // The elapsed time is now 0: op 5 accepts it against 0 but not against 0.5, so it holds from
    // equal upwards.
    rig.ped->m_PedMemory.RecordAttackTime(0);
    timer.m_fSeconds = 0.0f;
    EXPECT_TRUE(timer.Match(&rig.context));
    timer.m_fSeconds = 0.5f;
    EXPECT_FALSE(timer.Match(&rig.context));
}

TEST(FightConditions, TimersWithRestartHoldOnceAndStartAgain) {
    FightRig rig;
    ConditionEvadeTimerPlayTime evade;
    evade.Reset();
    evade.m_fSeconds = 1.0f;
    evade.m_bRestart = 1;
    rig.ped->m_nLastEvadeTime = 5000;
    CTimer::m_snTimeInMilliseconds = 5999;
    EXPECT_FALSE(evade.Match(&rig.context));
    CTimer::m_snTimeInMilliseconds = 6000;
    // Match itself writes the new start time. At 6000 exactly 1 s has passed since 5000, the timer
    // restarts from 6000, and asking again in the same millisecond finds 0 s and fails.
    EXPECT_TRUE(evade.Match(&rig.context));
    EXPECT_EQ(rig.ped->m_nLastEvadeTime, 6000u);
    EXPECT_FALSE(evade.Match(&rig.context));

    ConditionAttackTimerPlayTime attack;
    attack.Reset();
    attack.m_bRestart = 1;
    CTimer::m_snTimeInMilliseconds = 9000;
    EXPECT_TRUE(attack.Match(&rig.context));
    EXPECT_EQ(rig.ped->m_PedMemory.m_nLastAttackTime, 9000u);
}

TEST(FightConditions, HitByPedWithoutAHitterMatchesOnlyWhenZeroIsExpected) {
    FightRig rig;
    CPed* rider = new CPed();
    ConditionHitByPed condition;
    condition.Reset();
    EXPECT_FALSE(condition.Match(&rig.context));
    condition.m_Expected = 0;
    EXPECT_TRUE(condition.Match(&rig.context));
    condition.m_Expected = 2;
    EXPECT_FALSE(condition.Match(&rig.context));

    // A hitter on foot matches only the on-foot word.
    rig.record.m_Hitter = rider;
    condition.m_Expected = 0;
    EXPECT_FALSE(condition.Match(&rig.context));
    condition.m_bOnFoot = 1;
    EXPECT_TRUE(condition.Match(&rig.context));
    condition.m_Expected = 1;
    EXPECT_FALSE(condition.Match(&rig.context));
    rig.record.m_Hitter = nullptr;
    delete rider;

    // A context with neither ped nor record fails even with 0 expected, unlike a record without a
    // hitter.
    ActionContext empty;
    condition.m_Expected = 0;
    EXPECT_FALSE(condition.Match(&empty));
}

TEST(FightConditions, HitLocationTestsOldHitsOnlyWhenAskedTo) {
    FightRig rig;
    rig.record.SetHit(HitRecord::LEFT);
    rig.record.m_fTimeSinceHit = 0.5f;
    ConditionHitFlag condition;
    condition.Reset();
    condition.m_Bit = HitRecord::LEFT;
    EXPECT_FALSE(condition.Match(&rig.context));  // not this frame
    condition.m_bThisFrame = 0;
    EXPECT_TRUE(condition.Match(&rig.context));
    condition.m_Bit = HitRecord::RIGHT;
    EXPECT_FALSE(condition.Match(&rig.context));
    // These lie outside a 32-bit word and must fail rather than wrap round to a bit that is set.
    for (int bit : {-1, 32, 63}) {
        condition.m_Bit = bit;
        EXPECT_FALSE(condition.Match(&rig.context)) << bit;
    }
    // HitFlagClear forgets the sides but not when the hit was.
    ConditionHitFlagClear clear;
    // Match does the clearing and answers true. Afterwards LEFT no longer matches, but the half
    // second since the hit still counts.
    EXPECT_TRUE(clear.Match(&rig.context));
    condition.m_Bit = HitRecord::LEFT;
    EXPECT_FALSE(condition.Match(&rig.context));
    EXPECT_TRUE(rig.record.WasHit(0.5f));
}

TEST(FightConditions, AttackPhaseKeepsTheLastSecondsApart) {
    FightRig rig;
    rig.ped->m_AttackPhase = 2;
    CTimer::m_snTimeInMilliseconds = 10000;
    rig.ped->m_nAttackPhaseEndTime = 11000;
    ConditionAttackPhase condition;
    condition.Reset();
    condition.m_Phase = 2;
    // The phase ends at 11000, so 1 s is left at 10000, more than the 0.5 asked for next. At 10600
    // only 0.4 s is left, and the condition fails until m_fSeconds goes back to 0.
    EXPECT_TRUE(condition.Match(&rig.context));
    condition.m_fSeconds = 0.5f;
    EXPECT_TRUE(condition.Match(&rig.context));
    CTimer::m_snTimeInMilliseconds = 10600;
    EXPECT_FALSE(condition.Match(&rig.context));
    condition.m_fSeconds = 0.0f;
    EXPECT_TRUE(condition.Match(&rig.context));
    condition.m_Phase = 1;
    EXPECT_FALSE(condition.Match(&rig.context));
}

TEST(FightConditions, AttackedRemembersTheHitterAndFightTokenNeedsATarget) {
    FightRig rig;
    CPed* hitter = new CPed();
    ConditionAttacked attacked;
    attacked.Reset();
    attacked.m_fSeconds = 1.0f;
    EXPECT_FALSE(attacked.Match(&rig.context));
    rig.record.m_Hitter = hitter;
    rig.record.m_fTimeSinceHit = 0.25f;
    // 0.25 s is within the 1 s allowed. A match also stores the hitter as the ped's target and
    // evaluated ped, which the checks below and the token part rely on.
    EXPECT_TRUE(attacked.Match(&rig.context));
    EXPECT_EQ(rig.ped->m_PedMemory.GetTarget(), hitter);
    EXPECT_EQ(rig.ped->m_PedMemory.GetEvaluatedPed(), hitter);
    EXPECT_EQ(rig.ped->GetTargetByType(CPed::kTargetRemembered, nullptr), hitter);

    // The hitter is a ped target now; it hands out no token.
    ConditionFightToken token;
    EXPECT_EQ(rig.ped->GetTarget(), hitter);
    EXPECT_FALSE(token.Match(&rig.context));
    rig.record.m_Hitter = nullptr;
    delete hitter;
    EXPECT_FALSE(token.Match(&rig.context));
}

// Low health humiliates; above the level only a fresh hitter the ped feels
// humiliated by does.
TEST(FightConditions, HumiliationFollowsHealthOrAFreshHumiliatingHitter) {
    FightRig rig;
    ConditionIsHealthAtHumiliationLevel humiliated;
    rig.ped->m_fMaxHealth = 100.0f;
    rig.ped->m_fHealth = 60.0f;
    EXPECT_FALSE(humiliated.Match(&rig.context));  // no level
    // The level is taken from stat 63. With a maximum of 100 a level of 50 lies between the two
    // health values, so 60 fails and 40 matches.
    rig.ped->SetStat(63, 50);
    EXPECT_FALSE(humiliated.Match(&rig.context));
    rig.ped->m_fHealth = 40.0f;
    EXPECT_TRUE(humiliated.Match(&rig.context));

    // Health goes back above the level so that only the hitter can make the condition true.
    rig.ped->m_fHealth = 60.0f;
    CPed* hitter = new CPed();
    rig.ped->m_PedMemory.m_pHitByPed = hitter;
    // The emotion of a running exchange with the hitter.
    rig.ped->m_PedSocial.m_nState = CPedSocial::kStateAwaitReply;
    rig.ped->m_PedSocial.m_pSocialPartner = hitter;
    rig.ped->m_PedSocial.m_nSocialEmotion = 4;
    struct Case {
        float secondsSinceHit;
        SocialEmotionEnum emotion;
        bool humiliated;
    };
    // Only the first case has both a fresh hit and emotion 4. Five seconds is too old, and emotion
    // 3 does not humiliate.
    for (const Case& c : {Case{1.0f, 4, true}, Case{5.0f, 4, false}, Case{1.0f, 3, false}}) {
        rig.ped->m_PedTarget.m_fHitByTime = c.secondsSinceHit;
        rig.ped->m_PedSocial.m_nSocialEmotion = c.emotion;
        EXPECT_EQ(humiliated.Match(&rig.context), c.humiliated) << c.secondsSinceHit << " " << c.emotion;
    }
    delete hitter;
    // Time and emotion get back the values that matched above, so the deleted hitter alone makes
    // this fail.
    rig.ped->m_PedTarget.m_fHitByTime = 1.0f;
    rig.ped->m_PedSocial.m_nSocialEmotion = 4;
    EXPECT_FALSE(humiliated.Match(&rig.context));  // the hitter is gone
}

TEST(FightConditions, WallHitDirectionTellsAheadFromBehindAndTheSideOfTheAngle) {
    FightRig rig;
    ConditionWallHitDirection condition;
    condition.Reset();
    rig.ped->m_vecWallNormal = CVector(0.0f, -1.0f, 0.0f);
    const float facingWall = CGeneral::GetHeading(CVector(0.0f, 1.0f, 0.0f));
    rig.ped->m_fCurrentHeading = facingWall;
    condition.m_Bit = 1;
    EXPECT_FALSE(condition.Match(&rig.context));  // no wall hit
    rig.ped->m_bHitWall = true;
    struct Case {
        float turn;
        bool bits[6];  // bit numbers 0 to 5
    };
    const float pi = std::numbers::pi_v<float>;
    // Bit 1 holds when the wall is ahead and bit 2 when it is behind; bit 3 holds for a positive
    // turn, bit 4 for a zero or negative one, and bits 0 and 5 for none of these. A turn of 0.75
    // pi thus gives 2 and 3, and -0.75 pi gives 2 and 4.
    for (const Case& c : {Case{0.0f, {false, true, false, false, true, false}},
                          Case{0.75f * pi, {false, false, true, true, false, false}},
                          Case{-0.75f * pi, {false, false, true, false, true, false}},
                          Case{0.25f * pi, {false, true, false, true, false, false}}}) {
        rig.ped->m_fCurrentHeading = CGeneral::LimitRadianAngle(facingWall + c.turn);
        for (int bit = 0; bit < 6; ++bit) {
            condition.m_Bit = bit;
            EXPECT_EQ(condition.Match(&rig.context), c.bits[bit]) << c.turn << " bit " << bit;
        }
    }
}

TEST(FightConditions, PedHasNumAttackersWithZeroIsTrueOnlyWhenNobodyAttacks) {
    FightRig rig;
    ConditionPedHasNumAttackers condition;
    condition.Reset();
    EXPECT_FALSE(condition.Match(&rig.context));  // default: at least one
    // Nobody attacks this ped: the default has just failed on that count of 0, and it matches once
    // 0 is asked for.
    condition.m_Count = 0;
    condition.m_Op = 0;
    EXPECT_TRUE(condition.Match(&rig.context));
}

}  // namespace
