// The cutscene camera: key lists played against the cutscene clock (cuts,
// Hermite and linear moves, eases, fades, the end), the animated camera
// object, and loading through the camera service.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/BufferedStream.h"
#include "game/anim/AnimRenObj.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraServiceImpl.h"
#include "game/camera/controllers/CutsceneCameraController.h"
#include "support/StandIns.h"
#include "writers/formats/CameraKeyFrameWriter.h"

namespace {

uint32_t g_clockMs = 0;
const char* g_playing = nullptr;

Cut3dKeyFrame Key3(float time, CVector value) {
    Cut3dKeyFrame key;
    key.time = time;
    key.value = value;
    return key;
}

class CutsceneCamera : public ::testing::Test {
protected:
    void SetUp() override {
        g_clockMs = 0;
        g_playing = nullptr;
        static const CutsceneCameraClock clock{[] { return g_clockMs; }, [] { return g_playing; }};
        CutsceneCameraController::SetClock(&clock);
        g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget = CameraManager::FADE_CLEAR;
        g_CameraManager.m_fFadeAlpha = 0.0f;
        g_CameraManager.m_bOverrideFOV = false;
        g_CameraManager.m_fFOV = 60.0f;
    }
    void TearDown() override {
        CutsceneCameraController::SetClock(nullptr);
        g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget = CameraManager::FADE_CLEAR;
        g_CameraManager.m_fFadeAlpha = 0.0f;
        g_CameraManager.m_fFOV = 60.0f;
    }

    // Loads the keys through their file form, then switches the camera in.
    void Load(const formats::CameraKeyFrameSet& keys) {
        const std::string text = formats::WriteCameraKeyFrames(keys);
        ASSERT_TRUE(m_camera.ParseSplineFloats(text.data(), text.size(), "Cuts/REEDBANK.DAT"));
        m_camera.Switch();
    }
    float At(float seconds) {
        g_clockMs = uint32_t(std::lround(seconds * 1000.0f));
        m_camera.Update();
        return g_CameraManager.FrameMatrix().pos.x;
    }

    CutsceneCameraController m_camera;
};

}  // namespace

TEST_F(CutsceneCamera, ShortGapsAreCutsLongerOnesMove) {
    struct Case {
        const char* cutscene;
        float gap;
        enum { Hold, Linear, Curve } way;
    };
    const Case cases[] = {
        {nullptr, 0.4f, Case::Hold},   {nullptr, 0.41f, Case::Curve},  {"REEDBANK", 0.05f, Case::Hold},
        {"1-01", 0.05f, Case::Linear}, {"1-01", 0.01f, Case::Hold},    {"1-01", 0.08f, Case::Curve},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gap) + (c.cutscene ? c.cutscene : " no cutscene"));
        formats::CameraKeyFrameSet keys;
        Cut3dKeyFrame a = Key3(0.0f, CVector(0.0f, 0.0f, 2.0f));
        Cut3dKeyFrame b = Key3(c.gap, CVector(10.0f, 0.0f, 2.0f));
        // Tangents used as stored, unscaled by the gap.
        a.outTangent = CVector(30.0f, 0.0f, 0.0f);
        b.inTangent = CVector(30.0f, 0.0f, 0.0f);
        keys.position.PushBack(a);
        keys.position.PushBack(b);
        keys.target.PushBack(Key3(0.0f, CVector(0.0f, 100.0f, 2.0f)));
        Load(keys);
        g_playing = c.cutscene;
        EXPECT_EQ(At(0.0f), 0.0f);
        switch (c.way) {
            case Case::Hold: EXPECT_EQ(At(c.gap * 0.75f), 0.0f); break;
            case Case::Linear: EXPECT_NEAR(At(c.gap * 0.5f), 5.0f, 0.01f); break;
            // A quarter of the way: h01 0.15625, h10 0.140625, h11 -0.046875.
            case Case::Curve: EXPECT_NEAR(At(c.gap * 0.25f), 4.375f, 0.06f); break;
        }
        EXPECT_FALSE(m_camera.HasCutsceneFinished());
        EXPECT_NEAR(At(c.gap), 10.0f, 1e-4f);
        EXPECT_TRUE(m_camera.HasCutsceneFinished());
    }
}

TEST_F(CutsceneCamera, EaseShapesTheTiming) {
    struct Case {
        float u, a, b, want;
    };
    const Case cases[] = {
        {0.3f, 0.0f, 0.0f, 0.3f},                    // no ease: plain timing
        {0.5f, 0.25f, 0.25f, 0.5f},                  // symmetric: the middle stays
        {0.1f, 0.5f, 0.0f, 0.1f * 0.1f / 1.5f / 0.5f},  // accelerating
        {0.0f, 0.8f, 0.8f, 0.0f},                    // over 1: scaled to sum 1
        {1.0f, 0.8f, 0.8f, 1.0f},
        {0.25f, 0.8f, 0.8f, 0.25f * 0.25f / 0.5f},   // a = b = 0.5, k = 1
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CutsceneCameraController::Ease(c.u, c.a, c.b), c.want, 1e-5f) << c.u << " " << c.a << " " << c.b;
}

TEST_F(CutsceneCamera, FieldOfViewRollAndTheEnd) {
    formats::CameraKeyFrameSet keys;
    keys.position.PushBack(Key3(0.0f, CVector(0.0f, 0.0f, 0.0f)));
    keys.position.PushBack(Key3(2.0f, CVector(0.0f, 0.0f, 0.0f)));
    keys.target.PushBack(Key3(0.0f, CVector(0.0f, 50.0f, 0.0f)));
    keys.roll.PushBack({0.0f, 90.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    Load(keys);
    // No field-of-view keys: the camera's own (50) stays.
    At(0.5f);
    EXPECT_EQ(g_CameraManager.m_fFOV, 50.0f);
    // A roll of 90 degrees tips the up axis over to -x.
    const CMatrix& frame = g_CameraManager.FrameMatrix();
    EXPECT_NEAR(frame.up.y, 1.0f, 1e-5f);  // the at row looks at the target
    EXPECT_NEAR(frame.forward.x, -1.0f, 1e-5f);
    EXPECT_FALSE(m_camera.HasCutsceneFinished());
    At(1.999f);
    EXPECT_FALSE(m_camera.HasCutsceneFinished());
    At(2.0f);
    EXPECT_TRUE(m_camera.HasCutsceneFinished());
    // Finished holds until the next reset.
    At(0.0f);
    EXPECT_TRUE(m_camera.HasCutsceneFinished());

    keys.roll.Clear();
    keys.fov.PushBack({0.0f, 35.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    Load(keys);
    At(0.1f);
    EXPECT_EQ(g_CameraManager.m_fFOV, 35.0f);
    EXPECT_NEAR(g_CameraManager.FrameMatrix().forward.z, 1.0f, 1e-5f);
}

TEST_F(CutsceneCamera, EachFadeKeyFiresOnceWhenItsTimeComes) {
    formats::CameraKeyFrameSet keys;
    // One position key only would end the move at once.
    keys.position.PushBack(Key3(0.0f, CVector(0.0f, 0.0f, 0.0f)));
    keys.position.PushBack(Key3(5.0f, CVector(0.0f, 0.0f, 0.0f)));
    keys.target.PushBack(Key3(0.0f, CVector(0.0f, 10.0f, 0.0f)));
    keys.fade.PushBack({1.0f, 0.0f, 2.0f});
    Load(keys);
    At(0.0f);
    At(0.99f);
    EXPECT_EQ(g_CameraManager.m_FadeTarget, CameraManager::FADE_CLEAR);
    At(1.0f);
    EXPECT_EQ(g_CameraManager.m_FadeTarget, CameraManager::FADE_COVERED);
    g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget = CameraManager::FADE_CLEAR;
    At(1.5f);
    EXPECT_EQ(g_CameraManager.m_FadeTarget, CameraManager::FADE_CLEAR);

    // A cutscene loaded after it with no fades leaves none behind.
    keys.fade.Clear();
    Load(keys);
    At(1.5f);
    EXPECT_EQ(g_CameraManager.m_FadeTarget, CameraManager::FADE_CLEAR);
}

TEST_F(CutsceneCamera, AnimatedCameraObjectDrivesTheView) {
    CMatrix joints[3];
    joints[1].pos = CVector(5.0f, 40.0f, 3.0f);  // where it looks
    joints[2].pos = CVector(5.0f, 10.0f, 3.0f);  // where it stands
    AM_RenObj object;
    standins::SetJoints(object, joints, 3);
    CutsceneCameraController::AnimProcControlCB(&object, &m_camera);
    const CMatrix& frame = g_CameraManager.FrameMatrix();
    EXPECT_EQ(frame.pos, joints[2].pos);
    EXPECT_NEAR(frame.up.y, 1.0f, 1e-5f);

    // The camera service installs the callback with the controller as its
    // data; the switch keeps the object, a reset drops it.
    ASSERT_EQ(g_CutsceneCameraController, &m_camera);
    TheCameraService().SetCutsceneCameraObject(&object);
    EXPECT_EQ(object.m_pPostAnimCallback, &CutsceneCameraController::AnimProcControlCB);
    EXPECT_EQ(object.m_pUserData, &m_camera);
    m_camera.Switch();
    EXPECT_EQ(m_camera.GetAnimatedCamera(), &object);
    // Played, it overrides the key lists: the clock scrubs the object and
    // its joints place the camera.
    formats::CameraKeyFrameSet keys;
    keys.position.PushBack(Key3(0.0f, CVector(-9.0f, -9.0f, -9.0f)));
    keys.position.PushBack(Key3(4.0f, CVector(-9.0f, -9.0f, -9.0f)));
    Load(keys);
    m_camera.SetAnimatedCamera(&object);
    At(1.0f);
    EXPECT_EQ(g_CameraManager.FrameMatrix().pos, joints[2].pos);
    EXPECT_EQ(m_camera.GetTarget(), joints[1].pos);
    m_camera.Reset();
    EXPECT_EQ(m_camera.GetAnimatedCamera(), nullptr);
}

TEST_F(CutsceneCamera, UnreadableKeysLeaveTheCutsceneWithoutItsCamera) {
    formats::CameraKeyFrameSet keys;
    keys.position.PushBack(Key3(0.0f, CVector(1.0f, 2.0f, 3.0f)));
    keys.target.PushBack(Key3(0.0f, CVector(1.0f, 9.0f, 3.0f)));
    Load(keys);
    ASSERT_EQ(m_camera.GetKeys().position.GetSize(), 1u);

    const std::string broken = "0,\n;\n0,\n;\n1,\n0,1,2,3,0,0,0,0,0,0,0,\n;\n";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(TheCameraService().LoadCutsceneCameraPath(broken.data(), broken.size(), "REEDBANK.DAT"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("REEDBANK.DAT"), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    EXPECT_TRUE(m_camera.GetKeys().position.IsEmpty());
    EXPECT_TRUE(m_camera.GetKeys().fov.IsEmpty());

    const std::string text = formats::WriteCameraKeyFrames(keys);
    EXPECT_TRUE(TheCameraService().LoadCutsceneCameraPath(text.data(), text.size(), "REEDBANK.DAT"));
    EXPECT_EQ(m_camera.GetKeys().position.GetSize(), 1u);
    TheCameraService().UnloadCutsceneCamera();
    EXPECT_TRUE(m_camera.GetKeys().position.IsEmpty());

    // A stream reads the same, a byte at a time, and refuses the same.
    MemoryBufferedStream good(text.data(), int32_t(text.size()));
    EXPECT_TRUE(m_camera.ParseSplineFloats(&good));
    EXPECT_EQ(m_camera.GetKeys().position.GetSize(), 1u);
    const std::string longLine = "0,\n;\n" + std::string(300, '4') + "\n";
    MemoryBufferedStream bad(longLine.data(), int32_t(longLine.size()));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(m_camera.ParseSplineFloats(&bad));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("longer than 191"), std::string::npos);
    EXPECT_TRUE(m_camera.GetKeys().position.IsEmpty());
}

TEST_F(CutsceneCamera, WideScreenBordersSlideInFromWhereAsked) {
    TheCameraService().SetWideScreenBorders(true, 0.0f);
    EXPECT_TRUE(g_CameraManager.m_bBorderMode);
    EXPECT_EQ(g_CameraManager.m_fBorderProgress, 0.0f);
    TheCameraService().SetWideScreenBorders(false, 0.5f);
    EXPECT_FALSE(g_CameraManager.m_bBorderMode);
    EXPECT_EQ(g_CameraManager.m_fBorderProgress, 0.5f);
}

TEST_F(CutsceneCamera, FadesKeepToTheCameraCuts) {
    // On the frame the position reaches a new key, fades are matched against
    // that key's time rather than the clock's.
    formats::CameraKeyFrameSet keys;
    keys.position.PushBack(Key3(0.0f, CVector(0.0f, 0.0f, 0.0f)));
    keys.position.PushBack(Key3(2.0f, CVector(0.0f, 0.0f, 0.0f)));
    keys.position.PushBack(Key3(6.0f, CVector(0.0f, 0.0f, 0.0f)));
    keys.target.PushBack(Key3(0.0f, CVector(0.0f, 10.0f, 0.0f)));
    keys.fade.PushBack({2.2f, 0.0f, 2.0f});
    Load(keys);
    At(0.0f);
    At(1.5f);
    At(2.5f);
    EXPECT_EQ(g_CameraManager.m_FadeTarget, CameraManager::FADE_CLEAR);
    At(2.6f);
    EXPECT_EQ(g_CameraManager.m_FadeTarget, CameraManager::FADE_COVERED);
}
