/*
 * Puts peds at a chosen bearing and distance from the player and checks the type and score the
 * targeting system gives them. EvaluateTarget turns a ped's traits into a type, and
 * CalcTargetScore turns type, distance and angle into a number: minus the distance, minus a cost
 * for the angle, plus an adjustment for the type. The traits live in the fixture's double, so a
 * test changes a set or the lock flag there and asks again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/weapons/TargetingFixture.h"

namespace {

constexpr float kNone = TargetingSystem::kNoneScore;

// The fixture's player aims along +y from the origin.
class TargetScoring : public targeting_test::Targeting {
protected:
    // The base runs first because it creates aim_.
    void SetUp() override {
        Targeting::SetUp();
        aim_->SetAim(CVector(0, 0, 0), CVector(0, 0, 0), CVector(0, 1, 0));
    }
    // Degrees count from +y towards +x, so 0 is straight ahead and At(90, 5) lies at about (5, 0,
    // 0).
    static CVector At(float degrees, float distance) {
        const float a = degrees * kHalfPi / 90.0f;
        return CVector(std::sin(a) * distance, std::cos(a) * distance, 0);
    }
    // The flag is only the double's answer. These tests run no frames, so the update call is what
    // makes the system ask for it.
    void Lock(bool on) {
        peds_.lock = on;
        aim_->UpdateManualLockTargetingActive();
    }
};

TEST_F(TargetScoring, AnAttackerScoresExactlyAThousandAboveABystander) {
    // Both stand on the same spot, so distance and angle cancel out and only the type is left in
    // the difference.
    CPed* attacker = Ped(At(10, 7));
    CPed* bystander = Ped(At(10, 7));
    peds_.attackers.insert(attacker);
    const ETargetType a = aim_->EvaluateTarget(attacker), b = aim_->EvaluateTarget(bystander);
    EXPECT_EQ(a, TARGET_ATTACKER);
    EXPECT_EQ(b, TARGET_PED);
    const float sa = aim_->CalcTargetScore(a, attacker, false), sb = aim_->CalcTargetScore(b, bystander, false);
    ASSERT_NE(sa, kNone);
    EXPECT_FLOAT_EQ(sa - sb, 1000.0f);
}

TEST_F(TargetScoring, WhatKindOfTargetAPedIs) {
    CPed* ped = Ped(At(0, 5));
    struct Case {
        const char* what;
        bool dead, attacks, shielded, locked, allowDead;
        ETargetType type;
    };
    const Case cases[] = {
        {"bystander", false, false, false, false, false, TARGET_PED},
        {"protected, free aim", false, false, true, false, false, TARGET_NONE},
        {"protected, locked", false, false, true, true, false, TARGET_PROTECTED_PED},
        {"protected attacker", false, true, true, false, false, TARGET_PROTECTED_ATTACKER},
        {"dead", true, false, false, false, false, TARGET_NONE},
        {"dead, allowed", true, false, false, false, true, TARGET_DEAD_PED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One ped serves for every row, so traits left from the row before must go first.
        peds_.dead.clear();
        peds_.attackers.clear();
        peds_.shielded.clear();
        if (c.dead) peds_.dead.insert(ped);
        if (c.attacks) peds_.attackers.insert(ped);
        if (c.shielded) peds_.shielded.insert(ped);
        Lock(c.locked);
        aim_->m_allowDeadTargets = c.allowDead;
        EXPECT_EQ(aim_->EvaluateTarget(ped), c.type);
    }
    Lock(false);
    // The last row left the ped dead with dead targets allowed, which gave TARGET_DEAD_PED, so the
    // flag alone turns the answer to none.
    ped->SetFlag(TargetingSystem::kEfUntargetable, true);
    EXPECT_EQ(aim_->EvaluateTarget(ped), TARGET_NONE) << "made untargetable by script";
}

TEST_F(TargetScoring, DistanceAndTheConesEdge) {
    EXPECT_FLOAT_EQ(aim_->CalcTargetScore(TARGET_ATTACKER, At(0, 8), 0, 0), -8.0f);
    // The cone is 90 degrees wide, 45 each side, so 44.999 is just inside and costs the full 0.5
    // for yaw: -8 - 0.5.
    EXPECT_NEAR(aim_->CalcTargetScore(TARGET_ATTACKER, At(44.999f, 8), 0, 0), -8.5f, 1e-3f) << "yaw ratio 1";
    EXPECT_EQ(aim_->CalcTargetScore(TARGET_ATTACKER, At(0, 21), 0, 0), kNone) << "beyond the reach";
    EXPECT_EQ(aim_->CalcTargetScore(TARGET_ATTACKER, At(46, 8), 0, 0), kNone) << "outside both cones";
    EXPECT_NEAR(aim_->CalcTargetScore(TARGET_ATTACKER, At(46, 2), 0, 0), -2.0f - 0.5f * 46.0f / 90.0f - 200.0f, 1e-3f)
        << "the peripheral cone reaches 3, 90 degrees each way, at a cost of 200";
    EXPECT_EQ(aim_->CalcTargetScore(TARGET_PED, At(46, 2), 0, 0), kNone) << "a bystander only close under the lock";
    Lock(true);
    EXPECT_NE(aim_->CalcTargetScore(TARGET_PED, At(46, 1.25f), 0, 0), kNone);
}

TEST_F(TargetScoring, NothingBehindIsScoredHoweverWideTheCone) {
    // Both cones now go all the way round and reach 20, so neither can refuse a point at 5. What
    // refuses 101 degrees and lets 99 pass is a separate limit between the two.
    aim_->SetParams(2 * 3.1415926f, 1.0f, 2 * 3.1415926f, 1.0f, 0.1f, 20.0f, 2 * 3.1415926f, 1.0f, 20.0f, 0, false);
    aim_->SetAim(CVector(0, 0, 0), CVector(0, 0, 0), CVector(0, 1, 0));
    EXPECT_EQ(aim_->CalcTargetScore(TARGET_ATTACKER, At(180, 5), 0, 0), kNone);
    EXPECT_EQ(aim_->CalcTargetScore(TARGET_ATTACKER, At(101, 5), 0, 0), kNone);
    EXPECT_NE(aim_->CalcTargetScore(TARGET_ATTACKER, At(99, 5), 0, 0), kNone);
}

TEST_F(TargetScoring, TheTypeAdjustments) {
    struct Case {
        ETargetType type;
        float distance;
        bool locked;
        float adjustment;  // kNone for none
    };
    // All rows lie straight ahead, so the angle costs nothing: a locked protected ped scores -4 -
    // 1000 = -1004 at 4, but -7 - 1500 = -1507 at 7, where the lock no longer helps.
    const Case cases[] = {
        {TARGET_PROTECTED_ATTACKER, 4, false, -500},  {TARGET_HELD_PED, 4, false, -1500},
        {TARGET_PROTECTED_PED, 4, false, -1500},      {TARGET_PROTECTED_PED, 4, true, -1000},
        {TARGET_PROTECTED_PED, 7, true, -1500},       {TARGET_OBJECT, 4, false, -1500},
        {TARGET_MAILBOX, 4, false, -1000},            {TARGET_DEAD_PED, 2, false, -1500},
        {TARGET_DEAD_PED, 2.5f, false, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " at " << c.distance << (c.locked ? " locked" : ""));
        Lock(c.locked);
        const float score = aim_->CalcTargetScore(c.type, At(0, c.distance), 0, 0);
        // kNone is the whole result, not a term to add to the distance.
        if (c.adjustment == kNone) {
            EXPECT_EQ(score, kNone);
        } else {
            EXPECT_FLOAT_EQ(score, -c.distance + c.adjustment);
        }
    }
}

}  // namespace
