#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "CameraFixture.h"
#include "game/camera/controllers/FightCamCtrl.h"
#include "game/tuning/CameraButes.h"
#include "game/world/Building.h"

namespace {

using camera_fixture::CameraWorld;

class FightCamera : public CameraWorld {
protected:
    void SetUp() override {
        CameraWorld::SetUp();
        player_ = NewPlayer({0.0f, 0.0f, 1.0f});
        camera_.StartUp();
    }
    FightCamCtrl camera_;
    CPed* player_ = nullptr;
};

// A target first comes within 5, then walks out and back: it is framed
// until it is more than 5 away and framed again only under 3.
TEST_F(FightCamera, TargetRangeHasHysteresis) {
    CPed* target = NewPed({0.0f, 4.0f, 1.0f});
    player_->m_PedTarget.SetTarget(target);
    camera_.Reset();
    struct Step {
        float y;
        bool outOfRange;
    };
    const Step steps[] = {{4.0f, false}, {4.9f, false}, {5.2f, true}, {4.0f, true}, {3.1f, true}, {2.9f, false},
                          {4.5f, false}};
    for (const Step& s : steps) {
        target->SetPosition({0.0f, s.y, 1.0f});
        camera_.Update();
        Advance(33);
        EXPECT_TRUE(camera_.HasTarget()) << s.y;
        EXPECT_EQ(camera_.TargetOutOfRange(), s.outOfRange) << "target at " << s.y;
    }
}

// A lost target is held at its remembered place for the 175 ms of the
// player butes, then the camera frames the player alone.
TEST_F(FightCamera, LostTargetHeldFor175Ms) {
    CPed* target = NewPed({2.0f, 2.0f, 1.0f});
    player_->m_PedTarget.SetTarget(target);
    camera_.Reset();
    camera_.Update();
    player_->m_PedTarget.SetTarget(nullptr);
    target->SetPosition({40.0f, 40.0f, 1.0f});  // gone: its last place is what counts
    Advance(174);
    camera_.Update();
    EXPECT_TRUE(camera_.HasTarget());
    EXPECT_NEAR(camera_.CalcTargetPos().x, 2.0f, 1e-5f);
    Advance(1);
    camera_.Update();
    EXPECT_FALSE(camera_.HasTarget());
    // Alone: the desired camera is the solo offset behind the player.
    CVector camera, look;
    camera_.CalcDesiredPositions(camera, look);
    const FightCamButes& b = *camera_.GetButes();
    EXPECT_NEAR(camera.y, player_->GetPosition().y + b.m_fSoloOffsetY, 1e-4f);
    EXPECT_NEAR(camera.z, player_->GetPosition().z + b.m_fSoloOffsetZ, 1e-4f);
}

// The area chooses the record unless a shot locks one; an unknown shot
// reports false and lets the area record apply again.
TEST_F(FightCamera, AreaRecordsAndLockedShots) {
    CGameState::currArea = camera_fixture::kInsideArea;
    camera_.UpdateButes();
    EXPECT_FLOAT_EQ(camera_.GetButes()->m_fFov, 52.0f);
    CGameState::currArea = camera_fixture::kOutsideArea;
    camera_.UpdateButes();
    EXPECT_FLOAT_EQ(camera_.GetButes()->m_fFov, 58.0f);

    EXPECT_TRUE(camera_.SetShot("Close"));
    CGameState::currArea = camera_fixture::kInsideArea;
    camera_.UpdateButes();
    EXPECT_FLOAT_EQ(camera_.GetButes()->m_fFov, 40.0f) << "a locked shot outlasts the area change";

    EXPECT_FALSE(camera_.SetShot("NoSuchShot"));
    EXPECT_FLOAT_EQ(camera_.GetButes()->m_fFov, 52.0f);
    EXPECT_TRUE(camera_.SetShot(nullptr));
    EXPECT_FLOAT_EQ(camera_.GetButes()->m_fFov, 52.0f);
}

// A target beside the player puts the camera off the line between them at
// the side angle, on the side the camera already is.
TEST_F(FightCamera, PairFramedFromTheSide) {
    CPed* target = NewPed({0.0f, 3.0f, 1.0f});
    player_->m_PedTarget.SetTarget(target);
    camera_.Reset();
    camera_.Update();
    CVector camera, look;
    camera_.CalcDesiredPositions(camera, look);
    const FightCamButes& b = *camera_.GetButes();
    // centre between them by the player weight, raised by the target height
    EXPECT_NEAR(look.y, 3.0f * (1.0f - b.m_fPlayerWeight), 1e-4f);
    EXPECT_NEAR(look.z, 1.0f + b.m_fTargetHeight, 0.05f);
    // off the pair's line (x = 0), behind the centre
    EXPECT_GT(std::fabs(camera.x), 1.0f);
    EXPECT_LT(camera.y, look.y);
}

// A wall behind the player, nearer than the framing wants: the camera
// springs back towards its place behind the player but never enters the
// wall.
TEST_F(FightCamera, CameraKeptOutOfAWall) {
    AddModel(9611, MODELINFO_SIMPLE, query_fixture::BoxModel({-5.0f, -0.75f, -1.0f}, {5.0f, 0.75f, 6.0f}));
    Place<CBuilding>(9611, {0.0f, -2.75f, 0.0f});
    g_CameraManager.SetTransform({0.0f, -1.0f, 2.5f}, {0.0f, 0.0f, 1.5f});
    g_CameraManager.m_vecLookAt = CVector(0.0f, 0.0f, 1.5f);
    camera_.Switch();
    float lowest = 0.0f;
    for (int i = 0; i < 120; ++i) {
        camera_.Update();
        Advance(20);
        lowest = std::min(lowest, camera_.GetCameraPosition().y);
        ASSERT_GT(camera_.GetCameraPosition().y, -2.0f) << "frame " << i;
    }
    EXPECT_LT(lowest, -1.5f) << "the camera did move back towards the wall";
}

}  // namespace
