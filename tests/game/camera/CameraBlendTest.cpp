// The blend between two cameras, the camera offset, the rotation limit, the
// sine fade and the camera tree's conditions.
#include <gtest/gtest.h>

#include <cmath>

#include "base/General.h"
#include "base/Timer.h"
#include "game/actiontree/conditions/CameraConditions.h"
#include "game/actiontree/tracks/CameraZoomControlTrack.h"
#include "game/camera/CameraBlendInfo.h"
#include "game/camera/CameraManager.h"
#include "game/camera/FloatSineFade.h"
#include "game/world/World.h"

namespace {

constexpr float kBlendTestPi = 3.14159265f;

// A game-order camera matrix at p looking along yaw (heading of the forward
// row as CGeneral::GetYaw measures it) and pitch.
CMatrix Looking(const CVector& p, float yaw, float pitch) {
    // Borrows the shared g_CameraManager to build the matrix, so a call also moves the manager's
    // own camera. The rows are normalised on the copy m, which leaves the manager's matrix as
    // SetTransform made it.
    g_CameraManager.SetTransform(p, yaw, pitch);
    CMatrix m = g_CameraManager.GetGameCamMatrix();
    m.right.Normalize();
    m.up.Normalize();
    return m;
}

}  // namespace

class CameraBlend : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock moves just when a test adds to it, which makes each factor a plain fraction of
        // the blend time. The blend is a global, so it is cleared before and after each test to
        // keep it from running on into the next.
        CTimer::m_snTimeInMilliseconds = 100000;
        g_CamBlendInfo = CameraBlendInfo();
    }
    void TearDown() override { g_CamBlendInfo = CameraBlendInfo(); }
    // Fills the two ends that CalcBlend mixes: slot 0 is the camera being left, slot 1 the one
    // being entered. RestoreMatrix first turns the game-order matrix into the frame that Save is
    // given. That frame is a local used twice, so the tests rely on Save keeping its own copy.
    void Sides(const CMatrix& a, float fovA, const CMatrix& b, float fovB) {
        CMatrix frame;
        CameraBlendInfo::RestoreMatrix(a, &frame);
        g_CamBlendInfo.Save(0, frame, 0.0f, fovA);
        CameraBlendInfo::RestoreMatrix(b, &frame);
        g_CamBlendInfo.Save(1, frame, 0.0f, fovB);
    }
};

TEST_F(CameraBlend, StartStopAndTheFactorEachSideGets) {
    g_CamBlendInfo.Start(1, 8, 0);
    EXPECT_FALSE(g_CamBlendInfo.IsBlending()) << "no time: a cut";
    EXPECT_EQ(g_CamBlendInfo.GetFactorForCamera(4), 1.0f);
    g_CamBlendInfo.Start(1, 8, 1000);
    CTimer::m_snTimeInMilliseconds += 250;
    CMatrix out;
    float heading, fov;
    Sides(Looking(CVector(0, 0, 0), 0, 0), 60, Looking(CVector(0, 0, 0), 0, 0), 60);
    g_CamBlendInfo.CalcBlend(&out, &heading, &fov);
    EXPECT_FLOAT_EQ(g_CamBlendInfo.GetFactorForCamera(1), 0.75f);
    EXPECT_FLOAT_EQ(g_CamBlendInfo.GetFactorForCamera(8), 0.25f);
    EXPECT_EQ(g_CamBlendInfo.GetFactorForCamera(4), 0.0f) << "on neither side";
    g_CamBlendInfo.Stop();
    EXPECT_EQ(g_CamBlendInfo.GetFactorForCamera(4), 1.0f);
}

TEST_F(CameraBlend, AReversalContinuesFromWhereItWas) {
    g_CamBlendInfo.Start(1, 8, 1000);
    CTimer::m_snTimeInMilliseconds += 300;
    // Passing -1 keeps the running 1000 ms. Reversed, the factor counts down as 1 - elapsed /
    // 1000, so holding it at 0.3 needs 700 ms to count as elapsed, and m_Start moves to 700 ms
    // before now. After 150 ms more, 1 - 0.85 leaves 0.15.
    g_CamBlendInfo.Reverse(-1);
    EXPECT_EQ(g_CamBlendInfo.m_Start, int32_t(CTimer::m_snTimeInMilliseconds) - 700);
    EXPECT_NEAR(g_CamBlendInfo.CalcFactor(), 0.3f, 1e-6f);
    CTimer::m_snTimeInMilliseconds += 150;
    EXPECT_NEAR(g_CamBlendInfo.CalcFactor(), 0.15f, 1e-6f);
    CTimer::m_snTimeInMilliseconds += 150;
    EXPECT_NEAR(g_CamBlendInfo.CalcFactor(), 0.0f, 1e-6f);
    CMatrix out;
    float heading, fov;
    Sides(Looking(CVector(0, 0, 0), 0, 0), 50, Looking(CVector(10, 0, 0), 1, 0), 70);
    g_CamBlendInfo.CalcBlend(&out, &heading, &fov);
    EXPECT_FALSE(g_CamBlendInfo.IsBlending()) << "back at the side it came from";
    EXPECT_NEAR(out.pos.x, 0.0f, 1e-5f);
    EXPECT_NEAR(fov, 50.0f, 1e-4f);
    // Reversing an idle blend does nothing.
    g_CamBlendInfo.Reverse(500);
    EXPECT_FALSE(g_CamBlendInfo.IsBlending());
}

TEST_F(CameraBlend, TheLastFrameIsTheNewCameraAndYawTakesTheShortWay) {
    // The headings lie 20 degrees apart across the wrap at 180. Mixing the plain numbers would
    // pass through 0 and turn the camera 340 degrees the wrong way round.
    const float from = 170.0f * kBlendTestPi / 180.0f, to = -170.0f * kBlendTestPi / 180.0f;
    const CMatrix a = Looking(CVector(0, 0, 0), from, 0.2f);
    const CMatrix b = Looking(CVector(4, 8, 2), to, -0.3f);
    Sides(a, 40, b, 80);
    g_CamBlendInfo.Start(1, 9, 1000);
    CMatrix out;
    float heading, fov;
    CTimer::m_snTimeInMilliseconds += 500;
    g_CamBlendInfo.CalcBlend(&out, &heading, &fov);
    EXPECT_TRUE(g_CamBlendInfo.IsBlending());
    // AngleDiff is used because a heading of half a turn may be read back as either pi or -pi, and
    // a plain subtraction would then be off by a full turn.
    EXPECT_NEAR(std::fabs(CGeneral::AngleDiff(CGeneral::GetYaw(out.forward), kBlendTestPi)), 0.0f, 1e-3f)
        << "half way from 170 to -170 degrees is 180, not 0";
    EXPECT_NEAR(CGeneral::GetPitch(out.forward), -0.05f, 1e-3f);
    EXPECT_NEAR(fov, 60.0f, 1e-3f);
    EXPECT_NEAR(out.pos.x, 2.0f, 1e-4f);
    // Elapsed time now equals the duration. This CalcBlend call ends the blend but must still
    // write the entering camera to out, or the final frame would show a stale mix.
    CTimer::m_snTimeInMilliseconds += 500;
    g_CamBlendInfo.CalcBlend(&out, &heading, &fov);
    EXPECT_FALSE(g_CamBlendInfo.IsBlending());
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col) EXPECT_NEAR(out.At(row, col), b.At(row, col), 1e-4f) << row << "," << col;
    EXPECT_NEAR(fov, 80.0f, 1e-4f);
}

TEST(CameraOffset, AConstantOffsetDoesNotDriftAndIsLeftOnScreenWhenSwitchedOff) {
    g_CameraManager.SetTransform(CVector(0, 0, 0), CVector(0, 1, 0));
    g_CameraManager.m_CameraOffset.SetEnabled(true);
    g_CameraManager.m_CameraOffset.SetRotationOffset(CVector(0, 0, 0));
    g_CameraManager.m_CameraOffset.SetPositionOffset(CVector(1, 0, 0));
    CVector first;
    for (int frame = 0; frame < 3; ++frame) {
        // The order within a frame matters: PreUpdate takes the last offset out, the controllers
        // would run next, then Update puts it back in. Without the first step the offset would
        // pile up, to a distance of 3 by the third frame.
        g_CameraManager.m_CameraOffset.PreUpdate();
        EXPECT_EQ(g_CameraManager.GetPosition(), CVector(0, 0, 0)) << "the controllers see the plain camera";
        g_CameraManager.m_CameraOffset.Update();
        if (frame == 0) first = g_CameraManager.GetPosition();
        EXPECT_EQ(g_CameraManager.GetPosition(), first) << frame;
    }
    EXPECT_NEAR(first.Magnitude(), 1.0f, 1e-5f);
    g_CameraManager.m_CameraOffset.SetEnabled(false);
    g_CameraManager.m_CameraOffset.PreUpdate();
    EXPECT_EQ(g_CameraManager.GetPosition(), first) << "not restored until a controller writes the frame";
}

TEST(CameraRotationLimit, ClampsAroundTheReferenceAndReAimsEveryFrame) {
    CameraRotationLimit& limit = g_CameraManager.m_RotationLimit;
    limit.SetEntity(nullptr);
    // The first pair bounds pitch and the second yaw, the latter measured from the heading of the
    // last vector. So in the third case yaw ref - 1.0 comes back as ref - 0.5, and pitch -0.4 as
    // -0.1.
    limit.SetLimit(-0.1f, 0.1f, -0.5f, 0.5f, CVector(0, 1, 0));
    const float ref = CGeneral::GetYaw(CVector(0, 1, 0));
    struct Case {
        float yaw, pitch;
        float wantYaw, wantPitch;
        bool yawLimited, pitchLimited;
    } cases[] = {
        {ref + 0.2f, 0.05f, ref + 0.2f, 0.05f, false, false},
        {ref + 1.0f, 0.0f, ref + 0.5f, 0.0f, true, false},
        {ref - 1.0f, -0.4f, ref - 0.5f, -0.1f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        g_CameraManager.SetTransform(CVector(3, 4, 5), c.yaw, c.pitch);
        limit.Update();
        const CVector f = g_CameraManager.GetForward();
        EXPECT_NEAR(CGeneral::AngleDiff(CGeneral::GetYaw(f), c.wantYaw), 0.0f, 1e-4f);
        EXPECT_NEAR(CGeneral::GetPitch(f), c.wantPitch, 1e-4f);
        EXPECT_EQ(limit.m_bYawLimited, c.yawLimited);
        EXPECT_EQ(limit.m_bPitchLimited, c.pitchLimited);
        EXPECT_EQ(g_CameraManager.GetPosition(), CVector(3, 4, 5));
    }
    // The limit belongs to the shared manager; left on, it could go on clamping cameras in later
    // tests.
    limit.SetEnabled(false);
}

TEST(FloatSineFade, EasedLinearAndSetWhileFading) {
    CTimer::m_snTimeInMilliseconds = 5000;
    FloatSineFade eased, straight;
    eased.FadeTo(10.0f, 200, true);
    straight.FadeTo(10.0f, 200, false);
    CTimer::m_snTimeInMilliseconds += 50;
    eased.Update();
    straight.Update();
    EXPECT_NEAR(straight.Get(), 2.5f, 1e-5f);
    // A quarter of the way through, the sine's argument is pi * (0.25 - 0.5). That gives 5 * (1 -
    // 0.707), about 1.46, behind the straight fade's 2.5 because the eased one starts slowly.
    EXPECT_NEAR(eased.Get(), 10.0f * 0.5f * (1.0f + std::sin(kBlendTestPi * -0.25f)), 1e-4f);
    EXPECT_TRUE(eased.IsFadingIn());
    eased.Set(3.0f);
    EXPECT_TRUE(eased.IsFading()) << "the target stays 10";
    EXPECT_FALSE(eased.IsFadingIn()) << "no fade runs";
    FloatSineFade instant;
    // With no duration the first Update must land on 4 outright, as elapsed / duration would be 0
    // / 0.
    instant.FadeTo(4.0f, 0, true);
    instant.Update();
    EXPECT_EQ(instant.Get(), 4.0f);
    EXPECT_FALSE(instant.IsFading());
}

TEST(CameraConditions, ButtonStatesAndRestrictions) {
    ConditionButtonState c;
    // The value down is the button's state now and before its state one step earlier, so PRESSED
    // needs 1 after 0 and RELEASED needs 0 after 1.
    struct Case {
        int button, state;
        uint8_t down, before;
        bool locked;
        bool want;
    } cases[] = {
        {ConditionButtonState::SQUARE, ConditionButtonState::DOWN, 1, 1, false, true},
        {ConditionButtonState::SQUARE, ConditionButtonState::UP, 1, 1, false, false},
        {ConditionButtonState::SQUARE, ConditionButtonState::PRESSED, 1, 0, false, true},
        {ConditionButtonState::SQUARE, ConditionButtonState::RELEASED, 1, 0, false, false},
        {ConditionButtonState::SQUARE, ConditionButtonState::RELEASED, 0, 1, false, true},  // let go now
        {ConditionButtonState::SQUARE, ConditionButtonState::DOWN, 1, 1, true, false},   // restricted
        {ConditionButtonState::SPRINT, ConditionButtonState::DOWN, 1, 1, true, true},    // never restricted
        {ConditionButtonState::SQUARE, 7, 1, 0, false, false},
        {12, ConditionButtonState::DOWN, 1, 1, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.button << "/" << k.state << "/" << k.locked);
        for (auto& b : g_CameraManager.m_CameraButtons) b[0] = b[1] = 0;
        // Button 12 lies beyond the nine slots, so the test must not write there; Match itself has
        // to turn it down.
        if (k.button >= 0 && k.button < 9) {
            g_CameraManager.m_CameraButtons[k.button][0] = k.down;
            g_CameraManager.m_CameraButtons[k.button][1] = k.before;
        }
        CWorld::Player.m_ButtonLock = k.locked ? 1 : 0;
        c.m_Button = k.button;
        c.m_State = k.state;
        EXPECT_EQ(c.Match(nullptr), k.want);
    }
    CWorld::Player.m_ButtonLock = 0;
}

TEST(CameraConditions, DesiredResetNeedsAPendingType) {
    ConditionCameraDesiredReset c;
    // Copied here and put back at the end, since a pending change left in the shared manager could
    // be taken up by a later test. A failing EXPECT doesn't leave the function, so the restore is
    // still reached.
    CameraManager::CameraDesiredChange saved = g_CameraManager.m_DesiredChange;
    g_CameraManager.m_DesiredChange.m_bReset = true;
    g_CameraManager.m_DesiredChange.m_Type = 0;
    EXPECT_FALSE(c.Match(nullptr));
    g_CameraManager.m_DesiredChange.m_Type = 2;
    EXPECT_TRUE(c.Match(nullptr));
    g_CameraManager.m_DesiredChange = saved;
}

TEST(CameraZoomControl, StepsAndTheAnalogueLevelStayInTheirRanges) {
    CTimer::m_snTimeInMilliseconds = 7000;
    const float base = g_CameraManager.DefaultFOV();
    g_CameraManager.m_fFOV = base;
    CameraZoomControlTrack zoom;
    zoom.Reset();
    zoom.m_fRatio = 0.5f;
    zoom.m_fSteps = 3.0f;
    zoom.m_fZoomSeconds = 0.0f;  // each step reached at once
    zoom.Begin(nullptr);
    EXPECT_EQ(CameraZoomControlTrack::ms_iAutoZoomLevel, 0);
    // Three steps mean levels 0 to 2, so the third and fourth pushes change nothing. Each level
    // multiplies the view by the ratio: level 2 gives 0.5 * 0.5 = 0.25 of base.
    const int want[] = {1, 2, 2, 2};
    for (int expected : want) {
        zoom.UpdateZoom(1.0f);
        EXPECT_EQ(CameraZoomControlTrack::ms_iAutoZoomLevel, expected);
    }
    EXPECT_FLOAT_EQ(g_CameraManager.GetFOV(), base * 0.25f);
    EXPECT_TRUE(g_CameraManager.s_iAutoZoomLevel != 0) << "camera button 2's zoom test sees it";
    for (int i = 0; i < 4; ++i) zoom.UpdateZoom(-1.0f);
    EXPECT_EQ(CameraZoomControlTrack::ms_iAutoZoomLevel, 0);
    EXPECT_FLOAT_EQ(g_CameraManager.GetFOV(), base) << "back to the reference view";

    zoom.m_bAnalog = 1;
    zoom.m_fAnalogSpeed = 0.5f;
    zoom.Begin(nullptr);
    for (float input : {1.0f, 1.0f, 1.0f}) zoom.ChangeAnalogLevel(input);
    EXPECT_EQ(CameraZoomControlTrack::ms_fAnalogZoomLevel, 1.0f);
    EXPECT_FLOAT_EQ(g_CameraManager.GetFOV(), base * 0.5f);
    for (float input : {-1.0f, -1.0f, -1.0f}) zoom.ChangeAnalogLevel(input);
    EXPECT_EQ(CameraZoomControlTrack::ms_fAnalogZoomLevel, 0.0f);
    // Both levels are statics shared between zoom tracks, so End has to clear them or a leftover
    // level would carry into the next track.
    zoom.End();
    EXPECT_EQ(CameraZoomControlTrack::ms_fAnalogZoomLevel, 0.0f);
    EXPECT_EQ(CameraZoomControlTrack::ms_iAutoZoomLevel, 0);
    EXPECT_EQ(g_CameraManager.m_ZoomMode, CameraManager::ZOOM_OFF);
}
