// The ride camera: the socket it rides on, its filter and the rumble script.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/Hash.h"
#include "base/Quaternion.h"
#include "base/Timer.h"
#include "engine/render/scenegraph/Camera.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/camera/controllers/CameraFixture.h"
#include "game/camera/controllers/CoasterCameraController.h"
#include "game/core/ModelIndices.h"
#include "game/tuning/CameraButes.h"
#include "game/weapons/Coaster.h"
#include "game/world/Building.h"

namespace {

struct RumbleCall {
    short ms;
    int strength;
    bool flag;
};
std::vector<RumbleCall> g_coasterRumbles;

void RecordCoasterRumble(int pad, short ms, unsigned char strength, bool flag) {
    EXPECT_EQ(pad, 0);
    g_coasterRumbles.push_back({ms, strength, flag});
}

// A ride: a building whose model has one "Camera" socket, placed in the
// world by its offset.
struct TestRide {
    AM_SocketOffSet socket;
    AM_Model model;
    AM_RenObj instance;
    CBuilding* entity = new CBuilding();

    explicit TestRide(const CVector& at) {
        socket.m_hash = HashUCstring("Camera");
        socket.m_offset = at;
        model.m_pSockets = &socket;
        model.m_numSockets = 1;
        instance.m_pModel = &model;
        entity->m_pAnimInstance = &instance;
    }
    ~TestRide() {
        entity->m_pAnimInstance = nullptr;
        delete entity;
    }
    CMatrix Socket() const {
        CMatrix m;
        EXPECT_TRUE(G_GetSocketMat(entity, socket.m_hash, &m, false));
        return m;
    }
};

class CoasterCamera : public camera_fixture::CameraWorld {
protected:
    void SetUp() override {
        CameraWorld::SetUp();
        butes_.Reset();
        CoasterCamButes::s_pCoasterCamButes = &butes_;
        CoasterCameraController::SetRumble(&RecordCoasterRumble);
        g_coasterRumbles.clear();
        coasterWas_ = MI_COASTER;
        MI_COASTER = 91;
        NewPlayer(CVector(0.0f, 0.0f, 0.0f));
    }
    void TearDown() override {
        for (CEntity*& ride : Coaster::g_Rides) ride = nullptr;
        MI_COASTER = coasterWas_;
        CoasterCameraController::SetRumble(nullptr);
        CoasterCamButes::s_pCoasterCamButes = nullptr;
        CTimer::ms_fTimeStep = 1.0f;
        CameraWorld::TearDown();
    }
    // One frame of the given ride time in seconds; the rumbles it started.
    std::vector<RumbleCall> Frame(float seconds) {
        g_coasterRumbles.clear();
        CTimer::ms_fTimeStep = seconds * 50.0f;
        cam_.Update();
        return g_coasterRumbles;
    }

    CoasterCamButes butes_;
    CoasterCameraController cam_;
    int32_t coasterWas_ = -1;
};

TEST_F(CoasterCamera, NearestRideWithASocketIsRidden) {
    TestRide far(CVector(30.0f, 0.0f, 0.0f));
    TestRide near(CVector(0.0f, 5.0f, 0.0f));
    TestRide tie(CVector(5.0f, 0.0f, 0.0f));
    TestRide bare(CVector(1.0f, 0.0f, 0.0f));
    bare.model.m_numSockets = 0;
    Coaster::g_Rides[0] = far.entity;
    Coaster::g_Rides[1] = bare.entity;
    Coaster::g_Rides[2] = near.entity;
    near.entity->SetFlag(EF_OFF_SCREEN, true);
    cam_.Reset();
    EXPECT_EQ(cam_.GetRide(), near.entity);
    EXPECT_FALSE(near.entity->GetFlag(EF_OFF_SCREEN));
    EXPECT_EQ(cam_.GetFilteredPosition(), CVector(0.0f, 5.0f, 0.0f));

    // Equal distances: the earlier slot.
    Coaster::g_Rides[1] = tie.entity;
    cam_.Reset();
    EXPECT_EQ(cam_.GetRide(), tie.entity);

    // No ride at all: the ride held stays, and a frame without its socket
    // leaves the view alone.
    for (CEntity*& ride : Coaster::g_Rides) ride = nullptr;
    cam_.Reset();
    EXPECT_EQ(cam_.GetRide(), tie.entity);
    tie.model.m_numSockets = 0;
    const CVector before = g_CameraManager.FrameMatrix().pos;
    EXPECT_TRUE(Frame(0.02f).empty());
    EXPECT_EQ(g_CameraManager.FrameMatrix().pos, before);
    EXPECT_EQ(cam_.GetRideTime(), 0.0f);
}

TEST_F(CoasterCamera, CloseNearPlaneOnlyWhileTheRideIsCurrent) {
    CCamera* camera = CCamera::Create(64, 48, false);
    ASSERT_NE(camera, nullptr);
    camera->m_fNearClip = 0.9f;
    g_CameraManager.SetQvlCamera(camera);
    // Reset as the manager resets every slot: another camera runs.
    cam_.Reset();
    EXPECT_FLOAT_EQ(camera->m_fNearClip, 0.9f);
    g_CameraManager.m_CurrentCameraType = CAMERA_COASTER;
    cam_.Reset();
    EXPECT_FLOAT_EQ(camera->m_fNearClip, 0.05f);
    EXPECT_FLOAT_EQ(g_CameraManager.m_fNearClip, 0.05f);
    g_CameraManager.m_CurrentCameraType = CAMERA_FOLLOW;
    g_CameraManager.SetQvlCamera(nullptr);
    g_CameraManager.m_fNearClip = 0.9f;
    CCamera::Destroy(camera);
}

TEST_F(CoasterCamera, SocketForwardRowIsTheLookDirection) {
    TestRide ride(CVector(2.0f, 3.0f, 4.0f));
    // Yawed a little and pitched up: none of its rows lies along an axis.
    const float n = std::sqrt(0.2f * 0.2f + 0.1f * 0.1f + 0.3f * 0.3f + 0.92f * 0.92f);
    ride.socket.m_rotation = CQuaternion(0.2f / n, 0.1f / n, 0.3f / n, 0.92f / n);
    Coaster::g_Rides[0] = ride.entity;
    CVector look = ride.Socket().forward;
    look.Normalize();

    struct Case {
        int smoothing;
        const char* name;
    };
    for (const Case& c : {Case{1, "filtered"}, Case{0, "direct"}}) {
        SCOPED_TRACE(c.name);
        butes_.m_bSmoothing = c.smoothing;
        cam_.Reset();
        // Reset's angles already match the socket, so the filter holds them.
        const CVector resetLook(std::cos(cam_.GetPitch()) * std::sin(cam_.GetYaw()),
                                -std::cos(cam_.GetPitch()) * std::cos(cam_.GetYaw()), std::sin(cam_.GetPitch()));
        EXPECT_NEAR((resetLook - look).Magnitude(), 0.0f, 1e-4f);
        Frame(0.02f);
        CVector at = g_CameraManager.FrameMatrix().up;
        at.Normalize();
        EXPECT_NEAR((at - look).Magnitude(), 0.0f, 1e-4f);
    }
}

TEST_F(CoasterCamera, FilterLagsAndClampsTheSecondAxis) {
    TestRide ride(CVector(0.0f, 0.0f, 0.0f));
    Coaster::g_Rides[0] = ride.entity;
    cam_.Reset();
    // With an unturned socket the second axis of the frame is the world's up:
    // a jump of 10 there leaves the camera 0.3 x 0.8 below the socket.
    ride.socket.m_offset = CVector(0.0f, 0.0f, 10.0f);
    Frame(0.02f);
    EXPECT_NEAR(cam_.GetFilteredPosition().z, 10.0f - 0.24f, 1e-5f);
    EXPECT_NEAR(g_CameraManager.FrameMatrix().pos.z, 10.0f - 0.24f, 1e-5f);
    // Along the first axis (x) nothing is clamped: the camera is drawn
    // 0.8 x 0.4 of the way after the socket, then set 0.4 of that lag back.
    ride.socket.m_offset = CVector(10.0f, 0.0f, 10.0f);
    const float xBefore = cam_.GetFilteredPosition().x;
    Frame(0.02f);
    const float q = xBefore + 0.8f * 0.4f * (10.0f - xBefore);
    EXPECT_NEAR(cam_.GetFilteredPosition().x, 10.0f + 0.4f * (q - 10.0f), 1e-4f);
}

TEST_F(CoasterCamera, RumbleScriptFollowsTheRideTime) {
    TestRide ride(CVector(0.0f, 0.0f, 0.0f));
    ride.entity->m_nModelIndex = static_cast<int16_t>(MI_COASTER);
    Coaster::g_Rides[0] = ride.entity;
    butes_.m_nBigVibeCooldown = 0;  // no cooldown, so every frame also decides a rumble
    cam_.Reset();
    struct Step {
        float seconds;     // the frame's step
        short pulseMs;     // the scripted pulse of the frame, 0 for none
        int pulseStrength;
        bool big;          // the decision is the big rumble, else a random one
    };
    const Step steps[] = {
        {0.1f, 100, 220, false},   // phase 1, period 0: every frame
        {0.1f, 100, 220, false},
        {10.45f, 40, 255, false},  // 10.65: the burst
        {0.15f, 100, 255, false},  // 10.8: phase 2, every frame
        {10.0f, 100, 255, false},  // 20.8
        {0.2f, 0, 0, false},       // 21.0: past the phases, decisions only
    };
    float time = 0.0f;
    for (const Step& s : steps) {
        time += s.seconds;
        SCOPED_TRACE(time);
        const std::vector<RumbleCall> calls = Frame(s.seconds);
        const size_t pulses = s.pulseMs != 0 ? 1 : 0;
        ASSERT_EQ(calls.size(), pulses + 1);
        if (pulses != 0) {
            EXPECT_EQ(calls[0].ms, s.pulseMs);
            EXPECT_EQ(calls[0].strength, s.pulseStrength);
        }
        const RumbleCall& decision = calls.back();
        EXPECT_FALSE(decision.flag);
        if (s.big) {
            EXPECT_EQ(decision.ms, 100);
            EXPECT_EQ(decision.strength, 255);
        } else {
            // Standing still: the slow range.
            EXPECT_EQ(decision.ms, 500);
            EXPECT_GE(decision.strength, 30);
            EXPECT_LT(decision.strength, 70);
        }
    }
    // A big window's bounds are exclusive: at 23.4 exactly a random rumble,
    // just after it the big one.
    cam_.Reset();
    std::vector<RumbleCall> calls = Frame(23.4f);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].ms, 500);
    calls = Frame(0.1f);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].ms, 100);
    EXPECT_EQ(calls[0].strength, 255);

    // Any other ride is followed without a rumble.
    ride.entity->m_nModelIndex = static_cast<int16_t>(MI_COASTER + 1);
    EXPECT_TRUE(Frame(0.1f).empty());
}

TEST_F(CoasterCamera, PulsePeriodAndBigVibeCooldown) {
    TestRide ride(CVector(0.0f, 0.0f, 0.0f));
    ride.entity->m_nModelIndex = static_cast<int16_t>(MI_COASTER);
    Coaster::g_Rides[0] = ride.entity;
    butes_.m_nPhase1Period = 2;     // phase 1 every second frame
    butes_.m_fPhase1End = 100.0f;   // phase 1 runs through the big vibes
    butes_.m_bPhase1Flag = 1;       // with the flag set
    cam_.Reset();
    // Frames of 0.02 s: the first pulse on frame 3, then every other one.
    for (int frame = 1; frame <= 6; ++frame) {
        const std::vector<RumbleCall> calls = Frame(0.02f);
        const bool pulse = frame == 3 || frame == 5;
        ASSERT_EQ(calls.size(), pulse ? 2u : 1u) << frame;
        if (pulse) {
            EXPECT_TRUE(calls[0].flag);
        }
    }
    // Into the first big window: one big rumble, then three frames without
    // decisions while the pulses go on, then decisions again.
    butes_.m_nPhase1Period = 0;
    cam_.Reset();
    const std::vector<RumbleCall> big = Frame(23.5f);
    ASSERT_EQ(big.size(), 2u);
    EXPECT_EQ(big[0].strength, 220);
    EXPECT_EQ(big[1].ms, 100);
    EXPECT_EQ(big[1].strength, 255);
    EXPECT_EQ(cam_.GetCooldown(), 3);
    for (int frame = 0; frame < 3; ++frame) {
        const std::vector<RumbleCall> calls = Frame(0.02f);
        ASSERT_EQ(calls.size(), 1u) << frame;
        EXPECT_EQ(calls[0].strength, 220);
    }
    EXPECT_EQ(Frame(0.02f).size(), 2u);
}

TEST_F(CoasterCamera, RideSpeedPicksTheRumbleRange) {
    TestRide ride(CVector(0.0f, 0.0f, 0.0f));
    ride.entity->m_nModelIndex = static_cast<int16_t>(MI_COASTER);
    Coaster::g_Rides[0] = ride.entity;
    butes_.m_fPhase1End = butes_.m_fBurstEnd = butes_.m_fPhase2End = 0.0f;  // no phases
    butes_.m_nBigVibeCooldown = 0;
    cam_.Reset();
    struct Case {
        float perFrame;  // distance the socket moves each frame
        int lo, hi;
    };
    // Speed = 30 x the distance over the window / the window's frames.
    const Case cases[] = {{1.0f, 85, 150}, {0.5f, 50, 105}, {0.1f, 30, 70}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.perFrame);
        std::vector<RumbleCall> last;
        for (int frame = 0; frame < 10; ++frame) {
            ride.socket.m_offset.x += c.perFrame;
            last = Frame(0.02f);
        }
        EXPECT_NEAR(cam_.GetRideSpeed(), 30.0f * c.perFrame, 1e-3f);
        ASSERT_EQ(last.size(), 1u);
        EXPECT_GE(last[0].strength, c.lo);
        EXPECT_LT(last[0].strength, c.hi);
    }
}

}  // namespace
