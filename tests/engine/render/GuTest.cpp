#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/RenderTestSupport.h"
#include "engine/render/BlockedRendering.h"
#include "host/Framebuffer.h"
#include "engine/render/device/Gu.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/RenderStates.h"
#include "host/Settings.h"
#include "host/Video.h"
#include "engine/render/homemenu/HomeButtonMenu.h"

namespace {

float g_fakeNow = 0.0f;
float FakeClock() { return g_fakeNow; }

class GuTest : public ::testing::Test {
protected:
    void SetUp() override {
        rendertest::ResetRenderWorld();
        cGu::Sync();
        g_fakeNow = 0.0f;
        m_savedClock = cGu::sm_pfnClock;
        cGu::sm_pfnClock = FakeClock;
        cGu::sm_fFrameStartTime = 0.0f;
        cGu::sm_fGuFrameTotalTimeMSec = 0.0f;
        cGu::sm_uGuFrameCounter = 0;
        cGu::sm_fGuAverageFps = 0.0f;
    }
    void TearDown() override { cGu::sm_pfnClock = m_savedClock; }
    float (*m_savedClock)() = nullptr;
};

TEST_F(GuTest, PacingLimits) {
    struct Case {
        float fps;
        bool pal50, menu;
        int waits;
    } cases[] = {{30.0f, false, false, 0}, {30.1f, false, false, 1}, {60.0f, false, false, 2},
                 {59.9f, false, false, 1}, {60.0f, false, true, 1},  {25.0f, true, false, 0},
                 {25.5f, true, false, 1},  {50.0f, true, false, 2},  {45.0f, false, true, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(cGu::PacingRetraces(c.fps, c.pal50, c.menu), c.waits) << c.fps << " pal50=" << c.pal50;
    }
}

// A frame that drew quickly still lasts two retraces while the lock is on,
// even where the measured rate would have it wait none.
TEST_F(GuTest, TheFrameLockHoldsEachFrameForTwoRetraces) {
    g_IsLockFPS30 = true;
    cGu::Begin();
    cGu::End();  // the first swap sets where the count starts
    const uint32_t start = VIGetRetraceCount();
    for (int i = 0; i < 4; ++i) {
        cGu::sm_fGuAverageFps = 30.0f;
        cGu::Begin();
        cGu::End();
    }
    g_IsLockFPS30 = false;
    // Eight retraces at least from the first swap; one of slack for a
    // retrace passing between that swap and the count's reading.
    EXPECT_GE(VIGetRetraceCount() - start, 7u);
}

TEST_F(GuTest, EndWithoutAnOpenFrameDoesNothing) {
    int index = cGu::sm_NextFrontBufferIndex;
    cGu::End();
    cGu::Sync();
    EXPECT_EQ(cGu::sm_NextFrontBufferIndex, index);
    EXPECT_EQ(cGu::sm_uGuFrameCounter, 0u);
}

TEST_F(GuTest, NestedBeginsFlipOnce) {
    int index = cGu::sm_NextFrontBufferIndex;
    uint32_t frame = cGu::smFrame;
    cGu::Begin();
    int drawList = cGu::smDrawList;
    EXPECT_EQ(drawList, int((frame + 1) & 1));
    cGu::Begin();
    EXPECT_EQ(cGu::smDrawList, drawList) << "the open frame is kept";
    EXPECT_EQ(cGu::smFrame, frame + 2);
    cGu::End();
    EXPECT_FALSE(cGu::HasBegun());
    EXPECT_EQ(cGu::sm_NextFrontBufferIndex, 1 - index);
    EXPECT_EQ(cGu::sm_uGuFrameCounter, 1u);
}

TEST_F(GuTest, AverageOverFiveFrames) {
    for (int i = 0; i < 5; ++i) {
        g_fakeNow += 1000.0f / 30.0f;
        cGu::Begin();
        cGu::End();
    }
    EXPECT_NEAR(cGu::sm_fGuAverageFps, 30.0f, 0.01f);
    EXPECT_EQ(cGu::sm_uGuFrameCounter, 0u);
    // A run of frames that took no time keeps the last average.
    for (int i = 0; i < 5; ++i) {
        cGu::Begin();
        cGu::End();
    }
    EXPECT_NEAR(cGu::sm_fGuAverageFps, 30.0f, 0.01f);
}

TEST_F(GuTest, FrameShowsTheFadeOverlay) {
    // A white picture under a half-transparent black quad: the fade that the
    // screen-fade layer draws every frame.
    rendertest::SetUp2dProjection();
    cGu::Begin();
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(0));
    NrRenderer::RenderStateSetBlend(QVLBLEND_ONE, QVLBLEND_ZERO);
    NrRenderer::DrawQuad2d(0, 0, 1, 1, 255, 255, 255, 255, nullptr, false, 0, 0);
    NrRenderer::RenderStateSetBlendDefault();
    NrRenderer::DrawQuad2d(0, 0, 1, 1, 0, 0, 0, 128, nullptr, false, 0, 0);
    int shownBefore = cGu::sm_NextFrontBufferIndex;
    cGu::End();
    uint32_t p = cGu::sm_pDrawBuffer[shownBefore]->At(320, 240);
    EXPECT_NEAR(int(p & 0xFF), 127, 1);
    EXPECT_NEAR(int((p >> 8) & 0xFF), 127, 1);
    // The flip hands that buffer to the video output, which shows it at the
    // next retrace.
    VIWaitForRetrace();
    platform::Framebuffer shown;
    ASSERT_TRUE(platform::VideoLastPicture(&shown));
    EXPECT_EQ(shown.At(320, 240), p);
    // The copy cleared the EFB for the next frame.
    EXPECT_EQ(rendertest::EfbPixel(320, 240).r, 0);
}

TEST_F(GuTest, RenderModeFollowsTheConsoleSettings) {
    struct Case {
        bool progressive, rgb60;
        const GXRenderModeObj* mode;
        bool pal60, pal50;
    } cases[] = {{true, true, &GXEurgb60Hz480Prog, true, false},
                 {false, true, &GXEurgb60Hz480IntDf, true, false},
                 {false, false, &GXPal528IntDf, false, true},
                 {true, false, &GXPal528IntDf, false, true}};
    platform::ConsoleSettings saved = platform::GetConsoleSettings();
    for (const Case& c : cases) {
        platform::ConsoleSettings settings = saved;
        settings.progressive = c.progressive;
        settings.euRgb60 = c.rgb60;
        platform::SetConsoleSettings(settings);
        cGu::InitRenderMode();
        EXPECT_EQ(cGu::sm_oRenderMode.tvMode, c.mode->tvMode) << c.progressive << c.rgb60;
        EXPECT_EQ(cGu::sm_oRenderMode.efbHeight, c.mode->efbHeight);
        EXPECT_EQ(cGu::sm_bIsPAL60Mode, c.pal60);
        EXPECT_EQ(cGu::IsPal50(), c.pal50);
    }
    platform::SetConsoleSettings(saved);
    cGu::InitRenderMode();
}

TEST_F(GuTest, LockIsRecursiveAndWaitUntilIdleLeavesItFree) {
    cGu::WaitUntilHeld();
    cGu::WaitAndHold();
    EXPECT_EQ(BlockedRendering::getInstance().getOwner().holds, 2);
    cGu::Release();
    cGu::Release();
    EXPECT_EQ(BlockedRendering::getInstance().getOwner().holds, 0);
    EXPECT_EQ(BlockedRendering::getInstance().getOwner().file, nullptr);
    cGu::WaitUntilIdle();
    EXPECT_FALSE(BlockedRendering::getInstance().isHeldByCurrentThread());
    EXPECT_EQ(BlockedRendering::getInstance().releaseGraphics(), 0) << "releasing a lock not held";
}

TEST_F(GuTest, LockWaitOutlastsTheHolderAndKeepsNamingIt) {
    std::atomic<bool> holding{false}, releasing{false};
    cGu::SetLockReportInterval(20);
    const uint32_t reportsBefore = cGu::GetLockReportCount();
    std::thread other([&] {
        BlockedRendering::getInstance().holdGraphics("LoadingScreen.cpp", 77);
        holding = true;
        // Held until the wait has named the holder twice, whenever the two
        // threads get to run; a wait that gave up would never get there
        // (the bound only keeps such a failure from hanging).
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (cGu::GetLockReportCount() < reportsBefore + 2 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        releasing = true;
        BlockedRendering::getInstance().releaseGraphics();
    });
    while (!holding) std::this_thread::yield();
    testing::internal::CaptureStderr();
    cGu::WaitUntilHeld();
    const bool holderWasLettingGo = releasing;
    std::string report = testing::internal::GetCapturedStderr();
    cGu::SetLockReportInterval(10000);
    other.join();
    EXPECT_TRUE(holderWasLettingGo) << "the wait went on before the holder let go";
    EXPECT_TRUE(BlockedRendering::getInstance().isHeldByCurrentThread());
    EXPECT_STREQ(BlockedRendering::getInstance().getOwner().file, "Gu");
    size_t reports = 0;
    for (size_t at = report.find("LoadingScreen.cpp:77"); at != std::string::npos;
         at = report.find("LoadingScreen.cpp:77", at + 1))
        ++reports;
    EXPECT_GE(reports, 2u) << report;
    cGu::Release();
    EXPECT_FALSE(BlockedRendering::getInstance().isHeldByCurrentThread());
}

}  // namespace
