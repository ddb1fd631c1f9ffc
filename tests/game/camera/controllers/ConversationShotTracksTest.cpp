// The conversation camera's tracks: a dialogue shot is taken when named or
// while the conversation camera is in use, and a refused one hands the view
// to the follow camera; a cinematic frames two participants.
#include <gtest/gtest.h>

#include "CameraFixture.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/tracks/ConversationCameraTracks.h"
#include "game/camera/controllers/ConvCamCtrl.h"
#include "game/hud/ConversationSystem.h"
#include "game/world/Building.h"

namespace {

using camera_fixture::CameraWorld;

// The group "Conv" holds the single shot "Over", so a blocked view has no other shot to fall back
// on. With the talkers at y = 0 and y = 4, that shot looks at the second from 4 + 2 = 6 back,
// which puts its camera at (0, -2, 1).
constexpr const char* kShotGlobals = R"(
track player PlayerButes
track cin CinematicButes
track over CinematicShotButes m_fCameraBalance 0.0 m_fTargetBalance 1.0 m_fYaw 0.0 m_fExtraDistance 2.0 m_fFov 50.0
track conv CinematicShotGroupButes m_sShots[0] "Over"
bank GlobalsBank {
  playable Globals play player cin {
    bank Cinematic {
      playable Shots {
        leaf Over play over
      }
      playable ShotGroups {
        leaf Conv play conv
      }
    }
  }
}
)";

constexpr int kShotWallModel = 9722;

// The tracks are handed only context_, whose ped is the first talker and whose ped's target is the
// second; the tests then read the outcome from camera_ and from the global camera manager.
class ConversationShots : public CameraWorld {
protected:
    const char* GlobalsText() const override { return kShotGlobals; }
    void SetUp() override {
        CameraWorld::SetUp();
        talker0_ = NewPed({0.0f, 0.0f, 1.0f});
        talker1_ = NewPed({0.0f, 4.0f, 1.0f});
        talker0_->m_PedTarget.SetTarget(talker1_);
        context_.m_Ped = talker0_;
        g_CameraManager.m_CurrentCameraType = CAMERA_FOLLOW;
        // Starting from no pending change lets a test tell a requested switch, even one to the
        // follow camera, from none at all.
        g_CameraManager.m_DesiredChange.m_Type = CAMERA_NONE;
        // This only registers the model; a test has to place it. Placed at (0, -2, 1) it spans y
        // -3 to -1 and z -1 to 5, enclosing the shot's camera but not the talker at y = 0.
        AddModel(kShotWallModel, MODELINFO_SIMPLE,
                 query_fixture::BoxModel({-1.5f, -1.0f, -2.0f}, {1.5f, 1.0f, 4.0f}));
    }
    // The camera manager is global and outlives the fixture, so its camera type and pending change
    // are put back for the next test.
    void TearDown() override {
        g_CameraManager.m_CurrentCameraType = CAMERA_FOLLOW;
        g_CameraManager.m_DesiredChange.m_Type = CAMERA_NONE;
        context_.m_Ped = nullptr;
        CameraWorld::TearDown();
    }
    // A null name leaves m_Shot as Reset set it, which gives the unnamed case; the group is filled
    // in either way.
    DialogShotTrack Shot(const char* name) {
        DialogShotTrack track;
        track.Reset();
        if (name != nullptr) track.m_Shot = ActionTreeString(name);
        track.m_Group = ActionTreeString("Conv");
        return track;
    }

    ConvCamCtrl camera_;
    ActionContext context_;
    CPed* talker0_ = nullptr;
    CPed* talker1_ = nullptr;
};

TEST_F(ConversationShots, NamedShotFramesThePedAndItsTarget) {
    EXPECT_EQ(CinematicTrack::GetShot(nullptr), nullptr);
    EXPECT_EQ(CinematicTrack::GetShot("Nowhere"), nullptr);
    ASSERT_NE(CinematicTrack::GetShot("Over"), nullptr);

    DialogShotTrack track = Shot("Over");
    track.m_bLock = 1;
    EXPECT_TRUE(track.Begin(&context_));
    EXPECT_FALSE(track.Update(0.02f)) << "done on its first update";
    EXPECT_EQ(camera_.GetEntity(0), talker0_);
    EXPECT_EQ(camera_.GetEntity(1), talker1_);
    EXPECT_EQ(camera_.GetCurrentShot(), CinematicTrack::GetShot("Over"));
    EXPECT_EQ(g_CameraManager.m_DesiredChange.m_Type, CAMERA_CONVERSATION);
    EXPECT_FALSE(g_CameraManager.m_bEnabled) << "a locked shot locks the camera";
    // TearDown does not restore this flag, so the test unlocks the global camera itself.
    g_CameraManager.m_bEnabled = true;
}

// SetUp leaves the follow camera current, so neither condition for taking a shot holds. Unlike a
// refused named shot, this one requests no camera change.
TEST_F(ConversationShots, UnnamedShotAwayFromTheConversationCameraChangesNothing) {
    DialogShotTrack track = Shot(nullptr);
    EXPECT_FALSE(track.Begin(&context_));
    EXPECT_EQ(camera_.GetEntity(0), nullptr);
    EXPECT_EQ(g_CameraManager.m_DesiredChange.m_Type, CAMERA_NONE);
}

TEST_F(ConversationShots, RefusedShotHandsTheViewToTheFollowCamera) {
    // A wall over the only shot's camera: the group has nothing clear.
    Place<CBuilding>(kShotWallModel, CVector(0.0f, -2.0f, 1.0f));
    DialogShotTrack track = Shot("Over");
    // Asking for the lock gives the last check its meaning: a refused shot must not leave the
    // camera disabled.
    track.m_bLock = 1;
    EXPECT_FALSE(track.Begin(&context_));
    EXPECT_EQ(g_CameraManager.m_DesiredChange.m_Type, CAMERA_FOLLOW);
    EXPECT_TRUE(g_CameraManager.m_bEnabled) << "the lock is let go";
}

TEST_F(ConversationShots, CinematicSwitchesAndFramesTwoParticipants) {
    g_ConversationSystem.SetMovePeds(false);
    // The participants are given in the reverse of the context's ped and its target, so the entity
    // order below shows that the cinematic takes them from the conversation.
    g_ConversationSystem.Start(talker1_, talker0_, "Act/dialog.act", "/Global/None");
    ASSERT_TRUE(g_ConversationSystem.IsActive());
    CinematicTrack track;
    track.Reset();
    track.m_bToConversationCamera = 1;
    track.m_bBars = 1;
    track.m_Shot = ActionTreeString("Over");
    track.m_Group = ActionTreeString("Conv");
    EXPECT_TRUE(track.Begin(&context_));
    EXPECT_TRUE(g_CameraManager.m_bBorderMode);
    EXPECT_EQ(g_CameraManager.m_DesiredChange.m_Type, CAMERA_CONVERSATION);
    EXPECT_EQ(camera_.GetEntity(0), talker1_) << "participant 0 first";
    EXPECT_EQ(camera_.GetEntity(1), talker0_);
    // The track gets no further call after Begin, so it is ending the conversation that clears the
    // border mode.
    g_ConversationSystem.End();
    EXPECT_FALSE(g_CameraManager.m_bBorderMode) << "the bars go with the conversation";
}

}  // namespace
