#include <gtest/gtest.h>

#include <cmath>

#include "CameraFixture.h"
#include "base/General.h"
#include "game/camera/controllers/FirstPersonCameraController.h"
#include "game/camera/controllers/OffsetCameraController.h"
#include "game/core/CameraService.h"
#include "game/tuning/CameraButes.h"
#include "game/world/Building.h"

namespace {

using camera_fixture::CameraWorld;

constexpr int kFpWallModel = 9731;
constexpr float kFpToDegrees = 57.2957795f;

class FirstPersonCamera : public CameraWorld {
protected:
    void SetUp() override {
        CameraWorld::SetUp();
        player_ = NewPlayer({0.0f, 0.0f, 0.0f});
        g_CameraManager.m_FollowTarget = player_;
        g_CameraManager.m_PreviousCameraType = CAMERA_FOLLOW;
        // A wall 10 wide and 4 high, 1 deep, its near face at y = 0.
        AddModel(kFpWallModel, MODELINFO_SIMPLE, query_fixture::BoxModel({-5.0f, 0.0f, -1.0f}, {5.0f, 1.0f, 4.0f}));
        camera_.StartUp();
    }
    void TearDown() override {
        g_CameraManager.m_PreviousCameraType = CAMERA_NONE;
        CameraWorld::TearDown();
    }
    static float ViewDegreesFromUp() { return std::acos(g_CameraManager.FrameMatrix().up.z) * kFpToDegrees; }

    FirstPersonCameraController camera_;
    CPed* player_ = nullptr;
};

// The eye looks for geometry 2 ahead: a wall at 2.5 keeps the usual near
// clip (0.4), one at 1.5 brings it in to 0.25.
TEST_F(FirstPersonCamera, NearClipFollowsCloseGeometry) {
    struct Case {
        float wallY;
        float nearClip;
    };
    const Case cases[] = {{-1.0f, 0.4f}, {2.5f, 0.4f}, {1.5f, 0.25f}};
    for (const Case& c : cases) {
        if (c.wallY > 0.0f) Place<CBuilding>(kFpWallModel, {0.0f, c.wallY, 0.0f});
        camera_.Reset();
        camera_.Update();
        camera_.Update();  // the second frame looks from the eye
        EXPECT_FLOAT_EQ(g_CameraManager.m_fNearClip, c.nearClip) << "wall at " << c.wallY;
        EXPECT_FLOAT_EQ(CameraService().NearClip(), c.nearClip) << "wall at " << c.wallY;
    }
    const CVector eye = g_CameraManager.GetPosition();
    EXPECT_NEAR(eye.z, 1.64f, 1e-4f) << "eye height above a ped without a skeleton";
}

// Pitch input past either end stops the goal at 0 or 1; the view settles
// at 35 and 160 degrees from straight up.
TEST_F(FirstPersonCamera, PitchHeldBetweenItsLimits) {
    camera_.Reset();
    camera_.Update();
    struct Case {
        float input;
        float goal;
        float degreesFromUp;
    };
    const Case cases[] = {{5.0f, 0.0f, 35.0f}, {-0.3f, 0.3f, 72.5f}, {-5.0f, 1.0f, 160.0f}};
    for (const Case& c : cases) {
        camera_.Pitch(c.input);
        EXPECT_FLOAT_EQ(camera_.GetPitchGoal(), c.goal) << c.input;
        for (int frame = 0; frame < 20; ++frame) camera_.Update();
        EXPECT_NEAR(ViewDegreesFromUp(), c.degreesFromUp, 0.05f) << c.input;
        EXPECT_NEAR(camera_.GetForward().z, g_CameraManager.FrameMatrix().up.z, 1e-3f) << c.input;
    }
}

// The view turns by the turn the manager's input step worked out for the
// frame (degrees of yaw, a share of the pitch range), not by a fresh read
// of the pad, which holds nothing here.
TEST_F(FirstPersonCamera, TurnsByTheManagersFrameDeltas) {
    camera_.Reset();
    camera_.Update();
    const float heading = camera_.GetHeading();
    const float goal = camera_.GetPitchGoal();
    g_CameraManager.m_fYawDelta = 10.0f;
    g_CameraManager.m_fPitchDelta = 0.25f;
    camera_.Update();
    g_CameraManager.m_fYawDelta = 0.0f;
    g_CameraManager.m_fPitchDelta = 0.0f;
    EXPECT_NEAR(camera_.GetHeading() - heading, 10.0f, 0.01f);
    EXPECT_NEAR(camera_.GetPitchGoal(), goal - 0.25f, 1e-5f);
}

// Coming from the offset camera while it aims at a wall within 50: the
// first-person view turns to face the point it hit.
TEST_F(FirstPersonCamera, TakesOverTheOffsetCameraAim) {
    Place<CBuilding>(kFpWallModel, {0.0f, 20.0f, 0.0f});
    auto* offset = new OffsetCameraController();
    g_CameraManager.SetCameraController(CAMERA_OFFSET, offset);
    offset->Reset();
    offset->SetHeading(0.15f);  // turned a little left of +y, still towards the wall
    for (int frame = 0; frame < 5; ++frame) offset->Update();
    const CVector from = offset->GetCameraPosition();
    const CVector along = offset->GetForward();
    const float reach = (20.0f - from.y) / along.y;
    const CVector hit = from + along * reach;

    g_CameraManager.m_PreviousCameraType = CAMERA_OFFSET;
    camera_.Reset();
    const CVector d = hit - camera_.GetPosition();
    EXPECT_NEAR(camera_.GetGoalHeading(), CGeneral::GetHeading(d) * kFpToDegrees, 0.01f);
    EXPECT_TRUE(camera_.PlacementPending());
    g_CameraManager.SetCameraController(CAMERA_OFFSET, nullptr);
}

}  // namespace
