// The shake track: its ramps, its clipped wave, and what it does to the
// camera offset it owns or adds to.
#include <gtest/gtest.h>

#include "base/Timer.h"
#include "game/actiontree/tracks/CameraTracks.h"
#include "game/camera/CameraManager.h"

namespace {

class CameraShake : public ::testing::Test {
protected:
    void SetUp() override {
        CTimer::m_snTimeInMilliseconds = kStart;
        g_CameraManager.m_CameraOffset.SetEnabled(false);
        shake_.Reset();
        shake_.m_fVariation = 0.0f;  // no random part, so the wave can be read
    }
    void TearDown() override {
        g_CameraManager.m_CameraOffset.SetEnabled(false);
        CTimer::m_snTimeInMilliseconds = 0;
    }
    // Position x of the offset after an update at start + ms, per unit of
    // amplitude.
    float At(uint32_t ms) {
        CTimer::m_snTimeInMilliseconds = kStart + ms;
        EXPECT_TRUE(shake_.Update(0.0f));
        return g_CameraManager.m_CameraOffset.m_vecPosition.x / shake_.m_Position[0];
    }
    static constexpr uint32_t kStart = 50000;
    CameraShakeTrack shake_;
};

// Without an end time the shake starts ramping out at once: full strength
// falling to nothing over the ramp-out, then nothing while it runs on.
TEST_F(CameraShake, WithoutAnEndTimeItOnlyRampsOut) {
    shake_.m_fFrequency = 0.0f;
    shake_.m_fPhase = 90.0f;  // a steady sine of 1
    shake_.m_fTimeEnd = -1.0f;
    ASSERT_TRUE(shake_.Begin(nullptr));
    EXPECT_TRUE(g_CameraManager.m_CameraOffset.IsEnabled()) << "owned";
    const struct {
        uint32_t ms;
        float k;
    } cases[] = {{0, 1.0f}, {150, 0.5f}, {300, 0.0f}, {2000, 0.0f}};
    for (const auto& c : cases) EXPECT_NEAR(At(c.ms), c.k, 1e-4f) << c.ms << " ms";
    EXPECT_NEAR(g_CameraManager.m_CameraOffset.m_vecRotation.z, 0.0f, 1e-4f);
    shake_.End();
    EXPECT_FALSE(g_CameraManager.m_CameraOffset.IsEnabled()) << "switched off by its owner";
}

// A clip level of 0.5 squares the wave wherever |sin| passes it; a ramp in
// of 0.1 s reaches full strength and holds it until the ramp out is due.
TEST_F(CameraShake, AClipLevelSquaresTheWaveAndTheRampInHolds) {
    shake_.m_fFrequency = 1.0f;
    shake_.m_fClip = 0.5f;
    shake_.m_fTimeEnd = 10.0f;
    shake_.Begin(nullptr);
    const struct {
        uint32_t ms;
        float k;
    } cases[] = {
        {50, 0.5f * 0.309017f},  // half way up the ramp; sin 0.31 is under the clip
        {125, 1.0f},             // sin 0.71 clipped to 1
        {250, 1.0f},             // sin 1
        {530, -0.18738f},        // sin -0.19 is under the clip
        {625, -1.0f},            // sin -0.71 clipped to -1
    };
    for (const auto& c : cases) EXPECT_NEAR(At(c.ms), c.k, 1e-3f) << c.ms << " ms";
    EXPECT_NEAR(g_CameraManager.m_CameraOffset.m_vecRotation.x, -shake_.m_Rotation[0], 1e-3f)
        << "the rotation follows the same wave";
}

// Not owning the offset, the shake adds to what is there and leaves the
// offset on at its end.
TEST_F(CameraShake, ASharedOffsetIsAddedToAndLeftOn) {
    g_CameraManager.m_CameraOffset.SetEnabled(true);
    g_CameraManager.m_CameraOffset.SetPositionOffset(CVector(2.0f, 0.0f, 0.0f));
    shake_.m_bOwnOffset = 0;
    shake_.m_fFrequency = 0.0f;
    shake_.m_fPhase = 90.0f;
    shake_.m_fTimeEnd = -1.0f;
    shake_.Begin(nullptr);
    EXPECT_FLOAT_EQ(g_CameraManager.m_CameraOffset.m_vecPosition.x, 2.0f) << "Begin leaves it be";
    At(0);
    EXPECT_NEAR(g_CameraManager.m_CameraOffset.m_vecPosition.x, 2.0f + shake_.m_Position[0], 1e-5f);
    shake_.End();
    EXPECT_TRUE(g_CameraManager.m_CameraOffset.IsEnabled());
}

}  // namespace
