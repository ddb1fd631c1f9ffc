#include <gtest/gtest.h>

#include <cmath>

#include "CameraFixture.h"
#include "base/General.h"
#include "engine/render/scenegraph/Clump.h"
#include "game/camera/controllers/OffsetCameraController.h"
#include "game/tuning/CameraButes.h"
#include "game/world/Building.h"

namespace {

using camera_fixture::CameraWorld;

constexpr int kOffWallModel = 9741;
constexpr float kOffTestPi = 3.14159265f;
constexpr float kOffToRadians = kOffTestPi / 180.0f;

class OffsetCamera : public CameraWorld {
protected:
    void SetUp() override {
        CameraWorld::SetUp();
        player_ = NewPlayer({0.0f, 0.0f, 0.0f});
        g_CameraManager.m_FollowTarget = player_;
        g_CameraManager.m_PreviousCameraType = CAMERA_FOLLOW;
        g_CameraManager.m_RotationLimit.SetEnabled(false);
        // A wall 10 wide, 6 high and 1 deep, its face towards the ped at y = 0.
        AddModel(kOffWallModel, MODELINFO_SIMPLE, query_fixture::BoxModel({-5.0f, -1.0f, -1.0f}, {5.0f, 0.0f, 5.0f}));
        camera_.Reset();
        camera_.Update();  // nothing held: the input is taken from here on
    }
    void TearDown() override {
        g_CameraManager.m_RotationLimit.SetEnabled(false);
        g_CameraManager.m_PreviousCameraType = CAMERA_NONE;
        g_CameraManager.m_CurrentCameraType = CAMERA_FOLLOW;
        CameraWorld::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Advance(20);
            camera_.Update();
        }
    }

    OffsetCameraController camera_;
    CPed* player_ = nullptr;
};

// The pitch position for an angle from straight up is the one that makes
// the pitch update show that angle: 145 degrees at 0, 20 at 1 with the
// default limits, clamped beyond both ends.
TEST_F(OffsetCamera, PitchPositionShowsTheAngleAimedAt) {
    struct Case {
        float degrees;
        float position;
    };
    const Case cases[] = {{145.0f, 0.0f}, {20.0f, 1.0f}, {82.5f, 0.5f}, {170.0f, 0.0f}, {5.0f, 1.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(camera_.PositionForAngle(c.degrees * kOffToRadians), c.position, 1e-5f) << c.degrees;

    for (const Case& c : cases) {
        camera_.Pitch(c.position - camera_.GetPitchGoal());
        Frames(20);
        const float shown = std::clamp(c.degrees, 20.0f, 145.0f);
        EXPECT_NEAR(camera_.GetViewAngle() / kOffToRadians, shown, 0.05f) << c.degrees;
        EXPECT_NEAR(std::acos(g_CameraManager.FrameMatrix().up.z) / kOffToRadians, shown, 0.05f) << c.degrees;
    }
}

// The camera turns by the turn the manager's input step worked out for the
// frame, once the controls held from before its reset are let go.
TEST_F(OffsetCamera, TurnsByTheManagersFrameDeltasOnceLetGo) {
    g_CameraManager.m_fYawDelta = 10.0f;
    g_CameraManager.m_fPitchDelta = 0.25f;
    camera_.Reset();
    const float goal = camera_.GetPitchGoal();
    const float heading = camera_.GetHeading();
    Frames(3);
    EXPECT_TRUE(camera_.InputSettling());
    EXPECT_FLOAT_EQ(camera_.GetPitchGoal(), goal) << "held from before: ignored";
    g_CameraManager.m_fYawDelta = 0.0f;
    g_CameraManager.m_fPitchDelta = 0.0f;
    Frames(1);
    EXPECT_FALSE(camera_.InputSettling());
    g_CameraManager.m_fYawDelta = 10.0f;
    g_CameraManager.m_fPitchDelta = 0.25f;
    Frames(1);
    g_CameraManager.m_fYawDelta = 0.0f;
    g_CameraManager.m_fPitchDelta = 0.0f;
    EXPECT_NEAR(camera_.GetPitchGoal(), goal + 0.25f, 1e-5f);
    EXPECT_GT(CGeneral::LimitRadianAngle(camera_.GetHeading() - heading), 0.01f);
    // The nodes read the turn and the aim as its two parametric values.
    EXPECT_GT(camera_.GetParametric(true), 0.5f);
    EXPECT_FLOAT_EQ(camera_.GetParametric(false), camera_.GetPitchGoal());
}

// Aimed at a point, the camera's line of sight passes through it.
TEST_F(OffsetCamera, LookAtPositionAimsThroughThePoint) {
    const CVector points[] = {{3.0f, 10.0f, 1.0f}, {-4.0f, 8.0f, 4.0f}, {2.0f, -9.0f, 0.0f}};
    for (const CVector& p : points) {
        camera_.LookAtPosition(p);
        Frames(20);
        const CVector from = g_CameraManager.GetPosition();
        CVector along = g_CameraManager.FrameMatrix().up;
        along.Normalize();
        const CVector off = p - from;
        const CVector miss = off - along * DotProduct(off, along);
        EXPECT_LT(miss.Magnitude(), 0.15f) << p.x << "," << p.y << "," << p.z;
    }
}

// While the ped crouches the view sinks at 0.8 a second down to 0.5 lower,
// and comes back up once it stands.
TEST_F(OffsetCamera, CrouchLowersTheView) {
    Frames(5);
    const float standing = g_CameraManager.GetPosition().z;
    player_->m_PedFlags.Set(2, true);
    Frames(10);  // 0.2 s: 0.16 down, the smoothing a little behind
    const float early = standing - g_CameraManager.GetPosition().z;
    EXPECT_GT(early, 0.1f);
    EXPECT_LT(early, 0.161f);
    Frames(100);
    EXPECT_FLOAT_EQ(camera_.GetSmoothedCrouchHeight(), -0.5f);
    EXPECT_NEAR(standing - g_CameraManager.GetPosition().z, 0.5f, 1e-3f);
    player_->m_PedFlags.Set(2, false);
    Frames(100);
    EXPECT_FLOAT_EQ(camera_.GetSmoothedCrouchHeight(), 0.0f);
    EXPECT_NEAR(g_CameraManager.GetPosition().z, standing, 1e-3f);
}

// Swapping shoulders turns the camera half round in exactly one second and
// puts back the rotation limit that was in force, mirrored.
TEST_F(OffsetCamera, MirrorTakesOneSecondAndMirrorsTheLimit) {
    g_CameraManager.m_RotationLimit.SetEntity(nullptr);
    g_CameraManager.m_RotationLimit.SetLimit(-0.5f, 0.5f, -1.0f, 1.0f, CVector(1.0f, 2.0f, 0.0f));
    const float start = camera_.GetHeading();
    camera_.Mirror180();
    EXPECT_FALSE(g_CameraManager.m_RotationLimit.IsEnabled());
    Frames(25);  // 0.5 s
    EXPECT_NEAR(std::fabs(CGeneral::LimitRadianAngle(camera_.GetHeading() - start)), kOffTestPi / 2.0f, 0.03f);
    Frames(24);  // 0.98 s
    EXPECT_TRUE(camera_.IsMirroring());
    Frames(2);  // 1.02 s
    EXPECT_FALSE(camera_.IsMirroring());
    EXPECT_NEAR(std::fabs(CGeneral::LimitRadianAngle(camera_.GetHeading() - start)), kOffTestPi, 1e-3f);
    EXPECT_NEAR(player_->m_fCurrentHeading, camera_.GetHeading(), 1e-4f) << "the ped turns with the camera";
    const CameraRotationLimit& limit = g_CameraManager.m_RotationLimit;
    ASSERT_TRUE(limit.IsEnabled());
    EXPECT_FLOAT_EQ(limit.m_vecDirection.x, -1.0f);
    EXPECT_FLOAT_EQ(limit.m_vecDirection.y, -2.0f);
    EXPECT_FLOAT_EQ(limit.m_fYawMax, 1.0f);
}

// A wall behind the ped shortens the arm by at most 3 a second; the ped
// fades out below 1 of distance and is gone at 0.1.
TEST_F(OffsetCamera, ArmShortensSlowlyAndThePedFades) {
    Frames(2);
    const float full = camera_.GetCamDistance();
    EXPECT_NEAR(full, std::sqrt(0.25f * 0.25f + 0.9f * 0.9f + 0.04f * 0.04f), 1e-4f);
    // The default arm is a little shorter than the fade distance.
    EXPECT_EQ(player_->GetAlpha(), int(255.0f * (full - 0.1f) / 0.9f));
    struct Case {
        float wallFace;  // y of the face towards the ped
        float distance;
        int alphaLow, alphaHigh;
    };
    // The sweep's sphere (0.3) leaves the pivot along the arm.
    const float alongPerY = full / 0.9f;
    const Case cases[] = {{-0.45f, 0.15f * alongPerY, 12, 20}, {-0.32f, 0.02f * alongPerY, 0, 0}};
    for (const Case& c : cases) {
        Place<CBuilding>(kOffWallModel, {0.0f, c.wallFace, 0.0f});
        float last = camera_.GetCamDistance();
        for (int frame = 0; frame < 40; ++frame) {
            Frames(1);
            EXPECT_LE(last - camera_.GetCamDistance(), 0.06f + 1e-5f) << frame;
            last = camera_.GetCamDistance();
        }
        EXPECT_NEAR(camera_.GetCamDistance(), c.distance, 0.02f) << c.wallFace;
        EXPECT_GE(player_->GetAlpha(), c.alphaLow) << c.wallFace;
        EXPECT_LE(player_->GetAlpha(), c.alphaHigh) << c.wallFace;
    }
}

// Reset while another camera is on screen (the manager resets them all),
// the offset camera leaves the shared view and its near clip alone; made
// current, it takes them over.
TEST_F(OffsetCamera, ResetOffScreenLeavesTheViewAlone) {
    g_CameraManager.SetTransform({7.0f, 7.0f, 7.0f}, {7.0f, 8.0f, 7.0f});
    g_CameraManager.m_fNearClip = 0.9f;
    camera_.Reset();
    EXPECT_FLOAT_EQ(g_CameraManager.m_fNearClip, 0.9f);
    EXPECT_FLOAT_EQ(g_CameraManager.GetPosition().x, 7.0f);
    g_CameraManager.m_CurrentCameraType = CAMERA_OFFSET;
    camera_.Reset();
    EXPECT_FLOAT_EQ(g_CameraManager.m_fNearClip, 0.05f);
    EXPECT_LT(g_CameraManager.GetPosition().Magnitude(), 3.0f) << "over the ped's shoulder";
}

// The camera's fade of the player stands while the offset camera is the
// current one: the ped's own fade-in leaves it alone, and takes over again
// once another camera is current.
TEST_F(OffsetCamera, PlayerFadeStandsWhileOffsetCameraIsCurrent) {
    player_->AttachToQvlObject(new CClump);
    AddModel(kOffWallModel + 1, MODELINFO_SIMPLE, query_fixture::BoxModel({-5.0f, -1.0f, -1.0f}, {5.0f, 0.0f, 5.0f}));
    Place<CBuilding>(kOffWallModel + 1, {0.0f, -0.45f, 0.0f});
    g_CameraManager.m_CurrentCameraType = CAMERA_OFFSET;
    Frames(40);
    const int faded = player_->GetAlpha();
    ASSERT_LT(faded, 40);
    player_->UpdateFadeOut();
    EXPECT_EQ(player_->GetAlpha(), faded);
    g_CameraManager.m_CurrentCameraType = CAMERA_FOLLOW;
    player_->UpdateFadeOut();
    EXPECT_EQ(player_->GetAlpha(), faded + 2);
}

}  // namespace
