// The shop's camera: the turn to a new item, its easing and its ends.
#include <gtest/gtest.h>

#include <cmath>

#include "game/camera/CameraHooks.h"
#include "game/camera/controllers/CameraFixture.h"
#include "game/camera/controllers/StoreCameraController.h"
#include "game/core/ModelIndices.h"
#include "game/tuning/CameraButes.h"
#include "game/world/Building.h"

namespace {

// The entities a test shop has on show, by handle.
CEntity* g_storeShelf[4] = {};

CEntity* StoreShelfEntity(unsigned int handle, int) { return handle < 4 ? g_storeShelf[handle] : nullptr; }

class StoreCamera : public camera_fixture::CameraWorld {
protected:
    void SetUp() override {
        CameraWorld::SetUp();
        hooks_.scriptEntity = &StoreShelfEntity;
        SetCameraHooks(&hooks_);
        butes_.Reset();
        StoreCamButes::s_pStoreCamButes = &butes_;
        scooterWas_ = MI_SCOOTER;
        MI_SCOOTER = 77;
        for (int i = 0; i < 2; ++i) {
            items_[i] = new CBuilding();
            g_storeShelf[i] = items_[i];
        }
        items_[0]->SetPosition(CVector(10.0f, 0.0f, 1.0f));
        items_[1]->SetPosition(CVector(0.0f, 10.0f, 1.0f));
    }
    void TearDown() override {
        for (CEntity*& slot : g_storeShelf) slot = nullptr;
        for (CBuilding* item : items_) delete item;
        MI_SCOOTER = scooterWas_;
        StoreCamButes::s_pStoreCamButes = nullptr;
        SetCameraHooks(nullptr);
        CameraWorld::TearDown();
    }
    // A camera at the origin that has settled on item 0.
    void Settle() {
        CVector origin(0.0f, 0.0f, 1.0f);
        cam_.SetCameraPos(origin);
        cam_.SetLookAtObject(0, 0, true);
        ASSERT_EQ(cam_.m_vecLookAt, CVector(10.0f, 0.0f, 1.0f));
    }
    // No acceleration: every frame moves the turn on by step.
    void ConstantSpeed(float step) {
        butes_.m_bAccelerate = 0;
        butes_.m_fInitialSpeed = step;
        butes_.m_fMaxSpeed = 1.0f;
    }

    CameraHooks hooks_;
    StoreCamButes butes_;
    StoreCameraController cam_;
    CBuilding* items_[2] = {};
    int32_t scooterWas_ = -1;
};

TEST_F(StoreCamera, EasingShapesTheTurn) {
    struct Case {
        int easeType;
        float exponent;
        float eased;  // at progress 0.5
    };
    const Case cases[] = {
        {0, 1.0f, 0.5f}, {1, 1.0f, 0.75f}, {2, 1.0f, std::sin(3.14159265f / 4.0f)}, {3, 3.0f, 0.125f},
        {9, 1.0f, 0.0f},  // an unknown type leaves the eased progress where it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.easeType);
        ConstantSpeed(0.5f);
        butes_.m_nEaseType = c.easeType;
        butes_.m_fEaseExponent = c.exponent;
        Settle();
        cam_.SetLookAtObject(1, 0, false);
        cam_.Update();
        EXPECT_FLOAT_EQ(cam_.m_fProgress, 0.5f);
        EXPECT_NEAR(cam_.m_fEasedProgress, c.eased, 1e-6f);
        // From item 0 towards item 1 by the eased amount.
        const CVector expected = CVector(10.0f, 0.0f, 1.0f) + CVector(-10.0f, 10.0f, 0.0f) * c.eased;
        EXPECT_NEAR((cam_.m_vecLookAt - expected).Magnitude(), 0.0f, 1e-4f);
    }
}

TEST_F(StoreCamera, TurnEndsOnTheGoalAndComesToRest) {
    ConstantSpeed(0.4f);
    Settle();
    cam_.SetLookAtObject(1, 0, false);
    cam_.Update();  // 0.4
    cam_.Update();  // 0.8
    EXPECT_NE(cam_.m_vecLookAt, cam_.m_vecGoal);
    cam_.Update();  // 1.2: past the end, exactly on the goal
    EXPECT_EQ(cam_.m_vecLookAt, CVector(0.0f, 10.0f, 1.0f));
    EXPECT_GT(cam_.m_fProgress, 1.0f);
    cam_.Update();
    EXPECT_EQ(cam_.m_fSpeed, 0.0f);
    EXPECT_EQ(cam_.m_fProgress, 0.0f);
    EXPECT_EQ(cam_.m_fEasedProgress, 0.0f);

    // Approach fraction 0: the eye stays on the camera position, looking
    // at the goal; the render frame's rows are right, up, at.
    const CMatrix& frame = g_CameraManager.FrameMatrix();
    EXPECT_EQ(frame.pos, CVector(0.0f, 0.0f, 1.0f));
    EXPECT_NEAR((frame.up - CVector(0.0f, 1.0f, 0.0f)).Magnitude(), 0.0f, 1e-5f);
    EXPECT_NEAR((frame.forward - CVector(0.0f, 0.0f, 1.0f)).Magnitude(), 0.0f, 1e-5f);
    // Half way: the eye halfway to the look-at point.
    cam_.m_fApproachFraction = 0.5f;
    cam_.Update();
    EXPECT_NEAR((g_CameraManager.FrameMatrix().pos - CVector(0.0f, 5.0f, 1.0f)).Magnitude(), 0.0f, 1e-5f);
}

TEST_F(StoreCamera, NewItemKeepsARunningSpeedOnly) {
    butes_.m_fInitialSpeed = 0.01f;
    butes_.m_fAcceleration = 0.02f;
    Settle();
    cam_.SetLookAtObject(1, 0, false);
    EXPECT_FLOAT_EQ(cam_.m_fSpeed, 0.01f);
    cam_.Update();
    cam_.Update();
    EXPECT_FLOAT_EQ(cam_.m_fSpeed, 0.05f);
    // Mid-turn: the speed carries on, the progress starts again.
    cam_.SetLookAtObject(0, 0, false);
    EXPECT_FLOAT_EQ(cam_.m_fSpeed, 0.05f);
    EXPECT_EQ(cam_.m_fProgress, 0.0f);
    EXPECT_EQ(cam_.m_vecStart, cam_.m_vecLookAt);
    // The cap holds.
    for (int i = 0; i < 10; ++i) cam_.Update();
    EXPECT_LE(cam_.m_fSpeed, 0.08f);
    // Keep speed off: a new turn always starts at the initial speed.
    butes_.m_bKeepSpeed = 0;
    cam_.m_fSpeed = 0.06f;
    cam_.SetLookAtObject(1, 0, false);
    EXPECT_FLOAT_EQ(cam_.m_fSpeed, 0.01f);
}

TEST_F(StoreCamera, GoalIsTheItemRaisedForScootersAndTurnedByTheShop) {
    CVector origin(0.0f, 0.0f, 1.0f);
    cam_.SetCameraPos(origin);
    items_[1]->m_nModelIndex = static_cast<int16_t>(MI_SCOOTER);
    cam_.SetLookAtObject(1, 0, true);
    EXPECT_EQ(cam_.m_vecLookAt, CVector(0.0f, 10.0f, 1.5f));

    // A quarter turn counter-clockwise about the camera's vertical.
    cam_.m_fLookRotation = 3.14159265f / 2.0f;
    cam_.SetLookAtObject(0, 0, true);
    EXPECT_NEAR((cam_.m_vecLookAt - CVector(0.0f, 10.0f, 1.0f)).Magnitude(), 0.0f, 1e-4f);

    // A ped is looked at by its head.
    CPed* ped = NewPed(CVector(-4.0f, 3.0f, 0.0f));
    g_storeShelf[2] = ped;
    cam_.m_fLookRotation = 0.0f;
    cam_.SetLookAtObject(2, 2, true);
    EXPECT_EQ(cam_.m_vecLookAt, ped->m_PedSense.GetHeadPosition());

    // A handle that names nothing turns back to the goal held already.
    cam_.SetLookAtObject(3, 0, true);
    EXPECT_EQ(cam_.m_vecLookAt, ped->m_PedSense.GetHeadPosition());
    EXPECT_EQ(cam_.m_nLookAtHandle, 3u);
}

TEST_F(StoreCamera, OneGlobalInstance) {
    EXPECT_EQ(g_StoreCameraController, &cam_);
    {
        StoreCameraController other;
        EXPECT_EQ(g_StoreCameraController, &other);
    }
    EXPECT_EQ(g_StoreCameraController, nullptr);
    cam_.Reset();
    EXPECT_EQ(cam_.m_nLookAtHandle, 0xFFFFFFFFu);
    EXPECT_EQ(cam_.m_nLookAtType, -1);
    EXPECT_TRUE(cam_.m_bSnap);
}

}  // namespace
