#include <gtest/gtest.h>

#include <cmath>

#include "CameraFixture.h"
#include "game/camera/controllers/FollowCameraBase.h"
#include "game/camera/controllers/FollowCameraFight.h"
#include "game/camera/controllers/FollowCameraVehicle.h"
#include "game/camera/controllers/VehicleCameraController.h"
#include "game/tuning/CameraButes.h"
#include "game/world/Building.h"
#include "game/vehicles/Automobile.h"

namespace {

using camera_fixture::CameraWorld;

class FollowModes : public CameraWorld {
protected:
    void SetUp() override {
        CameraWorld::SetUp();
        player_ = NewPlayer({0.0f, 0.0f, 1.0f});
        fight_.StartUp();
        fight_.m_Input.m_vecPrevTarget = player_->GetPosition();
    }
    // Frames a target at distance s straight ahead, the camera behind.
    void Frame(float s, CVector& camera, CVector& lookAt) {
        fight_.m_vecTargetPosition = CVector(0.0f, s, 1.0f);
        fight_.m_vecCamera = CVector(-1.0f, -3.0f, 2.5f);
        fight_.CalcDesiredPositions(camera, lookAt);
    }
    FollowCameraFight fight_;
    CPed* player_ = nullptr;
};

// Near targets are framed from their mid-point at 4 to 6, far ones (3.5 or
// more, with the default record) from the ped itself at 2 with the
// shoulder offset.
TEST_F(FollowModes, FightFramingBlendsWithSeparation) {
    struct Case {
        float s;
        CVector lookAtPoint;
        float distance;
    };
    const Case cases[] = {
        {0.5f, {0.0f, 0.25f, 1.0f}, 4.0f},
        {1.0f, {0.0f, 0.5f, 1.0f}, 4.0f},
        {3.5f, {0.0f, 0.0f, 1.0f}, 2.0f},
        {10.0f, {0.0f, 0.0f, 1.0f}, 2.0f},
    };
    for (const Case& c : cases) {
        CVector camera, lookAt;
        Frame(c.s, camera, lookAt);
        EXPECT_NEAR(fight_.m_Exit.m_vecLookAt.y, c.lookAtPoint.y, 1e-4f) << c.s;
        EXPECT_NEAR(fight_.m_Exit.m_fDistance, c.distance, 1e-4f) << c.s;
        EXPECT_NEAR(camera.z, 1.0f + fight_.m_pButes->m_fPairOffsetUp, 1e-4f) << c.s;
        EXPECT_LT(camera.y, fight_.m_Exit.m_vecLookAt.y) << "behind the framing point, " << c.s;
    }
    // Mid-way the distance blends: k = 0.5 at s = 2.25.
    CVector camera, lookAt;
    Frame(2.25f, camera, lookAt);
    EXPECT_NEAR(fight_.m_Exit.m_fDistance, 0.5f * 4.0f + 0.5f * 2.0f, 1e-4f);
}

TEST_F(FollowModes, BadZonesPushAnglesToTheirEdge) {
    struct Case {
        float a, b, c, k, out;
    };
    const Case cases[] = {
        {0.5f, 0.0f, 1.0f, 1.0f, 1.0f},    // fully out of the zone
        {0.5f, 0.0f, 1.0f, 0.5f, 0.75f},   // half way
        {1.5f, 0.0f, 1.0f, 1.0f, 1.5f},    // already past the edge
        {-0.5f, 0.0f, 1.0f, 0.1f, 0.0f},   // never below b
        {2.0f, 3.0f, 1.0f, 0.5f, 1.75f},   // from above
        {0.5f, 3.0f, 1.0f, 0.5f, 0.5f},
        {4.0f, 3.0f, 1.0f, 0.1f, 3.0f},    // never above b
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(FollowCameraFight::ForceOutOfBadZone(c.a, c.b, c.c, c.k), c.out, 1e-5f) << c.a << " " << c.b;
    }
}

// An exit swings the camera to a side with a clear line of sight and ends
// by itself after 1.5 s. (With a far target every angle folds onto the
// shoulder view, so the target stands near.)
TEST_F(FollowModes, ExitPicksAClearSideAndEnds) {
    AddModel(9631, MODELINFO_SIMPLE, query_fixture::BoxModel({-1.5f, -3.0f, -2.0f}, {1.5f, 3.0f, 8.0f}));
    Place<CBuilding>(9631, {-2.2f, 0.0f, 0.0f});  // a wall on the camera's side, x from -3.7 to -0.7
    CPed* target = NewPed({0.0f, 1.0f, 1.0f});
    player_->m_PedTarget.SetTarget(target);
    fight_.m_Input.m_vecCamera = CVector(-1.5f, -1.5f, 2.5f);
    fight_.m_Input.m_vecTargetPoint = CVector(0.0f, 0.0f, 1.5f);
    fight_.Update();
    fight_.StartExitProcedure();
    ASSERT_TRUE(fight_.m_Exit.m_bActive);
    EXPECT_GT(fight_.m_Exit.m_vecCamera.x, 0.0f) << "the clear side, away from the wall";
    Advance(1500);
    fight_.Update();
    EXPECT_TRUE(fight_.m_Exit.m_bActive);
    Advance(1);
    fight_.Update();
    EXPECT_FALSE(fight_.m_Exit.m_bActive);
}

// Without a target the frustum offset returns to 0 without overshooting.
TEST_F(FollowModes, FrustumOffsetReturnsWithoutOvershoot) {
    for (float start : {0.6f, -0.8f}) {
        fight_.m_fFrustumOffset = start;
        float last = std::fabs(start);
        for (int i = 0; i < 400; ++i) {
            fight_.UpdateFrustumOffset(false);
            ASSERT_EQ(std::signbit(fight_.m_fFrustumOffset) && fight_.m_fFrustumOffset != 0.0f, start < 0.0f)
                << "crossed 0 at " << i;
            ASSERT_LE(std::fabs(fight_.m_fFrustumOffset), last);
            last = std::fabs(fight_.m_fFrustumOffset);
        }
        EXPECT_LT(std::fabs(fight_.m_fFrustumOffset), 0.01f) << start;
    }
}

// Getting on a bike makes the vehicle component active (switching its
// camera); a collision of the follow camera restarts the speed blend.
TEST_F(FollowModes, VehicleComponentFollowsTheRide) {
    FollowCameraVehicle vehicleMode;
    vehicleMode.StartUp();
    vehicleMode.UpdateActive();
    EXPECT_FALSE(vehicleMode.IsActive());
    CAutomobile bike;
    bike.m_vehicleType = VEHICLE_TYPE_BIKE;
    bike.SetPosition({0.0f, 0.0f, 1.0f});
    player_->m_pMyVehicle = &bike;
    player_->m_bInVehicle = true;
    g_CameraManager.SetTransform({0.0f, -5.0f, 3.0f}, {0.0f, 0.0f, 1.5f});
    g_CameraManager.m_vecLookAt = CVector(0.0f, 0.0f, 1.5f);
    vehicleMode.UpdateActive();
    EXPECT_TRUE(vehicleMode.IsActive());
    EXPECT_NEAR(vehicleMode.Camera().GetCameraPosition().y, -5.0f, 1e-5f) << "switched from the camera showing";

    bike.m_vecMoveSpeed = CVector(0.0f, 0.5f, 0.0f);
    for (int i = 0; i < 30; ++i) {
        Advance(300);
        vehicleMode.Update(0.02f);
    }
    EXPECT_GT(vehicleMode.m_fBlend, 0.1f);
    EXPECT_GT(vehicleMode.m_fYawRate, 180.0f);
    vehicleMode.SetCollisionFeedback({0, -2, 3}, {0, 0, 1.5f}, 2.0f, 1);
    EXPECT_EQ(vehicleMode.m_fBlend, 0.0f);
    Advance(100);
    vehicleMode.Update(0.02f);
    EXPECT_EQ(vehicleMode.m_fBlend, 0.0f) << "held for 200 ms after a collision";
    player_->m_pMyVehicle = nullptr;
}


// A start-point pullback with the round trip rises to its amount over the
// duration and falls back over the same time; without it, it holds.
TEST(FollowPullback, RoundTripRisesAndFallsOneWayHolds) {
    struct Sample {
        float t, roundTrip, oneWay;
    };
    const Sample samples[] = {{0.0f, 0.0f, 0.0f},  {0.5f, 0.25f, 0.25f}, {1.0f, 0.5f, 0.5f},
                              {1.5f, 0.25f, 0.5f}, {2.5f, 0.0f, 0.5f}};
    FollowCameraStartPointPullback round, oneWay;
    for (FollowCameraStartPointPullback* p : {&round, &oneWay}) {
        p->m_bActive = p->m_bRising = true;
        p->m_fStart = 10.0f;
        p->m_fDuration = 1.0f;
        p->m_fAmount = 0.5f;
    }
    round.m_bRoundTrip = true;
    for (const Sample& s : samples) {
        round.Update(10.0f + s.t);
        oneWay.Update(10.0f + s.t);
        EXPECT_NEAR(round.m_fValue, s.roundTrip, 1e-5f) << s.t;
        EXPECT_NEAR(oneWay.m_fValue, s.oneWay, 1e-5f) << s.t;
    }
    EXPECT_FALSE(round.m_bActive);
}

}  // namespace
