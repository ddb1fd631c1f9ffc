#include <gtest/gtest.h>

#include <cmath>

#include "CameraFixture.h"
#include "game/camera/controllers/VehicleCameraController.h"
#include "game/tuning/CameraButes.h"
#include "game/vehicles/Automobile.h"
#include "support/VehicleClasses.h"

namespace {

using camera_fixture::CameraWorld;

class VehicleCamera : public CameraWorld {
protected:
    void SetUp() override {
        CameraWorld::SetUp();
        player_ = NewPlayer({0.0f, 0.0f, 1.0f});
        vehicle_ = new CAutomobile();
        vehicle_->SetPosition({0.0f, 0.0f, 1.0f});
        camera_.StartUp();
    }
    void TearDown() override {
        player_->m_pMyVehicle = nullptr;
        delete vehicle_;
        CameraWorld::TearDown();
    }
    void Ride(int kind, int vehicleClass) {
        vehicle_->m_vehicleType = static_cast<VehicleType>(kind);
        testvehicles::SetVehicleClass(*vehicle_, vehicleClass);
        player_->m_pMyVehicle = vehicle_;
        player_->m_bInVehicle = true;
    }
    VehicleCameraController camera_;
    CPed* player_ = nullptr;
    CVehicle* vehicle_ = nullptr;
};

// The record follows the vehicle's class, falling back to Regular for a
// class without one (the tree here has no ArcadeRaceCar record); a shot
// outranks the class; after a reset the working record is the goal.
TEST_F(VehicleCamera, RecordsChosenByClass) {
    struct Case {
        int kind, vehicleClass;
        float distance;
    };
    const Case cases[] = {
        {0, 7, 3.0f},  // go-kart
        {0, 6, 2.5f},  // lawn mower
        {1, 8, 4.0f},  // moped
        {0, 10, 4.7f},  // arcade car: no record, Regular
        {0, 3, 4.7f},  // anything else
    };
    for (const Case& c : cases) {
        Ride(c.kind, c.vehicleClass);
        ASSERT_NE(camera_.ChooseGoal(), nullptr);
        EXPECT_FLOAT_EQ(camera_.ChooseGoal()->m_fDistanceAtRest, c.distance) << "class " << c.vehicleClass;
        camera_.Reset();
        EXPECT_FLOAT_EQ(camera_.GetWorkingButes().m_fDistanceAtRest, c.distance) << "class " << c.vehicleClass;
    }
    EXPECT_TRUE(camera_.SetShot("Chase"));
    EXPECT_FLOAT_EQ(camera_.ChooseGoal()->m_fDistanceAtRest, 8.0f);
    EXPECT_TRUE(camera_.SetShot("NoSuchShot"));
    EXPECT_FLOAT_EQ(camera_.ChooseGoal()->m_fDistanceAtRest, 4.7f) << "an unknown shot is no shot";
}

// The working record moves towards a new goal at the regular blend rate
// rather than jumping.
TEST_F(VehicleCamera, WorkingRecordBlendsTowardsTheGoal) {
    Ride(0, 3);
    camera_.Reset();
    Ride(0, 7);
    camera_.UpdateAsComponent(0.02f);
    const float d = camera_.GetWorkingButes().m_fDistanceAtRest;
    EXPECT_LT(d, 4.7f);
    EXPECT_GT(d, 4.6f);
}

// Speeding up from 0.2 to 0.4 narrows the view from 60 towards 45 degrees
// and the look-back control, unassigned, never turns the camera round.
TEST_F(VehicleCamera, SpeedNarrowsTheViewAndLookBackStaysOff) {
    Ride(0, 3);
    camera_.Reset();
    vehicle_->m_vecMoveSpeed = CVector(0.0f, 0.2f, 0.0f);
    for (int i = 0; i < 60; ++i) {  // past the boosted first second
        camera_.UpdateAsComponent(0.02f);
        g_CameraManager.SetFOV(camera_.GetOutFov());
        Advance(20);
    }
    EXPECT_NEAR(camera_.GetOutFov(), 60.0f, 0.5f);
    vehicle_->m_vecMoveSpeed = CVector(0.0f, 0.4f, 0.0f);
    float last = camera_.GetOutFov();
    for (int i = 0; i < 300; ++i) {
        camera_.UpdateAsComponent(0.02f);
        g_CameraManager.SetFOV(camera_.GetOutFov());
        ASSERT_LE(camera_.GetOutFov(), last + 1e-4f);
        last = camera_.GetOutFov();
        EXPECT_FALSE(camera_.GetOutLookBack());
        Advance(20);
    }
    EXPECT_NEAR(camera_.GetOutFov(), 45.0f, 1.0f);
    EXPECT_LT(camera_.GetOutFov(), 50.0f);
}

// Behind the vehicle at the record's distance and height after a reset,
// and the direction follows a turn of the vehicle slowly.
TEST_F(VehicleCamera, ResetPlacesTheCameraBehindAndTurnsFollowSlowly) {
    Ride(0, 3);
    camera_.Reset();
    CVector dir = camera_.GetCameraDir();
    EXPECT_NEAR(dir.y, 1.0f, 1e-4f);
    CVector cam = camera_.GetCameraPosition();
    EXPECT_NEAR(cam.y, -4.7f, 1e-3f);
    EXPECT_NEAR(cam.z, 1.0f + 0.9f + 2.0f, 1e-3f);

    player_->SetHeading(1.5707963f);  // now facing -x
    camera_.UpdateAsComponent(0.02f);
    dir = camera_.GetCameraDir();
    EXPECT_LT(dir.x, 0.0f);
    EXPECT_GT(dir.y, 0.9f) << "one frame turns it only a little";
}

// The follow camera's collision shortens the distance; a height difference
// restarts the height blend.
TEST_F(VehicleCamera, CollisionFeedbackSetsTheDistance) {
    Ride(1, 3);
    camera_.Reset();
    camera_.SetCollisionFeedback({0, -2, 3.5f}, {0, 0, 1.9f}, 2.0f, 1);
    EXPECT_FLOAT_EQ(camera_.GetCameraHeightOffset(), 1.6f);
    camera_.UpdateAsComponent(0.02f);
    EXPECT_LT(camera_.GetOutDistance(), 2.1f);
}

}  // namespace
