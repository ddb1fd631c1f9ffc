#include <gtest/gtest.h>

#include <cfloat>

#include "base/Timer.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/vehicles/Transmission.h"
#include "support/CurrentMinigameDouble.h"
#include "support/TestVehicle.h"
#include "support/WorldTestSupport.h"

namespace {

cTransmission Gearbox(int gears, float top, float reverse, float force = 0.01f, uint8_t flags = 0) {
    cTransmission t;
    t.m_numberOfGears = static_cast<uint8_t>(gears);
    t.m_maxVelocity = top;
    t.m_maxReverseVelocity = reverse;
    t.m_driveForce = force;
    t.m_flags = flags;
    t.InitGearRatios();
    return t;
}

TEST(Transmission, FiveGearsToATopSpeedOfOne) {
    const cTransmission t = Gearbox(5, 1.0f, -0.2f);
    const float top[] = {-0.2f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
    const float up[] = {-0.01f, 0.19f, 0.39f, 0.59f, 0.79f, 1.0f};
    const float down[] = {-0.2f, -0.01f, 0.084f, 0.284f, 0.484f, 0.684f};
    for (int g = 0; g <= 5; ++g) {
        EXPECT_NEAR(t.m_gears[g].m_maxVelocity, top[g], 1e-6f) << g;
        EXPECT_NEAR(t.m_gears[g].m_changeUpVelocity, up[g], 1e-6f) << g;
        EXPECT_NEAR(t.m_gears[g].m_changeDownVelocity, down[g], 1e-6f) << g;
        EXPECT_EQ(t.GetChangeUpVelocity(static_cast<signed char>(g)), t.m_gears[g].m_changeUpVelocity);
    }
    // A negative gear reads its mirror.
    EXPECT_NEAR(t.GetChangeUpVelocity(-2), -0.084f, 1e-6f);
    EXPECT_NEAR(t.GetChangeDownVelocity(-2), -0.39f, 1e-6f);
}

class Drive : public ::testing::Test {
protected:
    void SetUp() override {
        test_world::StartPoolsAndWorld();
        ASSERT_TRUE(testvehicle::LoadSampleHandling());
        vehicle_ = new testvehicle::TestVehicle();
        CTimer::ms_fTimeStep = 1.0f;
    }
    void TearDown() override {
        vehicle_->m_seatList.SetDriver(nullptr);
        delete vehicle_;
    }
    testvehicle::TestVehicle* vehicle_ = nullptr;
    CPed driver_;
};

TEST_F(Drive, TheForceFallsWithSpeedAndTheCapsStopIt) {
    cTransmission t = Gearbox(1, 1.0f, -0.2f, 0.01f, 0x01);
    const float gas = 1.0f;
    // Single ratio: no boost whatever the flags; the step and the vehicle's
    // multiplier scale it.
    EXPECT_FLOAT_EQ(t.CalculateDriveAccelerationNoGears(gas, 0.5f, vehicle_, 0.0f, 1.0f, FLT_MAX), 0.005f);
    EXPECT_FLOAT_EQ(t.m_currentVelocity, 0.5f);
    unsigned char gear = 1;
    EXPECT_FLOAT_EQ(t.CalculateDriveAcceleration(gas, gear, 0.5f, vehicle_, 0.0f, 1.0f, FLT_MAX), 0.005f);
    CTimer::ms_fTimeStep = 2.0f;
    vehicle_->m_accelerationMult = 0.5f;
    EXPECT_FLOAT_EQ(t.CalculateDriveAccelerationNoGears(gas, 0.5f, vehicle_, 0.0f, 1.0f, FLT_MAX), 0.005f);
    vehicle_->m_accelerationMult = 1.0f;
    CTimer::ms_fTimeStep = 1.0f;

    // Past the top speed, or reversing past the top reverse speed with the
    // pedal still back: nothing. Braking there is not blocked.
    EXPECT_EQ(t.CalculateDriveAccelerationNoGears(gas, 1.01f, vehicle_, 0.0f, 1.0f, FLT_MAX), 0.0f);
    const float back = -1.0f, coast = 0.0f;
    EXPECT_EQ(t.CalculateDriveAccelerationNoGears(back, -0.25f, vehicle_, 0.0f, 1.0f, FLT_MAX), 0.0f);
    EXPECT_EQ(t.m_currentVelocity, 0.5f) << "the refused call keeps the last speed";
    EXPECT_EQ(t.CalculateDriveAccelerationNoGears(coast, -0.25f, vehicle_, 0.0f, 1.0f, FLT_MAX), 0.0f);
    EXPECT_EQ(t.m_currentVelocity, -0.25f);

    // The player's speed limit holds a player driver back, not an AI one.
    vehicle_->m_seatList.SetDriver(&driver_);
    driver_.m_nPedType = PedTypeEnum::PLAYER1;
    EXPECT_EQ(t.CalculateDriveAccelerationNoGears(gas, 0.5f, vehicle_, 0.0f, 1.0f, 0.4f), 0.0f);
    driver_.m_nPedType = PedTypeEnum::TOWNPERSON;
    EXPECT_GT(t.CalculateDriveAccelerationNoGears(gas, 0.5f, vehicle_, 0.0f, 1.0f, 0.4f), 0.0f);

    // In the race neither cap holds, and an AI car's top speed is ten
    // times the record's.
    CurrentMinigameDouble race;
    race.number = cTransmission::kRaceMinigame;
    race.active = true;
    EXPECT_FLOAT_EQ(t.CalculateDriveAccelerationNoGears(gas, 2.0f, vehicle_, 0.0f, 1.0f, 0.4f), 0.01f * 8.0f / 10.0f);
    driver_.m_nPedType = PedTypeEnum::PLAYER1;
    EXPECT_FLOAT_EQ(t.CalculateDriveAccelerationNoGears(gas, 2.0f, vehicle_, 0.0f, 1.0f, 0.4f), -0.01f);
}

TEST_F(Drive, GearsStepThroughAndLowGearsAreBoosted) {
    const float gas = 1.0f, idle = 0.0f, back = -1.0f;
    struct Case {
        uint8_t flags;
        float boost;
    } cases[] = {{0x00, 2.0f}, {0x01, 3.0f}, {0x02, 2.5f}};
    for (const Case& c : cases) {
        cTransmission t = Gearbox(5, 1.0f, -0.2f, 0.01f, c.flags);
        unsigned char gear = 1;
        // From first straight up to fourth in one call.
        const float a = t.CalculateDriveAcceleration(gas, gear, 0.7f, vehicle_, 0.0f, 1.0f, FLT_MAX);
        EXPECT_EQ(gear, 4);
        EXPECT_FLOAT_EQ(a, (1.0f + c.boost) * 0.01f * 0.3f);
        // The top gear has no boost.
        gear = 5;
        EXPECT_FLOAT_EQ(t.CalculateDriveAcceleration(gas, gear, 0.9f, vehicle_, 0.0f, 1.0f, FLT_MAX), 0.01f * 0.1f);
    }
    cTransmission t = Gearbox(5, 1.0f, -0.2f);
    unsigned char gear = 5;
    t.CalculateDriveAcceleration(idle, gear, 0.05f, vehicle_, 0.0f, 1.0f, FLT_MAX);
    EXPECT_EQ(gear, 1) << "down to first, not into reverse without the pedal back";
    t.CalculateDriveAcceleration(back, gear, -0.05f, vehicle_, 0.0f, 1.0f, FLT_MAX);
    EXPECT_EQ(gear, 0);
    // In reverse with the pedal not forward the gear stays.
    for (float v : {-0.1f, 0.0f, 0.5f}) {
        t.CalculateDriveAcceleration(idle, gear, v, vehicle_, 0.0f, 1.0f, FLT_MAX);
        EXPECT_EQ(gear, 0) << v;
    }
    // A record whose top speed is below 0 (its change-up speeds fall below
    // the next gear's change-down speeds) would hand the gear back and
    // forth for ever: the call still returns.
    cTransmission stuck = Gearbox(3, -0.3f, -0.2f);
    gear = 2;
    stuck.CalculateDriveAcceleration(gas, gear, -0.17f, vehicle_, 0.0f, -1.0f, FLT_MAX);
    EXPECT_GE(gear, 2);
}

TEST_F(Drive, HillHelpPushesUphill) {
    cTransmission t = Gearbox(1, 1.0f, -0.2f);
    const float flat = t.CalculateDriveAccelerationNoGears(1.0f, 0.5f, vehicle_, 1.0f, 1.0f, FLT_MAX);
    CMatrix tilted;
    tilted.SetRotateX(0.2f);  // nose up
    vehicle_->SetMatrix(tilted, true);
    const float slope = vehicle_->GetForwardVector().z;
    EXPECT_FLOAT_EQ(t.CalculateDriveAccelerationNoGears(1.0f, 0.5f, vehicle_, 1.0f, 1.0f, FLT_MAX),
                    flat + slope * vehicle_->GetGravityForce());
    // Rolling on with the pedal off it still helps a little.
    vehicle_->m_vecMoveSpeed = vehicle_->GetForwardVector() * 0.1f;
    EXPECT_FLOAT_EQ(t.CalculateDriveAccelerationNoGears(0.0f, 0.5f, vehicle_, 1.0f, 1.0f, FLT_MAX),
                    0.1f * slope * vehicle_->GetGravityForce());
}

}  // namespace
