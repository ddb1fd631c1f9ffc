#include <gtest/gtest.h>

#include <cmath>

#include "base/Timer.h"
#include "support/TestVehicle.h"
#include "support/WorldTestSupport.h"

namespace {

using testvehicle::TestVehicle;

// One wheel of the kart (mass 150, traction loss 0.85) at its front left,
// its axes the world's.
class Tyre : public ::testing::Test {
protected:
    void SetUp() override {
        test_world::StartPoolsAndWorld();
        ASSERT_TRUE(testvehicle::LoadSampleHandling());
        kart_ = new TestVehicle();
        CTimer::ms_fTimeStep = 1.0f;
    }
    void TearDown() override { delete kart_; }
    // The move speed the wheel gives, and its state, for a contact speed.
    CVector Wheel(const CVector& contactSpeed, float thrust, float brake, float adhesion, tWheelState* state,
                  char wheel = 0) {
        kart_->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
        kart_->m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.0f);
        CVector forward(0.0f, 1.0f, 0.0f), right(1.0f, 0.0f, 0.0f), speed = contactSpeed;
        CVector point(-0.5f, 0.6f, -0.1f);
        kart_->ProcessWheel(forward, right, speed, point, 4, thrust, brake, adhesion, wheel, nullptr, state, 0);
        return kart_->m_vecMoveSpeed;
    }
    TestVehicle* kart_ = nullptr;
};

TEST_F(Tyre, BrakingNeverDrivesAndGripLimitsTheForce) {
    tWheelState state = WHEEL_STATE_NORMAL;
    // Driving within the grip: the thrust, the side slip spread over the
    // wheels and clamped to the grip.
    CVector v = Wheel(CVector(0.08f, 0.1f, 0.0f), 0.002f, 0.0f, 0.05f, &state);
    EXPECT_FLOAT_EQ(v.y, 0.002f);
    EXPECT_FLOAT_EQ(v.x, -0.02f);
    EXPECT_EQ(state, WHEEL_STATE_NORMAL);
    // With the brake on the thrust is dropped: the wheel brakes.
    v = Wheel(CVector(0.0f, 0.1f, 0.0f), 0.002f, 0.01f, 0.05f, &state);
    EXPECT_FLOAT_EQ(v.y, -0.01f);
    // Past the grip while driving slowly: spinning; fast: skidding; the
    // force cut to the grip times the traction loss.
    v = Wheel(CVector(0.0f, 0.1f, 0.0f), 0.3f, 0.0f, 0.05f, &state);
    EXPECT_EQ(state, WHEEL_STATE_SPINNING);
    EXPECT_NEAR(v.Magnitude(), 0.05f * 0.85f, 1e-6f);
    state = WHEEL_STATE_NORMAL;
    Wheel(CVector(0.0f, 0.5f, 0.0f), 0.3f, 0.0f, 0.05f, &state);
    EXPECT_EQ(state, WHEEL_STATE_SKIDDING);
    // Nothing to do: no force, the state back to normal.
    v = Wheel(CVector(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, 0.05f, &state);
    EXPECT_EQ(v, CVector(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(state, WHEEL_STATE_NORMAL);
}

TEST_F(Tyre, CoastingBrakesGentlyAndLocksOnlyPastTheGrip) {
    tWheelState state = WHEEL_STATE_NORMAL;
    kart_->m_gasPedal = 0.0f;
    // Lighter than 500: 0.2 x 0.9 / 150 a step at most.
    const float coast = 0.2f * 0.9f / 150.0f;
    CVector v = Wheel(CVector(0.0f, 0.4f, 0.0f), 0.0f, 0.0f, 0.05f, &state);
    EXPECT_FLOAT_EQ(v.y, -coast);
    EXPECT_EQ(state, WHEEL_STATE_NORMAL);
    v = Wheel(CVector(0.0f, 0.4f, 0.0f), 0.0f, 0.0f, coast * 0.5f, &state);
    EXPECT_EQ(state, WHEEL_STATE_FIXED) << "the brake exceeds the grip";
    // Rolling slower than 0.005 it does not lock.
    state = WHEEL_STATE_NORMAL;
    Wheel(CVector(0.0f, 0.004f, 0.0f), 0.0f, 0.0f, 0.0001f, &state);
    EXPECT_NE(state, WHEEL_STATE_FIXED);
    // With the pedal down the wheel rolls freely.
    kart_->m_gasPedal = 0.5f;
    v = Wheel(CVector(0.0f, 0.4f, 0.0f), 0.0f, 0.0f, 0.05f, &state);
    EXPECT_EQ(v, CVector(0.0f, 0.0f, 0.0f));
}

// A wheel that came in skidding grips at the traction loss for that call
// alone; another wheel, and the same wheel next time, grip in full.
TEST_F(Tyre, TheSkidLatchIsTheWheelsOwn) {
    tWheelState skidding = WHEEL_STATE_SKIDDING, normal = WHEEL_STATE_NORMAL;
    const CVector slip(0.3f, 0.0f, 0.0f);  // sideways, far past the grip
    const float latched = Wheel(slip, 0.0f, 0.0f, 0.05f, &skidding).Magnitude();
    EXPECT_NEAR(latched, 0.05f * 0.85f, 1e-6f) << "the grip lowered, the force not cut again";
    const float fresh = Wheel(slip, 0.0f, 0.0f, 0.05f, &normal, 2).Magnitude();
    EXPECT_NEAR(fresh, 0.05f * 0.85f, 1e-6f) << "cut by the traction loss";
    normal = WHEEL_STATE_NORMAL;
    const float within = Wheel(CVector(0.19f, 0.0f, 0.0f), 0.0f, 0.0f, 0.05f, &normal, 2).Magnitude();
    EXPECT_NEAR(within, 0.0475f, 1e-6f) << "a later grip is whole";
}

TEST_F(Tyre, WheelSpin) {
    const CVector forward(0.0f, 1.0f, 0.0f), speed(0.0f, 0.4f, 0.0f);
    EXPECT_FLOAT_EQ(kart_->ProcessWheelRotation(WHEEL_STATE_NORMAL, forward, speed, 0.2f), -2.0f);
    EXPECT_FLOAT_EQ(kart_->ProcessWheelRotation(WHEEL_STATE_SKIDDING, forward, speed, 0.2f), -2.0f);
    EXPECT_FLOAT_EQ(kart_->ProcessWheelRotation(WHEEL_STATE_SPINNING, forward, speed, 0.2f), -1.1f);
    EXPECT_FLOAT_EQ(kart_->ProcessWheelRotation(WHEEL_STATE_FIXED, forward, speed, 0.2f), 0.0f);
    CTimer::ms_fTimeStep = 0.5f;
    EXPECT_FLOAT_EQ(kart_->ProcessWheelRotation(WHEEL_STATE_SPINNING, forward, speed, 0.2f), -0.55f);
}

}  // namespace
