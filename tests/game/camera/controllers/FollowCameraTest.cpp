#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "CameraFixture.h"
#include "game/actiontree/tracks/CameraTracks.h"
#include "game/camera/controllers/FollowCameraController3.h"
#include "game/peds/PedFlags.h"
#include "game/tuning/CameraButes.h"
#include "game/world/Building.h"
#include "game/vehicles/Automobile.h"

namespace {

using camera_fixture::CameraWorld;
using camera_fixture::kInsideArea;
using camera_fixture::kOutsideArea;

// Reaches the look-back request, which only the vehicle mode's input sets.
class LookBackFollowCamera : public FollowCameraController3 {
public:
    void RequestLookBack(bool on) {
        m_Input.m_bLookBack = on;
        UpdateLookback();
    }
};

class FollowCamera : public CameraWorld {
protected:
    void SetUp() override {
        CameraWorld::SetUp();
        player_ = NewPlayer({0.0f, 0.0f, 1.0f});
    }
    void Start() {
        camera_.StartUp();
        camera_.Reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            camera_.Update();
            EXPECT_EQ(g_FollowCamUpdateCnt, 0);
            Advance(20);
        }
    }
    float ShotFov() const {
        return camera_.GetRegularShot() != nullptr ? camera_.GetRegularShot()->m_fIdealFov : -1.0f;
    }
    LookBackFollowCamera camera_;
    CPed* player_ = nullptr;
};

// On foot, crouching and swimming, inside and out, each situation chooses
// its shot (the shots here differ in their FOV).
TEST_F(FollowCamera, ShotsOnFootCrouchingAndInWater) {
    Start();
    struct Step {
        const char* what;
        int area;
        bool crouch, water;
        float shotFov;
    };
    const Step steps[] = {
        {"standing inside", kInsideArea, false, false, 61.0f},
        {"crouching inside", kInsideArea, true, false, 63.0f},
        {"standing up", kInsideArea, false, false, 61.0f},
        {"walking outside", kOutsideArea, false, false, 62.0f},
        {"crouching outside", kOutsideArea, true, false, 64.0f},
        {"swimming", kOutsideArea, false, true, 67.0f},
        {"out of the water", kOutsideArea, false, false, 62.0f},
        {"back inside", kInsideArea, false, false, 61.0f},
    };
    for (const Step& s : steps) {
        CGameState::currArea = s.area;
        player_->m_PedFlags.Set(kPedFlagCrouching, s.crouch);
        if (s.water) player_->m_nPhysicsFlagsA |= CPhysical::kPfaInLiquid;
        else player_->m_nPhysicsFlagsA &= static_cast<uint8_t>(~CPhysical::kPfaInLiquid);
        Frames(2);
        EXPECT_FLOAT_EQ(ShotFov(), s.shotFov) << s.what;
    }
    // An area change jumps to the area's shot; crouching blends towards its shot.
    EXPECT_FLOAT_EQ(camera_.GetTuning().m_fIdealFov, 61.0f);
    player_->m_PedFlags.Set(kPedFlagCrouching, true);
    Frames(1);
    EXPECT_GT(camera_.GetTuning().m_fIdealFov, 61.0f);
    EXPECT_LT(camera_.GetTuning().m_fIdealFov, 63.0f);
}

// A shot set by name outlasts crouching, swimming and area changes until
// it is cleared or an unknown name is given.
TEST_F(FollowCamera, ANamedShotStaysInForce) {
    Start();
    EXPECT_TRUE(camera_.SetShot("Wide"));
    EXPECT_TRUE(camera_.ShotOverride());
    player_->m_PedFlags.Set(kPedFlagCrouching, true);
    player_->m_nPhysicsFlagsA |= CPhysical::kPfaInLiquid;
    CGameState::currArea = kOutsideArea;
    Frames(5);
    EXPECT_FLOAT_EQ(camera_.GetTuning().m_fIdealFov, 90.0f);
    EXPECT_FLOAT_EQ(camera_.GetIdealFOV(), 90.0f);

    EXPECT_FALSE(camera_.SetShot("NoSuchShot"));
    EXPECT_FALSE(camera_.ShotOverride());
    Frames(1);
    EXPECT_FLOAT_EQ(ShotFov(), 67.0f) << "the water shot applies again";
    EXPECT_TRUE(camera_.SetShot(nullptr));
}

// After a reset the camera stands behind the player at the reset distance
// and ideal height, looking at him; it stays there while he stands still.
TEST_F(FollowCamera, ResetPutsTheCameraBehindThePlayer) {
    Start();
    Frames(10);
    const FollowCameraDesired& out = camera_.GetOutput();
    const FollowCam3Butes& t = camera_.GetTuning();
    EXPECT_NEAR(out.m_vecCamera.x, 0.0f, 1e-3f);
    EXPECT_NEAR(out.m_vecCamera.y, -t.m_fResetDistance, 0.05f);
    EXPECT_NEAR(out.m_vecCamera.z - out.m_vecLookAt.z, t.m_fIdealHeight, 0.1f);
    EXPECT_NEAR(out.m_vecLookAt.y, 0.0f, 0.05f);
    EXPECT_FLOAT_EQ(g_CameraManager.GetPosition().y, out.m_vecCamera.y) << "handed to the manager";
    const CVector dir = camera_.GetCameraDirForMovement();
    EXPECT_GT(dir.y, 0.9f);
}

// A wall behind the player: the reset sweep and the capsule keep the
// camera on the player's side of it, however long it stays.
TEST_F(FollowCamera, CapsuleKeepsTheCameraOutOfAWall) {
    AddModel(9621, MODELINFO_SIMPLE, query_fixture::BoxModel({-6.0f, -0.5f, -2.0f}, {6.0f, 0.5f, 8.0f}));
    Place<CBuilding>(9621, {0.0f, -2.5f, 0.0f});  // its face at y = -2
    Start();
    for (int i = 0; i < 100; ++i) {
        Frames(1);
        const FollowCameraDesired& out = camera_.GetOutput();
        ASSERT_GT(out.m_vecCamera.y, -2.0f) << "frame " << i;
        ASSERT_NEAR(out.m_vecLookAt.x, 0.0f, 0.5f);
    }
    EXPECT_LT(camera_.GetOutput().m_vecCamera.y, -1.0f) << "the camera still stands back";
}

// Looking back resets the camera in front of the player (distance -3);
// ending it resets it behind at 4.
TEST_F(FollowCamera, LookBackTurnsTheCameraToTheFront) {
    Start();
    Frames(2);
    camera_.RequestLookBack(true);
    EXPECT_NEAR(camera_.GetOutput().m_vecCamera.y, 3.0f, 0.05f);
    EXPECT_GT(camera_.GetCameraDirForMovement().y, 0.9f) << "movement still reads the player's forward";
    camera_.RequestLookBack(false);
    EXPECT_NEAR(camera_.GetOutput().m_vecCamera.y, -4.0f, 0.05f);
}

// The player walking straight at the camera does not push it back until
// he is near the minimum distance; then it gives way, keeping about 2.5.
TEST_F(FollowCamera, WalkingTowardsTheCameraLeavesItPutUntilTheMinimum) {
    Start();
    Frames(5);
    const float start = camera_.GetOutput().m_vecCamera.y;
    float y = 0.0f;
    for (int i = 0; i < 10; ++i) {
        y -= 0.03f;
        player_->SetPosition({0.0f, y, 1.0f});
        Frames(1);
    }
    EXPECT_NEAR(camera_.GetOutput().m_vecCamera.y, start, 0.05f);
    for (int i = 0; i < 150; ++i) {
        y -= 0.03f;
        player_->SetPosition({0.0f, y, 1.0f});
        Frames(1);
    }
    const float gap = y - camera_.GetOutput().m_vecCamera.y;
    EXPECT_GT(gap, 1.5f);
    EXPECT_LT(gap, 3.0f);
    EXPECT_LT(camera_.GetOutput().m_vecCamera.y, start - 1.0f);
}


// A player who turns and walks on is followed round: the camera swings
// slowly back behind him.
TEST_F(FollowCamera, AutoFollowSwingsTheCameraBehindATurnedPlayer) {
    Start();
    Frames(5);
    player_->SetHeading(-1.5707963f);  // now facing +x
    float x = 0.0f;
    float lastY = camera_.GetOutput().m_vecCamera.y;
    for (int i = 0; i < 400; ++i) {
        x += 0.03f;
        player_->SetPosition({x, 0.0f, 1.0f});
        Frames(1);
    }
    const CVector offset = camera_.GetOutput().m_vecCamera - camera_.GetOutput().m_vecLookAt;
    EXPECT_LT(offset.x, -2.0f) << "behind the player, who faces +x";
    EXPECT_GT(offset.y, lastY) << "swung round from behind his old heading";
}


// Riding: the vehicle shot is copied in whole and the vehicle component
// takes over the direction; getting off chooses the area's shot again.
TEST_F(FollowCamera, RidingUsesTheVehicleShot) {
    Start();
    Frames(2);
    CAutomobile bike;
    bike.m_vehicleType = VEHICLE_TYPE_BIKE;
    bike.SetPosition(player_->GetPosition());
    player_->m_pMyVehicle = &bike;
    player_->m_bInVehicle = true;
    Frames(3);
    EXPECT_TRUE(camera_.InVehicleMode());
    EXPECT_FLOAT_EQ(ShotFov(), 68.0f);
    EXPECT_FLOAT_EQ(camera_.GetTuning().m_fIdealFov, 68.0f);
    const CVector offset = camera_.GetOutput().m_vecCamera - camera_.GetOutput().m_vecLookAt;
    EXPECT_LT(offset.y, -1.0f) << "still behind the rider";
    player_->m_pMyVehicle = nullptr;
    Frames(2);
    EXPECT_FALSE(camera_.InVehicleMode());
    EXPECT_FLOAT_EQ(ShotFov(), 61.0f);
}

// The manager answers looking back and the movement heading from the
// follow camera in its slot, only while that camera is current (and, for
// the heading, no debug camera runs).
TEST_F(FollowCamera, TheManagerAsksTheFollowCameraAboutLookingBackAndMovement) {
    player_->SetHeading(1.5707963f);  // facing -x
    auto* camera = new LookBackFollowCamera();
    g_CameraManager.SetCameraController(CAMERA_FOLLOW, camera);
    camera->StartUp();
    camera->Reset();
    for (int i = 0; i < 3; ++i) camera->Update();
    g_CameraManager.m_CurrentCameraType = CAMERA_FOLLOW;
    g_CameraManager.m_fHeading = 0.25f;
    EXPECT_NEAR(g_CameraManager.GetHeadingForMovement(), -1.5707963f, 0.05f) << "along the camera's look";
    EXPECT_FALSE(g_CameraManager.IsLookingBack());
    camera->RequestLookBack(true);
    EXPECT_TRUE(g_CameraManager.IsLookingBack());
    EXPECT_NEAR(g_CameraManager.GetHeadingForMovement(), -1.5707963f, 0.05f)
        << "still the player's way while the camera faces him";

    g_CameraManager.m_Debug.m_Mode = CAMERA_SCRIPT;
    EXPECT_FLOAT_EQ(g_CameraManager.GetHeadingForMovement(), 0.25f);
    g_CameraManager.m_Debug.m_Mode = CAMERA_NONE;
    g_CameraManager.m_CurrentCameraType = CAMERA_FIRST_PERSON;
    EXPECT_FALSE(g_CameraManager.IsLookingBack());
    EXPECT_FLOAT_EQ(g_CameraManager.GetHeadingForMovement(), 0.25f);

    // Another kind of controller in the follow slot answers nothing.
    g_CameraManager.SetCameraController(CAMERA_FOLLOW, nullptr);
    g_CameraManager.m_CurrentCameraType = CAMERA_FOLLOW;
    EXPECT_FALSE(g_CameraManager.IsLookingBack());
    EXPECT_FLOAT_EQ(g_CameraManager.GetHeadingForMovement(), 0.25f);
}

// The safe-zone and pullback tracks hand their fields to the follow camera
// in the manager's slot: angles in radians, the zone's direction turned
// into the target's frame.
TEST_F(FollowCamera, TheSafeZoneAndPullbackTracksSetUpTheFollowCamera) {
    player_->SetHeading(1.5707963f);  // facing -x
    auto* camera = new FollowCameraController3();
    g_CameraManager.SetCameraController(CAMERA_FOLLOW, camera);
    camera->StartUp();
    camera->Reset();

    CameraSetSafeZoneTrack zone;
    zone.Reset();
    zone.m_fDistance = 2.5f;
    zone.m_bMirror = 0;
    zone.Begin(nullptr);
    const FollowCameraSafeZone& z = camera->GetSafeZone();
    EXPECT_TRUE(z.m_bActive);
    EXPECT_FLOAT_EQ(z.m_fDuration, 1.0f);
    EXPECT_FLOAT_EQ(z.m_fDistance, 2.5f);
    EXPECT_FALSE(z.m_bMirror);
    EXPECT_NEAR(z.m_vecReference.x, -1.0f, 1e-4f) << "the player's forward";
    EXPECT_NEAR(z.m_vecReference.y, 0.0f, 1e-4f);
    EXPECT_NEAR(z.m_vecAngleMax.x, 0.5235988f, 1e-5f);
    EXPECT_NEAR(z.m_vecAngleMax.y, 0.7853982f, 1e-5f);
    EXPECT_NEAR(z.m_vecAngleMin.y, -0.7853982f, 1e-5f);

    CameraSetStartPointPullbackTrack pullback;
    pullback.Reset();
    pullback.m_bRoundTrip = 0;
    pullback.Begin(nullptr);
    const FollowCameraStartPointPullback& p = camera->GetPullback();
    EXPECT_TRUE(p.m_bActive);
    EXPECT_TRUE(p.m_bRising);
    EXPECT_FALSE(p.m_bRoundTrip);
    EXPECT_FLOAT_EQ(p.m_fDuration, 1.0f);
    EXPECT_FLOAT_EQ(p.m_fAmount, 0.5f);

    // Without a follow camera in the slot both leave the camera alone.
    g_CameraManager.SetCameraController(CAMERA_FOLLOW, nullptr);
    EXPECT_TRUE(zone.Begin(nullptr));
    EXPECT_TRUE(pullback.Begin(nullptr));
}

}  // namespace
