/*
 * Checks the track that turns the direction from a shooter to its target into an animation
 * parameter between 0 and 1. The fixture puts its own targeting system into a ped and points the
 * context at a local float, which the track writes on Update. Aim places and moves the target, so
 * a test sets the angles, begins the track, aims, updates and compares the float. The cases cover
 * a missing target, the heading with lead for a moving mark, and the elevation with the drop of
 * the shot.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/tracks/AIAimParametricTrack.h"
#include "game/peds/Ped.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/TargetingSystem.h"
#include "support/WorldTestSupport.h"

namespace {

// A shooter at the origin and a ped it may aim at; no projectile record, so
// the shot flies at 0.4 per step and drops by the default scale.
class AIAim : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        savedStep = CTimer::ms_fTimeStep;
        // With a step of 1, speeds per step can be used as they stand in the expected values.
        CTimer::ms_fTimeStep = 1.0f;
        shooter = new CPed();
        mark = new CPed();
        savedTargeting = shooter->m_pTargetingSystem;
        shooter->m_pTargetingSystem = &targeting;
        context.m_Ped = shooter;
        context.m_pParametricValue = &parameter;
        track.Reset();
    }
    void TearDown() override {
        // The ped gets its own targeting system back before it is deleted, since the one in use
        // belongs to the fixture.
        shooter->m_pTargetingSystem = savedTargeting;
        context.m_Ped = nullptr;
        delete mark;
        delete shooter;
        CTimer::ms_fTimeStep = savedStep;
    }
    void Aim(const CVector& at, const CVector& moving = CVector(0.0f, 0.0f, 0.0f)) {
        mark->GetPosition() = at;
        mark->m_vecMoveSpeed = moving;
        targeting.SetTarget(mark);
    }

    float savedStep = 1.0f;
    TargetingSystem targeting;
    TargetingSystem* savedTargeting = nullptr;
    CPed* shooter = nullptr;
    CPed* mark = nullptr;
    ActionContext context;
    // Lies outside 0 to 1, so a track that writes nothing cannot pass by chance.
    float parameter = -5.0f;
    AIAimParametricTrack track;
};

TEST_F(AIAim, WithoutATargetTheLastParameterHolds) {
    track.m_fNoTargetParam = 0.3f;
    ASSERT_TRUE(track.Begin(&context));
    EXPECT_TRUE(track.Update(0.02f));
    EXPECT_FLOAT_EQ(parameter, 0.3f);
    Aim(CVector(0.0f, 10.0f, 0.0f));
    track.Update(0.02f);
    EXPECT_FLOAT_EQ(parameter, 0.5f);
    targeting.SetTarget(nullptr);
    track.Update(0.02f);
    EXPECT_FLOAT_EQ(parameter, 0.5f) << "no jump back to the no-target value";
}

TEST_F(AIAim, TheHeadingMapsBetweenTheTwoAngles) {
    struct Case {
        CVector at, moving;
        float angleA, angleB;
        float expected;
    };
    // A mark moving 0.1 per step, 10 away, is met after 25 steps: 2.5 on.
    const float led = (3.14159265f + std::atan2(10.0f, 2.5f)) * 180.0f / 3.14159265f / 360.0f;
    // A mark at +x has the heading 270, which gives 270 / 360 = 0.75, and 0.25 with the angles
    // swapped. Over 0 to 200 the result would be 1.35 and is held at 1. Two equal angles leave no
    // range to divide by and give 0.
    const Case cases[] = {
        {CVector(0, 10, 0), CVector(0, 0, 0), 0.0f, 360.0f, 0.5f},
        {CVector(10, 0, 0), CVector(0, 0, 0), 0.0f, 360.0f, 0.75f},
        {CVector(10, 0, 0), CVector(0, 0, 0), 360.0f, 0.0f, 0.25f},
        {CVector(10, 0, 0), CVector(0, 0.1f, 0), 0.0f, 360.0f, led},
        {CVector(10, 0, 0), CVector(0, 0, 0), 0.0f, 200.0f, 1.0f},
        {CVector(10, 0, 0), CVector(0, 0, 0), 90.0f, 90.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        track.m_fAngleA = c.angleA;
        track.m_fAngleB = c.angleB;
        track.Begin(&context);
        Aim(c.at, c.moving);
        track.Update(0.02f);
        EXPECT_NEAR(parameter, c.expected, 1e-4f);
    }
}

TEST_F(AIAim, TheElevationAllowsForTheDropAndTheRecord) {
    track.m_bHorizontal = 0;
    track.m_fAngleA = -90.0f;
    track.m_fAngleB = 90.0f;
    track.Begin(&context);
    Aim(CVector(10.0f, 0.0f, 0.0f));
    // Half a second of flight at 20 a second drops by 0.5 * 8 * 0.25.
    CVector v = track.GetFireDir(shooter, mark);
    EXPECT_NEAR(v.z, 1.0f, 1e-4f);
    track.Update(0.02f);
    // The aim point is raised by 1 over a distance of 10, about 5.7 degrees up, so the parameter
    // is near 0.532.
    const float up = 90.0f - std::atan2(10.0f, 1.0f) * 180.0f / 3.14159265f;
    EXPECT_NEAR(parameter, (up + 90.0f) / 180.0f, 1e-4f);

    ProjectileButes butes;
    butes.Reset();
    // At half the speed the flight takes 50 steps, a full second, so the drop is 2 even at half
    // the gravity scale.
    butes.m_fHorSpeedFullCharge = 0.2f;
    butes.m_fGravityScale = 0.5f;
    track.m_pButes = &butes;
    v = track.GetFireDir(shooter, mark);
    EXPECT_NEAR(v.z, 0.5f * 8.0f * 0.5f * 1.0f, 1e-4f) << "a second of flight at half the drop";
    // At speed zero there is no flight time to work out from the distance, so no drop may be
    // added.
    butes.m_fHorSpeedFullCharge = 0.0f;
    v = track.GetFireDir(shooter, mark);
    EXPECT_EQ(v.z, 0.0f) << "a projectile that does not fly is aimed straight";
    track.m_pButes = nullptr;
}

}  // namespace
