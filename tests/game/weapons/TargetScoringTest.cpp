#include <gtest/gtest.h>

#include <cmath>

#include "game/tuning/PedButes.h"
#include "game/weapons/TargetingSystem.h"
#include "game/world/WorldQueryFixture.h"

namespace {

constexpr float kNone = TargetingSystem::kNoneScore;

// A ped aiming along +y from the origin with a cone 90 degrees wide, reach
// 20, weights 1 and 0.1, a peripheral cone twice as wide reaching 3.
class TargetScoring : public testing::Test {
protected:
    void SetUp() override {
        m_saved = PlayerButes::s_pPlayerButes;
        m_tuning.Reset();
        PlayerButes::s_pPlayerButes = &m_tuning;
        m_aim.SetParams(kHalfPi, 1.0f, kHalfPi, 1.0f, 0.1f, 20.0f, 2 * kHalfPi, 1.0f, 3.0f, 0.0f, false);
        m_aim.SetAim(CVector(0, 0, 0), CVector(0, 0, 0), CVector(0, 1, 0));
    }
    void TearDown() override { PlayerButes::s_pPlayerButes = m_saved; }
    static CVector At(float degrees, float distance) {
        const float a = degrees * kHalfPi / 90.0f;
        return CVector(std::sin(a) * distance, std::cos(a) * distance, 0);
    }

    static constexpr float kHalfPi = 1.5707964f;
    TargetingSystem m_aim;
    PlayerButes m_tuning;
    PlayerButes* m_saved = nullptr;
};

TEST_F(TargetScoring, AnAttackerScoresExactlyAThousandAboveABystander) {
    const CVector there = At(10, 7);
    const float attacker = m_aim.CalcTargetScore(TARGET_ATTACKER, there, 0, 0);
    const float bystander = m_aim.CalcTargetScore(TARGET_PED, there, 0, 0);
    ASSERT_NE(attacker, kNone);
    EXPECT_FLOAT_EQ(attacker - bystander, 1000.0f);
}

TEST_F(TargetScoring, DistanceAndTheConesEdge) {
    EXPECT_FLOAT_EQ(m_aim.CalcTargetScore(TARGET_ATTACKER, At(0, 8), 0, 0), -8.0f);
    EXPECT_NEAR(m_aim.CalcTargetScore(TARGET_ATTACKER, At(44.999f, 8), 0, 0), -8.5f, 1e-3f) << "yaw ratio 1";
    EXPECT_EQ(m_aim.CalcTargetScore(TARGET_ATTACKER, At(0, 21), 0, 0), kNone) << "beyond the reach";
    EXPECT_EQ(m_aim.CalcTargetScore(TARGET_ATTACKER, At(46, 8), 0, 0), kNone) << "outside both cones";
    EXPECT_NEAR(m_aim.CalcTargetScore(TARGET_ATTACKER, At(46, 2), 0, 0), -2.0f - 0.5f * 46.0f / 90.0f - 200.0f, 1e-3f)
        << "the peripheral cone reaches 3, 90 degrees each way, at a cost of 200";
    EXPECT_EQ(m_aim.CalcTargetScore(TARGET_PED, At(46, 2), 0, 0), kNone) << "a bystander only close under the lock";
    m_aim.m_bInterimManualLock = true;
    EXPECT_NE(m_aim.CalcTargetScore(TARGET_PED, At(46, 1.25f), 0, 0), kNone);
}

TEST_F(TargetScoring, NothingBehindIsScoredHoweverWideTheCone) {
    m_aim.SetParams(2 * 3.1415926f, 1.0f, 2 * 3.1415926f, 1.0f, 0.1f, 20.0f, 2 * 3.1415926f, 1.0f, 20.0f, 0, false);
    m_aim.SetAim(CVector(0, 0, 0), CVector(0, 0, 0), CVector(0, 1, 0));
    EXPECT_EQ(m_aim.CalcTargetScore(TARGET_ATTACKER, At(180, 5), 0, 0), kNone);
    EXPECT_EQ(m_aim.CalcTargetScore(TARGET_ATTACKER, At(101, 5), 0, 0), kNone);
    EXPECT_NE(m_aim.CalcTargetScore(TARGET_ATTACKER, At(99, 5), 0, 0), kNone);
}

TEST_F(TargetScoring, TheTypeAdjustments) {
    struct Case {
        ETargetType type;
        float distance;
        bool locked;
        float adjustment;  // kNone for none
    };
    const Case cases[] = {
        {TARGET_PROTECTED_ATTACKER, 4, false, -500},  {TARGET_HELD_PED, 4, false, -1500},
        {TARGET_PROTECTED_PED, 4, false, -1500},      {TARGET_PROTECTED_PED, 4, true, -1000},
        {TARGET_PROTECTED_PED, 7, true, -1500},       {TARGET_OBJECT, 4, false, -1500},
        {TARGET_MAILBOX, 4, false, -1000},            {TARGET_DEAD_PED, 2, false, -1500},
        {TARGET_DEAD_PED, 2.5f, false, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " at " << c.distance << (c.locked ? " locked" : ""));
        m_aim.m_bInterimManualLock = c.locked;
        const float score = m_aim.CalcTargetScore(c.type, At(0, c.distance), 0, 0);
        if (c.adjustment == kNone) {
            EXPECT_EQ(score, kNone);
        } else {
            EXPECT_FLOAT_EQ(score, -c.distance + c.adjustment);
        }
    }
}

class LockedAim : public query_fixture::QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        m_saved = PlayerButes::s_pPlayerButes;
        m_tuning.Reset();
        PlayerButes::s_pPlayerButes = &m_tuning;
        AddModel(kRock, MODELINFO_SIMPLE, query_fixture::SphereModel({0, 0, 0}, 0.5f));
    }
    void TearDown() override {
        PlayerButes::s_pPlayerButes = m_saved;
        QueryWorld::TearDown();
    }
    static constexpr int kRock = 670;
    TargetingSystem m_aim;
    PlayerButes m_tuning;
    PlayerButes* m_saved = nullptr;
};

TEST_F(LockedAim, AccuracyGrowsUnderTheLockAndRestartsOnANewTarget) {
    CEntity* first = Place<CObject>(kRock, {0, 5, 0});
    CEntity* second = Place<CObject>(kRock, {2, 5, 0});
    m_aim.m_bInterimManualLock = true;
    m_aim.AdvanceLock(1.0f);
    EXPECT_EQ(m_aim.GetAccuracyPercentage(), 0.0f) << "no target: no lock";
    m_aim.SetCurrentTarget(first);
    for (int i = 0; i < 50; ++i) m_aim.AdvanceLock(1.0f);
    EXPECT_FLOAT_EQ(m_aim.GetAccuracyPercentage(), 0.5f);
    for (int i = 0; i < 60; ++i) m_aim.AdvanceLock(1.0f);
    EXPECT_FLOAT_EQ(m_aim.GetAccuracyPercentage(), 1.0f) << "full after 100 steps of 20 ms, and no more";
    m_aim.SetCurrentTarget(first);
    EXPECT_FLOAT_EQ(m_aim.GetAccuracyPercentage(), 1.0f) << "the same target keeps its lock";
    m_aim.SetCurrentTarget(second);
    EXPECT_EQ(m_aim.GetAccuracyPercentage(), 0.0f) << "lost on a change of target";
    m_aim.m_bInterimManualLock = false;
    m_aim.AdvanceLock(1.0f);
    EXPECT_EQ(m_aim.GetAccuracyPercentage(), 0.0f) << "only under the lock";

    m_tuning.m_fFullAccuracyLockTime = 0.0f;
    EXPECT_FLOAT_EQ(m_aim.GetAccuracyPercentage(), 1.0f) << "a full time of 0 or less is full at once";
    m_tuning.m_fFullAccuracyLockTime = -1.0f;
    EXPECT_FLOAT_EQ(m_aim.GetAccuracyPercentage(), 1.0f);

    m_aim.SetTarget(first);
    EXPECT_EQ(m_aim.GetState(), TARGETING_SET);
    CWorld::Remove(first);
    delete first;
    placed_.erase(placed_.begin());
    EXPECT_EQ(m_aim.GetTarget(), nullptr) << "a deleted target is let go";
    m_aim.SetTarget(nullptr);
    EXPECT_EQ(m_aim.GetState(), TARGETING_IDLE);
}

}  // namespace
