#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "CameraFixture.h"
#include "game/camera/controllers/ConvCamCtrl.h"
#include "game/tuning/CameraButes.h"
#include "game/world/Building.h"

namespace {

using camera_fixture::CameraWorld;

// Two talkers four apart along +y. "Over" puts the camera behind the first
// looking at the second (6 back from it), "Side" and "Back" turn that view
// by 90 and 180 degrees. "Track" follows the talkers fully; "Pan" is a
// drift rate of one degree of yaw a frame.
constexpr const char* kConvGlobals = R"(
track player PlayerButes
track cin CinematicButes
track over CinematicShotButes m_fCameraBalance 0.0 m_fTargetBalance 1.0 m_fYaw 0.0 m_fExtraDistance 2.0 m_fFov 50.0
track side CinematicShotButes m_fCameraBalance 0.0 m_fTargetBalance 1.0 m_fYaw 90.0 m_fExtraDistance 2.0 m_fFov 70.0
track back CinematicShotButes m_fCameraBalance 0.0 m_fTargetBalance 1.0 m_fYaw 180.0 m_fExtraDistance 2.0 m_fFov 40.0
track trackall CinematicShotButes m_fCameraBalance 0.0 m_fTargetBalance 1.0 m_fYaw 0.0 m_fExtraDistance 2.0 m_fTargetVerticalFollow 1.0 m_fTargetHorizontalFollow 1.0 m_fCameraVerticalFollow 1.0 m_fCameraHorizontalFollow 1.0
track pan CinematicShotButes m_fHeadWeight0 0.0 m_fHeadWeight1 0.0 m_fCameraBalance 0.0 m_fYaw 30.0 m_fFov 0.0
track conv CinematicShotGroupButes m_sShots[0] "Over" m_sShots[1] "Side" m_sShots[2] "Back"
track other CinematicShotGroupButes m_sShots[0] "Back"
bank GlobalsBank {
  playable Globals play player cin {
    bank Cinematic {
      playable Shots {
        leaf Over play over
        leaf Side play side
        leaf Back play back
        leaf Track play trackall
        leaf Pan play pan
      }
      playable ShotGroups {
        leaf Conv play conv
        leaf Other play other
      }
    }
  }
}
)";

constexpr int kWallModel = 9721;

class ConvCamera : public CameraWorld {
protected:
    const char* GlobalsText() const override { return kConvGlobals; }
    void SetUp() override {
        CameraWorld::SetUp();
        talker0_ = NewPed({0.0f, 0.0f, 1.0f});
        talker1_ = NewPed({0.0f, 4.0f, 1.0f});
        g_CameraManager.m_CurrentCameraType = CAMERA_FOLLOW;
        g_CameraManager.m_DesiredChange.m_Type = CAMERA_NONE;
        AddModel(kWallModel, MODELINFO_SIMPLE, query_fixture::BoxModel({-1.5f, -1.0f, -2.0f}, {1.5f, 1.0f, 4.0f}));
    }
    void TearDown() override {
        g_CameraManager.m_CurrentCameraType = CAMERA_FOLLOW;
        g_CameraManager.m_DesiredChange.m_Type = CAMERA_NONE;
        CameraWorld::TearDown();
    }
    ConvCamParams Request(const char* shot, int blendMs = 0, const char* group = "Conv") const {
        ConvCamParams p;
        p.m_pEntity0 = talker0_;
        p.m_pEntity1 = talker1_;
        p.m_BlendMs = blendMs;
        p.m_pShot = ConvCamCtrl::HelperGetShot(shot);
        p.m_pGroup = ConvCamCtrl::HelperGetShotGroup(group);
        return p;
    }
    void Wall(const CVector& at) { Place<CBuilding>(kWallModel, at); }
    static void ExpectNear(const CVector& a, const CVector& b, const char* what) {
        EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
        EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
        EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
    }

    ConvCamCtrl camera_;
    CPed* talker0_ = nullptr;
    CPed* talker1_ = nullptr;
};

const CVector kOverCamera(0.0f, -2.0f, 1.0f);
const CVector kSideCamera(6.0f, 4.0f, 1.0f);
const CVector kBackCamera(0.0f, 10.0f, 1.0f);

// Walls go up one by one over the cameras of the group's shots: the first
// shot of the group that still has a clear view is taken; with every one
// blocked the request fails, or keeps the requested shot when allowed to.
TEST_F(ConvCamera, BlockedShotFallsBackAlongItsGroup) {
    ASSERT_NE(ConvCamCtrl::HelperGetShot("Over"), nullptr);
    struct Step {
        const CVector* wall;
        bool failIfBlocked;
        bool accepted;
        CVector camera;
        const char* what;
    };
    const Step steps[] = {
        {nullptr, true, true, kOverCamera, "clear"},
        {&kOverCamera, true, true, kSideCamera, "requested shot walled in"},
        {&kSideCamera, true, true, kBackCamera, "two walled in"},
        {&kBackCamera, false, true, kOverCamera, "all walled in, the requested shot kept"},
    };
    for (const Step& s : steps) {
        if (s.wall != nullptr) Wall(*s.wall);
        EXPECT_EQ(camera_.SetConvShot(Request("Over"), false, false, s.failIfBlocked), s.accepted) << s.what;
        ExpectNear(camera_.GetCameraPosition(), s.camera, s.what);
        EXPECT_NEAR(camera_.GetCameraTarget().y, 4.0f, 1e-4f) << s.what;
    }
}

// A request that finds no clear shot and may not fall back leaves the
// camera exactly as it was: no camera change asked for, the talkers, the
// group, the shot and the framing all kept.
TEST_F(ConvCamera, FailedValidationChangesNothing) {
    ASSERT_TRUE(camera_.SetConvShot(Request("Side"), false, false, true));
    const CVector camera = camera_.GetCameraPosition(), target = camera_.GetCameraTarget();
    const CinematicShotButes* shot = camera_.GetCurrentShot();
    const CinematicShotGroupButes* group = camera_.GetShotGroup();

    CPed* stranger0 = NewPed({60.0f, 0.0f, 1.0f});
    CPed* stranger1 = NewPed({60.0f, 4.0f, 1.0f});
    AddModel(kWallModel + 1, MODELINFO_SIMPLE, query_fixture::BoxModel({-20.0f, -20.0f, -5.0f}, {20.0f, 20.0f, 8.0f}));
    Place<CBuilding>(kWallModel + 1, {60.0f, 2.0f, 0.0f});
    ConvCamParams p = Request("Back", 500, "Other");
    p.m_pEntity0 = stranger0;
    p.m_pEntity1 = stranger1;

    EXPECT_FALSE(camera_.SetConvShot(p, true, false, true));
    EXPECT_EQ(g_CameraManager.m_DesiredChange.m_Type, CAMERA_NONE) << "no camera change was requested";
    EXPECT_EQ(camera_.GetPreviousCameraType(), CAMERA_FOLLOW);
    EXPECT_EQ(camera_.GetEntity(0), talker0_);
    EXPECT_EQ(camera_.GetEntity(1), talker1_);
    EXPECT_EQ(camera_.GetCurrentShot(), shot);
    EXPECT_EQ(camera_.GetShotGroup(), group);
    EXPECT_EQ(camera_.GetBlendTime(), 0);
    ExpectNear(camera_.GetCameraPosition(), camera, "camera");
    ExpectNear(camera_.GetCameraTarget(), target, "target");

    // The same request allowed to fall back does take effect.
    EXPECT_TRUE(camera_.SetConvShot(p, true, false, false));
    EXPECT_EQ(g_CameraManager.m_DesiredChange.m_Type, CAMERA_CONVERSATION);
    EXPECT_EQ(camera_.GetEntity(0), stranger0);
}

// A smooth blend of 1000 ms is half way after 500 ms and moves slowest at
// its ends; the shot on screen mixes the two shots by that factor and the
// blend ends by itself.
TEST_F(ConvCamera, SmoothBlendOverTime) {
    g_CameraManager.m_CurrentCameraType = CAMERA_CONVERSATION;
    ASSERT_TRUE(camera_.SetConvShot(Request("Over"), false, false, true));
    EXPECT_FLOAT_EQ(camera_.GetWorkingShot().m_fFov, 50.0f);
    ASSERT_TRUE(camera_.SetConvShot(Request("Side", 1000), false, false, true));
    EXPECT_EQ(camera_.GetBlendTime(), 1000);
    struct Point {
        uint32_t ms;
        float factor;
    };
    const Point points[] = {{0, 0.0f}, {250, 0.1464466f}, {500, 0.5f}, {750, 0.8535534f}, {1000, 1.0f}};
    uint32_t now = 0;
    for (const Point& pt : points) {
        Advance(pt.ms - now);
        now = pt.ms;
        EXPECT_NEAR(camera_.CalcFactor(), pt.factor, 1e-4f) << pt.ms;
    }
    Advance(-1000);
    const float start = camera_.CalcFactor();
    Advance(50);
    const float early = camera_.CalcFactor() - start;
    Advance(450);
    const float middle0 = camera_.CalcFactor();
    Advance(50);
    EXPECT_LT(early, 0.25f * (camera_.CalcFactor() - middle0)) << "slow at the start, fast in the middle";

    Advance(-50);
    camera_.Update();
    EXPECT_NEAR(camera_.GetWorkingShot().m_fFov, 60.0f, 1e-3f) << "half of 50 and 70";
    EXPECT_NEAR(camera_.GetWorkingShot().m_fYaw, 45.0f, 1e-3f);
    Advance(600);
    camera_.Update();
    EXPECT_EQ(camera_.GetBlendTime(), 0);
    EXPECT_FLOAT_EQ(camera_.GetWorkingShot().m_fFov, 70.0f);
    ExpectNear(camera_.GetCameraPosition(), kSideCamera, "at the end of the blend");
}

// With every follow field 0 the framing stays where the talkers stood at
// the request; with 1 it tracks them.
TEST_F(ConvCamera, FollowFieldsDecideTracking) {
    g_CameraManager.m_CurrentCameraType = CAMERA_CONVERSATION;
    struct Case {
        const char* shot;
        float targetY;
    };
    const Case cases[] = {{"Over", 4.0f}, {"Track", 9.0f}};
    for (const Case& c : cases) {
        talker1_->SetPosition({0.0f, 4.0f, 1.0f});
        ASSERT_TRUE(camera_.SetConvShot(Request(c.shot), false, false, false)) << c.shot;
        talker1_->SetPosition({0.0f, 9.0f, 1.0f});
        camera_.Update();
        EXPECT_NEAR(camera_.GetCameraTarget().y, c.targetY, 1e-3f) << c.shot;
        EXPECT_NEAR(g_CameraManager.m_vecLookAt.y, c.targetY, 1e-3f) << c.shot;
    }
}

// A drift rate keeps turning the shot frame after frame until the next
// request puts the offset back to nothing.
TEST_F(ConvCamera, DriftUntilTheNextRequest) {
    g_CameraManager.m_CurrentCameraType = CAMERA_CONVERSATION;
    ASSERT_TRUE(camera_.SetConvShot(Request("Over"), false, false, true));
    ConvCamParams drift;
    drift.m_bDrift = true;
    drift.m_pShot = ConvCamCtrl::HelperGetShot("Pan");
    ASSERT_TRUE(camera_.SetConvShot(drift, false, false, true));
    CTimer::ms_fTimeStep = 1.0f;
    float previousX = camera_.GetCameraPosition().x;
    for (int frame = 1; frame <= 3; ++frame) {
        camera_.Update();
        EXPECT_NEAR(camera_.GetWorkingShot().m_fYaw, float(frame), 1e-4f);
        EXPECT_NE(camera_.GetCameraPosition().x, previousX) << frame;
        previousX = camera_.GetCameraPosition().x;
    }
    ASSERT_TRUE(camera_.SetConvShot(Request("Over"), false, false, true));
    for (int frame = 0; frame < 2; ++frame) {
        camera_.Update();
        EXPECT_NEAR(camera_.GetWorkingShot().m_fYaw, 0.0f, 1e-6f);
        ExpectNear(camera_.GetCameraPosition(), kOverCamera, "drift gone");
    }
}

// A camera whose sphere touches a wall ends half way between where it was
// and the point pushed out of the wall (and lifted by as much).
TEST_F(ConvCamera, PushedCameraSmoothedHalfWay) {
    AddModel(kWallModel + 2, MODELINFO_SIMPLE, query_fixture::BoxModel({-5.0f, -0.5f, -5.0f}, {5.0f, 0.5f, 5.0f}));
    Place<CBuilding>(kWallModel + 2, {0.0f, -3.5f, 0.0f});  // face at y = -3
    const CVector before(0.0f, 0.0f, 1.0f);
    g_CameraManager.SetTransform(before, {0.0f, 4.0f, 1.0f});
    g_CameraManager.m_vecLookAt = CVector(0.0f, 4.0f, 1.0f);
    camera_.Switch();
    const CVector desired(0.0f, -2.9f, 1.0f);  // 0.1 into the 0.2 clearance
    camera_.CalcActualPositions(desired, {0.0f, 4.0f, 1.0f});
    const CVector pushed(0.0f, -2.8f, 1.1f);
    ExpectNear(camera_.GetCameraPosition(), (pushed + before) * 0.5f, "half way");
}

// Entering remembers the camera it came from; leaving asks for it back.
TEST_F(ConvCamera, LeavingHandsBackToThePreviousCamera) {
    g_CameraManager.m_CurrentCameraType = CAMERA_FIGHT;
    ASSERT_TRUE(camera_.SetConvShot(Request("Over"), true, false, true));
    EXPECT_EQ(g_CameraManager.m_DesiredChange.m_Type, CAMERA_CONVERSATION);
    EXPECT_EQ(g_CameraManager.m_DesiredChange.m_ChangeType, CameraManager::CHANGE_SCRIPTED);
    EXPECT_EQ(camera_.GetPreviousCameraType(), CAMERA_FIGHT);

    g_CameraManager.m_CurrentCameraType = CAMERA_CONVERSATION;
    ConvCamParams leave;
    EXPECT_FALSE(camera_.SetConvShot(leave, true, true, true)) << "a request without a shot finds none";
    EXPECT_EQ(g_CameraManager.m_DesiredChange.m_Type, CAMERA_FIGHT);
    EXPECT_TRUE(g_CameraManager.m_DesiredChange.m_bReset);
    EXPECT_EQ(camera_.GetPreviousCameraType(), CAMERA_FOLLOW);
    EXPECT_EQ(camera_.GetEntity(0), nullptr);
}

// A shot asked for with a talker missing (and none kept) frames the player
// in that place.
TEST_F(ConvCamera, MissingTalkerIsThePlayer) {
    CPed* player = NewPlayer({0.0f, 4.0f, 1.0f});
    ConvCamParams p = Request("Over");
    p.m_pEntity1 = nullptr;
    ASSERT_TRUE(camera_.SetConvShot(p, false, false, true));
    EXPECT_EQ(camera_.GetEntity(0), talker0_);
    EXPECT_EQ(camera_.GetEntity(1), player);
    ExpectNear(camera_.GetCameraPosition(), kOverCamera, "framed on the player");
}

// A talker removed from the game mid-conversation is let go: the camera
// holds still instead of reading a ped that is gone.
TEST_F(ConvCamera, TalkerRemovedMidConversation) {
    g_CameraManager.m_CurrentCameraType = CAMERA_CONVERSATION;
    ASSERT_TRUE(camera_.SetConvShot(Request("Over"), false, false, true));
    peds_.erase(std::find(peds_.begin(), peds_.end(), talker1_));
    delete talker1_;
    talker1_ = nullptr;
    EXPECT_EQ(camera_.GetEntity(1), nullptr);
    camera_.Update();
    ExpectNear(camera_.GetCameraPosition(), kOverCamera, "held still");
}

}  // namespace
