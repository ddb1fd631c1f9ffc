// The camera manager's view and projection, fades, field of view and zoom,
// and the stick and pointer schemes.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "base/Timer.h"
#include "engine/render/BlockedRendering.h"
#include "engine/render/device/QvlEngine.h"
#include "engine/render/scenegraph/Camera.h"
#include "game/camera/CameraHooks.h"
#include "game/camera/CameraManager.h"
#include "support/ServiceDoubles.h"
#include "host/gx/GX.h"

namespace {
constexpr float kViewPi = 3.14159265f;
}

// The tests work on the one global g_CameraManager and the static CTimer, so whatever one test
// writes is there for the next. SetUp and TearDown put the field of view, zoom, override and fade
// back, and a test that depends on other fields sets them itself, as the stick test does with its
// rates. The clock stands still unless a test adds to it, so a fade or zoom moves on when time is
// added and its update is then called.
class CameraView : public ::testing::Test {
protected:
    void SetUp() override {
        CTimer::m_snTimeInMilliseconds = 50000;
        // A step of 1.0 counts as a fiftieth of a second: the stick test's expected speed has 1 /
        // 50 as a factor and depends on this value.
        CTimer::ms_fTimeStep = 1.0f;
        g_CameraManager.m_fFOV = 60.0f;
        g_CameraManager.m_ZoomMode = CameraManager::ZOOM_OFF;
        g_CameraManager.m_bOverrideFOV = false;
        g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget = 0;
        g_CameraManager.m_fFadeAlpha = 0.0f;
        g_CameraManager.SetScreenFadeColour(0, 0, 0, 255);
    }
    void TearDown() override {
        // The manager lets go of the camera before it is destroyed, so it is not left with a
        // pointer to a dead one. m_camera stays null in the tests that never call UseRenderCamera.
        g_CameraManager.SetQvlCamera(nullptr);
        if (m_camera != nullptr) CCamera::Destroy(m_camera);
        g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget = 0;
        g_CameraManager.m_fFadeAlpha = 0.0f;
        g_CameraManager.m_fFOV = 60.0f;
        g_CameraManager.m_ZoomMode = CameraManager::ZOOM_OFF;
        g_CameraManager.m_bOverrideFOV = false;
    }
    // A render camera at the origin looking along +y, 1 to 100 deep.
    void UseRenderCamera() {
        m_camera = CCamera::Create(640, 480, false);
        ASSERT_NE(m_camera, nullptr);
        m_camera->m_fNearClip = 1.0f;
        m_camera->m_fFarClip = 100.0f;
        g_CameraManager.SetQvlCamera(m_camera);
        g_CameraManager.SetTransform(CVector(0, 0, 0), CVector(0, 1, 0));
        // The inverse matrix and the frustum are refreshed last, once the clip distances, the
        // camera and the transform are in place, so that the sphere tests see this view and not an
        // earlier one.
        g_CameraManager.UpdateInverseMatrix();
        g_CameraManager.UpdateFrustum();
    }
    CCamera* m_camera = nullptr;
};

TEST_F(CameraView, SetTransformKeepsItsLookWhenThereIsNoneAndAvoidsTheVerticalStraightDown) {
    g_CameraManager.SetTransform(CVector(1, 2, 3), CVector(1, 12, 3));
    EXPECT_NEAR(g_CameraManager.GetForward().y, 1.0f, 1e-6f);
    // Position and target coincide here, which gives no direction to normalise, so the look along
    // +y from the call above has to survive while the position still moves.
    g_CameraManager.SetTransform(CVector(5, 5, 5), CVector(5, 5, 5));
    EXPECT_NEAR(g_CameraManager.GetForward().y, 1.0f, 1e-6f) << "the previous look direction stays";
    EXPECT_EQ(g_CameraManager.GetPosition(), CVector(5, 5, 5));
    // Looking from z = 10 down to the origin is parallel to the vertical, and a cross product of
    // the two would have no length. The finite, unit-length right vector shows that another
    // reference axis was used.
    g_CameraManager.SetTransform(CVector(0, 0, 10), CVector(0, 0, 0));
    const CVector right = g_CameraManager.FrameMatrix().right;
    EXPECT_TRUE(std::isfinite(right.x) && std::isfinite(right.y));
    EXPECT_NEAR(right.Magnitude(), 1.0f, 1e-5f) << "built from (0, 1, 0), not the vertical";
    // This overload takes angles instead of a target. The second one is the pitch, so the forward
    // z should be sin(-0.25), about -0.247.
    g_CameraManager.SetTransform(CVector(0, 0, 0), 0.5f, -0.25f);
    g_CameraManager.UpdateHeading();
    EXPECT_NEAR(g_CameraManager.GetForward().z, std::sin(-0.25f), 1e-5f);
}

TEST_F(CameraView, SpheresAgainstTheFrustum) {
    UseRenderCamera();
    struct Case {
        CVector centre;
        float radius;
        bool visible;
    } cases[] = {
        {CVector(0, 10, 0), 0.5f, true},
        {CVector(0, -0.5f, 0), 2.0f, true},     // behind, but reaching past the near distance
        {CVector(0, -5, 0), 2.0f, false},       // wholly behind
        {CVector(0, 101.5f, 0), 1.0f, false},   // past the far distance
        {CVector(30, 10, 0), 1.0f, false},      // off to a side
        {CVector(0, 10, 20), 1.0f, false},      // above
        {CVector(0, 10, -20), 1.0f, false},     // below
        {CVector(30, 10, 0), 30.0f, true},      // a big one reaching in
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.centre.x << "," << c.centre.y << "," << c.centre.z);
        // At a field of view of 60 the side planes stand 30 degrees off the axis. The centre (30,
        // 10, 0) is 30 cos 30 - 10 sin 30, about 21 units, outside one of them, so radius 1 misses
        // and radius 30 reaches in. Along the axis, (0, -0.5, 0) with radius 2 reaches y = 1.5,
        // past the near distance of 1, while (0, 101.5, 0) with radius 1 only comes back to 100.5,
        // beyond the far distance of 100.
        EXPECT_EQ(g_CameraManager.IsSphereVisible(c.centre, c.radius), c.visible);
    }
}

TEST_F(CameraView, TheVerticalHalfAngleFollowsTheAspect) {
    g_CameraManager.m_fFOV = 90.0f;
    g_CameraManager.UpdateFrustum();
    // atan(tan 45 / (4 / 3)) = atan(0.75)
    const float v = std::atan(0.75f);
    // With tan v = 0.75 the expected parts are cos v = 0.8 and -sin v = -0.6. The field of view is
    // the full horizontal angle, so plane 0 below uses half of 90 degrees directly, without the
    // aspect.
    EXPECT_NEAR(g_CameraManager.m_Frustum.m_Planes[3].y, std::cos(v), 1e-5f);
    EXPECT_NEAR(g_CameraManager.m_Frustum.m_Planes[3].z, -std::sin(v), 1e-5f);
    EXPECT_NEAR(g_CameraManager.m_Frustum.m_Planes[0].x, std::cos(kViewPi / 4), 1e-5f);
}

TEST_F(CameraView, WorldToScreenOnTheEdgeAndBehindTheNearPlane) {
    // A view that looks down -z with a 90-degree square projection.
    const float projection[7] = {0.0f, 1.0f, 0.0f, 1.0f, 0.0f, -1.0f, -1.0f};
    GXSetProjectionv(projection);
    GXSetViewport(0.0f, 0.0f, 640.0f, 480.0f, 0.0f, 1.0f);
    // The view is set both on the render side and in the manager, so world and view space coincide
    // and a point's depth is simply -z.
    QvlSetViewMatrix(CMatrix());
    g_CameraManager.m_ViewMatrix = CMatrix();
    g_CameraManager.m_fNearClip = 0.9f;
    CVector out(-1, -1, -1);
    ASSERT_TRUE(g_CameraManager.WorldToScreen(CVector(0, 0, -2), &out, false));
    EXPECT_FLOAT_EQ(out.x, 320.0f);
    EXPECT_FLOAT_EQ(out.y, 240.0f);
    EXPECT_FLOAT_EQ(out.z, 2.0f);
    // Screen x is 320 + 320 * x / depth: x = 2 at depth 2 gives exactly 640, which still counts as
    // on screen, while 2.1 gives 656 and fails.
    ASSERT_TRUE(g_CameraManager.WorldToScreen(CVector(2, 0, -2), &out, false)) << "exactly the right edge";
    EXPECT_FLOAT_EQ(out.x, 640.0f);
    EXPECT_FALSE(g_CameraManager.WorldToScreen(CVector(2.1f, 0, -2), &out, false));
    // The sevens are a marker that no projection here would produce. The next two calls fail for
    // different reasons, one at depth 0.5 in front of the near clip of 0.9, the other behind the
    // eye, and neither may write to out.
    out = CVector(7, 7, 7);
    EXPECT_FALSE(g_CameraManager.WorldToScreen(CVector(0, 0, -0.5f), &out, false));
    EXPECT_FALSE(g_CameraManager.WorldToScreen(CVector(0, 0, 3), &out, false));
    EXPECT_EQ(out, CVector(7, 7, 7)) << "a failed projection leaves out alone";
}

TEST_F(CameraView, FadesCompleteAtOnceNearTheirColourOrWhenTooShort) {
    struct Case {
        float alpha;
        int status;
        float seconds;
        int after;  // status right after the call
    } cases[] = {
        {236.0f, 1, 1.0f, 1},  // within 20 of the colour alpha
        {200.0f, 1, 1.0f, 2},
        {20.0f, 0, 1.0f, 0},   // 20 or less from clear
        {100.0f, 0, 1.0f, 2},
        {100.0f, 1, 0.033f, 1},  // no time left to run
        {100.0f, 0, 0.02f, 0},
        {100.0f, 1, 0.0f, 1},  // immediate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.alpha << " to " << c.status << " in " << c.seconds);
        // State and target both start at the opposite end, because a request for the target
        // already set is ignored and the case would then test nothing.
        g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget = 1 - c.status;
        g_CameraManager.m_fFadeAlpha = c.alpha;
        g_CameraManager.SetScreenFade(c.seconds, c.status, true);
        EXPECT_EQ(g_CameraManager.GetScreenFadeStatus(), c.after);
        // Five seconds is longer than any fade in the table, so a single update has to finish
        // those still at status 2.
        CTimer::m_snTimeInMilliseconds += 5000;
        g_CameraManager.UpdateFade();
        EXPECT_EQ(g_CameraManager.GetScreenFadeStatus(), c.status) << "never left running";
    }
}

TEST_F(CameraView, ATimedFadeRunsAndAFadeInStartsFromFullAlpha) {
    g_CameraManager.SetScreenFadeColour(10, 20, 30, 128);
    // A fade runs for 0.033 s less than asked, so this one takes exactly one second. That is also
    // why 0.033 s in the table above leaves nothing to run.
    g_CameraManager.SetScreenFade(1.033f, 1, true);
    EXPECT_EQ(g_CameraManager.GetScreenFadeStatus(), 2);
    g_CameraManager.SetScreenFade(2.0f, 1, true);  // already heading there: ignored
    CTimer::m_snTimeInMilliseconds += 250;
    g_CameraManager.UpdateFade();
    // The alpha climbs towards 255, not towards the colour's 128: a quarter of a second gives 255
    // * 0.25 = 63.75. Had the 2 s request restarted the fade, it would be only about 32.
    EXPECT_NEAR(g_CameraManager.m_fFadeAlpha, 63.75f, 0.5f);
    CTimer::m_snTimeInMilliseconds += 500;
    g_CameraManager.UpdateFade();
    // After 750 ms the ramp would stand at 191.25, already past 128, so the fade is complete
    // before its full second is over.
    EXPECT_EQ(g_CameraManager.GetScreenFadeStatus(), 1);
    EXPECT_EQ(g_CameraManager.m_fFadeAlpha, 128.0f) << "held at the colour's alpha";

    g_CameraManager.SetScreenFade(1.033f, 0, true);
    CTimer::m_snTimeInMilliseconds += 250;
    g_CameraManager.UpdateFade();
    // The alpha was held at 128, yet the way back is counted from 255: 255 * 0.75 = 191.25. The
    // first frames of such a fade are therefore more opaque than the cover was.
    EXPECT_NEAR(g_CameraManager.m_fFadeAlpha, 191.25f, 0.5f) << "from 255 whatever the colour alpha";
    CTimer::m_snTimeInMilliseconds += 1000;
    g_CameraManager.UpdateFade();
    EXPECT_EQ(g_CameraManager.GetScreenFadeStatus(), 0);
    EXPECT_EQ(g_CameraManager.m_fFadeAlpha, 0.0f);
}

TEST_F(CameraView, FieldOfViewOverrideAndZoom) {
    const float base = g_CameraManager.DefaultFOV();
    g_CameraManager.SetOverrideFOV(true, 40.0f);
    g_CameraManager.SetFOV(80.0f);
    EXPECT_EQ(g_CameraManager.GetFOV(), 40.0f) << "the override holds";
    g_CameraManager.SetDefaultFOV();
    EXPECT_EQ(g_CameraManager.GetFOV(), base) << "the default still writes";
    g_CameraManager.SetOverrideFOV(false, 0.0f);
    g_CameraManager.SetFOV(base);
    EXPECT_FLOAT_EQ(g_CameraManager.GetZoomPercent(), 1.0f);

    // A duration of 0 needs no UpdateZoom call: the target is written and the mode goes straight
    // to hold. The zoom percent is the default field of view over the current one, hence 2 at half
    // the angle.
    g_CameraManager.SetZoom(base / 2.0f, 0, CameraManager::ZOOM_TO, 0.1f, 128);
    EXPECT_EQ(g_CameraManager.m_ZoomMode, CameraManager::ZOOM_HOLD) << "reached within the call";
    EXPECT_EQ(g_CameraManager.GetFOV(), base / 2.0f);
    EXPECT_FLOAT_EQ(g_CameraManager.GetZoomPercent(), 2.0f);

    // The field of view passed as 0 is not a target here, since ZOOM_BACK returns to the default.
    // Half way from base / 2 to base is 0.75 * base.
    g_CameraManager.SetZoom(0.0f, 1000, CameraManager::ZOOM_BACK, 0.25f, 100);
    CTimer::m_snTimeInMilliseconds += 500;
    g_CameraManager.UpdateZoom();
    EXPECT_NEAR(g_CameraManager.GetFOV(), 0.75f * base, 1e-3f) << "half way on the eased curve";
    EXPECT_EQ(g_CameraManager.GetLenseBlurStrength(), 50.0f) << "|0.5 x 100 + 0.5| truncated";
    CTimer::m_snTimeInMilliseconds += 500;
    g_CameraManager.UpdateZoom();
    EXPECT_EQ(g_CameraManager.m_ZoomMode, CameraManager::ZOOM_OFF);
    EXPECT_EQ(g_CameraManager.GetFOV(), base);
    // The zoom is already off, but an update still has the blur to move. The 0.25 expected is the
    // rate given to the last SetZoom.
    g_CameraManager.UpdateZoom();
    EXPECT_NEAR(g_CameraManager.m_fBlurStrength, 0.25f, 1e-6f) << "the blur relaxes by its rate";
}

TEST_F(CameraView, PointerSensitivityFollowsTheFieldOfView) {
    struct Case {
        float fov;
        float scale;
    } cases[] = {{5.0f, 0.01f}, {10.0f, 0.01f}, {35.0f, 0.505f}, {60.0f, 1.0f}, {90.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fov);
        g_CameraManager.m_fFOV = c.fov;
        g_CameraManager.ApplyPointer(0.4f, -0.2f);
        // The scale rises in a straight line from 0.01 at 10 degrees to 1 at 60 and is clamped
        // outside: 35 degrees gives 0.01 + 0.99 * 25 / 50 = 0.505. Both axes change sign, so a
        // pointer x of 0.4 there turns the yaw by -0.505.
        EXPECT_NEAR(g_CameraManager.m_fYawDelta, c.scale * 2.5f * -0.4f, 1e-6f);
        EXPECT_NEAR(g_CameraManager.m_fPitchDelta, c.scale * 0.03f * 0.2f, 1e-7f);
    }
    // The scale is still 1 from the 90-degree case, so without the cut-off the yaw would be
    // -2.5e-9, and the exact comparison with zero would fail.
    g_CameraManager.ApplyPointer(1e-9f, 0.0f);
    EXPECT_EQ(g_CameraManager.m_fYawDelta, 0.0f) << "below the float epsilon";
}

TEST_F(CameraView, StickSpeedCapsByDeflectionAndDropsOnReversal) {
    CameraManager& c = g_CameraManager;
    c.m_fMaxRate = 2.0f;
    c.m_fAcceleration = 1000.0f;  // reaches the cap at once
    c.m_fTurnExponent = 0.0f;
    c.m_fPitchScale = 0.5f;
    struct Case {
        float exponent;
        float cap;
    } cases[] = {{0.0f, 0.5f}, {1.0f, std::sqrt(0.5f)}, {2.0f, std::pow(0.5f, 0.25f)}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.exponent);
        c.m_fMagnitudeExponent = k.exponent;
        // Speed and direction carry over from call to call, so each case clears them; otherwise it
        // would start from the speed the previous one reached.
        c.m_fStickSpeed = 0.0f;
        c.m_fStickDirection = 0.0f;
        c.ApplyStick(0.5f, 0.0f);
        // Exponents 0, 1 and 2 raise the deflection to the powers 1, 1/2 and 1/4, so a stick
        // pushed half way is capped at 1.0, about 1.41 and about 1.68 of the maximum rate of 2.
        // The yaw then multiplies that speed by the deflection again.
        EXPECT_NEAR(c.m_fStickSpeed, 2.0f * k.cap, 1e-5f);
        EXPECT_NEAR(c.m_fYawDelta, 0.5f * c.m_fStickSpeed, 1e-5f);
    }
    // Against the last direction the speed starts again from nothing.
    c.m_fMagnitudeExponent = 0.0f;
    c.m_fAcceleration = 0.5f;
    c.m_fStickSpeed = 1.0f;
    c.m_fStickDirection = 0.0f;
    c.ApplyStick(-1.0f, 0.0f);
    // One step adds 0.02. Had the old speed of 1.0 been kept through the reversal, the result
    // would be 1.02.
    EXPECT_NEAR(c.m_fStickSpeed, (1.0f / 50.0f) * 0.5f * 2.0f, 1e-6f);
    EXPECT_NEAR(c.m_fStickDirection, kViewPi, 1e-5f);
    // A centred stick stops the turn within one call, with no slowing down.
    c.ApplyStick(0.0f, 0.0f);
    EXPECT_EQ(c.m_fStickSpeed, 0.0f);
    EXPECT_EQ(c.m_fYawDelta, 0.0f);
}

namespace {
// The counters stand outside the tests because the drawing hook is a lambda without captures and
// the icon counts from a member function. Each test that uses them clears what it reads.
int g_IconStarts = 0;
int g_CoveredFrames = 0;
// A loading icon that counts its starts.
struct CountedIcon final : LoadingDisplayDouble {
    void LoadIconStart(bool, bool, bool) override { ++g_IconStarts; }
    void LoadIconStop() override {}
    void LoadIconFade() override {}
};
}  // namespace

TEST_F(CameraView, TheCoveredScreenHandsOverToTheLoadingIconOnlyUnderTheGraphicsLock) {
    // Declaring the icon is enough to put it in place: nothing below passes it on, yet its starts
    // are what the test counts.
    CountedIcon icon;
    // The hooks are shared by the whole program, so the previous set is kept and put back at the
    // end of the test.
    const CameraHooks savedCamera = GetCameraHooks();
    CameraHooks cameraHooks;
    cameraHooks.drawCoveredFrame = [] {
        EXPECT_TRUE(BlockedRendering::getInstance().isHeld()) << "drawn under the lock";
        ++g_CoveredFrames;
    };
    SetCameraHooks(&cameraHooks);
    g_IconStarts = g_CoveredFrames = 0;

    g_CameraManager.SetScreenFade(0.0f, 1, false);
    EXPECT_EQ(g_CoveredFrames, 1);
    EXPECT_EQ(g_IconStarts, 1);
    EXPECT_FALSE(BlockedRendering::getInstance().isHeld()) << "released again";
    // Back to clear first, or the second cover below would be a request for the target already set
    // and be ignored.
    g_CameraManager.SetScreenFade(0.0f, 0, false);

    // Held by another thread: neither drawn nor started.
    std::atomic<bool> held{false}, done{false};
    // The lock is taken and released on the same thread. held tells the test that the lock is
    // really taken, and done keeps it taken until the fade call has returned.
    std::thread other([&] {
        held = BlockedRendering::getInstance().holdGraphics("CameraViewTest.cpp", __LINE__);
        while (!done) std::this_thread::yield();
        if (held) BlockedRendering::getInstance().releaseGraphics();
    });
    while (!held) std::this_thread::yield();
    // This call must give up on the lock rather than wait for it: done is set only after it
    // returns, so a blocking wait would never end.
    g_CameraManager.SetScreenFade(0.0f, 1, false);
    done = true;
    // Joining comes after done is set, as the thread would otherwise spin for ever, and before the
    // test ends, as the thread uses its local flags by reference.
    other.join();
    EXPECT_EQ(g_CoveredFrames, 1);
    EXPECT_EQ(g_IconStarts, 1);
    EXPECT_EQ(g_CameraManager.GetScreenFadeStatus(), 1) << "the screen is covered all the same";

    SetCameraHooks(&savedCamera);
}

// A screen covered by a colour the world shows through (the restart
// prompt's half-dark one) keeps the game's own frames: however the fade
// gets there, the loading icon never takes the screen over, which would
// leave the prompt on black with its pads unread. A full cover hands over
// on each of those ways.
TEST_F(CameraView, OnlyAFullCoverHandsOverToTheLoadingIcon) {
    CountedIcon icon;
    const CameraHooks savedCamera = GetCameraHooks();
    CameraHooks cameraHooks;
    cameraHooks.drawCoveredFrame = [] { ++g_CoveredFrames; };
    SetCameraHooks(&cameraHooks);
    enum Way { kRun, kSnap, kImmediate };
    for (const uint8_t colourAlpha : {uint8_t(128), uint8_t(255)}) {
        for (const Way way : {kRun, kSnap, kImmediate}) {
            SCOPED_TRACE(testing::Message() << "colour alpha " << int(colourAlpha) << ", way " << int(way));
            g_IconStarts = 0;
            // The previous pass ended covered, so without this reset the next request to cover
            // would be ignored and no icon would start.
            g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget = 0;
            // Five below the colour's alpha, 123 or 250, is within the 20 that lets the fade
            // complete inside the call. The other two ways start from clear.
            g_CameraManager.m_fFadeAlpha = way == kSnap ? float(colourAlpha) - 5.0f : 0.0f;
            g_CameraManager.SetScreenFadeColour(0, 0, 0, colourAlpha);
            // The colour has to be set before this call, which measures the remaining distance
            // against its alpha.
            g_CameraManager.SetScreenFade(way == kImmediate ? 0.0f : 1.0f, 1, false);
            CTimer::m_snTimeInMilliseconds += 2000;
            // For the snap and immediate ways the cover is already complete, so this update also
            // shows that the icon is not started a second time; the running way completes here.
            g_CameraManager.UpdateFade();
            EXPECT_EQ(g_CameraManager.GetScreenFadeStatus(), 1);
            EXPECT_EQ(g_CameraManager.m_fFadeAlpha, float(colourAlpha));
            EXPECT_EQ(g_CameraManager.FadeHidesWorld(), colourAlpha == 255);
            EXPECT_EQ(g_IconStarts, colourAlpha == 255 ? 1 : 0);
        }
    }
    SetCameraHooks(&savedCamera);
}
