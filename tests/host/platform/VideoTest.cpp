#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "host/OSSystem.h"
#include "host/Settings.h"
#include "host/Video.h"

namespace {

int gPowerRequests = 0;
void OnPower() { ++gPowerRequests; }

TEST(Video, HeadlessRetracesShowTheFlushedPictureAndEndAtTheFrameLimit) {
    gPowerRequests = 0;
    OSPowerCallback old = OSSetPowerCallback(OnPower);
    VIInit();
    const uint32_t shownBefore = platform::VideoShownFrames();
    platform::VideoSetFrameLimit(static_cast<int>(shownBefore) + 4);

    static platform::Framebuffer a;
    static platform::Framebuffer b;
    std::fill(a.pixels.begin(), a.pixels.end(), platform::PackRGBA(10, 20, 30, 255));
    std::fill(b.pixels.begin(), b.pixels.end(), platform::PackRGBA(40, 50, 60, 255));
    platform::Framebuffer seen;

    const auto start = std::chrono::steady_clock::now();
    VISetNextFrameBuffer(&a);
    VIFlush();
    VIWaitForRetrace();
    ASSERT_TRUE(platform::VideoLastPicture(&seen));
    EXPECT_EQ(seen.pixels, a.pixels);

    // Set but not flushed: the old picture stays.
    VISetNextFrameBuffer(&b);
    VIWaitForRetrace();
    platform::VideoLastPicture(&seen);
    EXPECT_EQ(seen.pixels, a.pixels);

    // A blanked screen keeps the last real picture for screenshots.
    VISetBlack(true);
    VIFlush();
    VIWaitForRetrace();
    platform::VideoLastPicture(&seen);
    EXPECT_EQ(seen.pixels, a.pixels);
    EXPECT_EQ(gPowerRequests, 0);

    VISetBlack(false);
    VIFlush();
    VIWaitForRetrace();
    platform::VideoLastPicture(&seen);
    EXPECT_EQ(seen.pixels, b.pixels);
    EXPECT_EQ(gPowerRequests, 1) << "the frame limit is a power-off request";
    VIWaitForRetrace();
    EXPECT_EQ(gPowerRequests, 1) << "raised once";
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(platform::VideoShownFrames() - shownBefore, 5u);
    // Five retraces at 60 Hz take at least four periods.
    EXPECT_GE(elapsed, std::chrono::milliseconds(4 * 16));

    platform::VideoSetFrameLimit(0);
    OSSetPowerCallback(old);
}

TEST(Video, TvFormatFollowsTheRefreshSetting) {
    platform::ConsoleSettings s;
    platform::SetConsoleSettings(s);
    EXPECT_EQ(VIGetTvFormat(), VI_TVFORMAT_EURGB60);
    s.euRgb60 = false;
    s.progressive = true;
    platform::SetConsoleSettings(s);
    EXPECT_EQ(VIGetTvFormat(), VI_TVFORMAT_PAL);
    EXPECT_EQ(VIGetScanMode(), VI_SCANMODE_PROG);
    platform::SetConsoleSettings(platform::ConsoleSettings{});
}

}  // namespace
