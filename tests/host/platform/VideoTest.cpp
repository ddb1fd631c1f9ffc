/*
 * Drives the VI calls as a game would and checks which picture each retrace shows. A buffer, a
 * blanking or a picture shift is set first, taken over by VIFlush and seen after the next
 * VIWaitForRetrace, so the order of these calls matters in the tests. Results are read back
 * through VideoLastPicture or from a backend that keeps the pictures it was given. The video state
 * and the console settings are shared by the whole process, so the tests put back much of what
 * they change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "host/Host.h"
#include "host/OSSystem.h"
#include "host/Settings.h"
#include "host/Video.h"
#include "support/KeepingBackend.h"

namespace {

int gPowerRequests = 0;
void OnPower() { ++gPowerRequests; }

TEST(Video, HeadlessRetracesShowTheFlushedPictureAndEndAtTheFrameLimit) {
    gPowerRequests = 0;
    OSPowerCallback old = OSSetPowerCallback(OnPower);
    VIInit();
    // The count of shown frames may already be above zero from earlier tests, so the limit and the
    // final check are both relative to it.
    const uint32_t shownBefore = platform::VideoShownFrames();
    platform::VideoSetFrameLimit(static_cast<int>(shownBefore) + 4);

    // Static, because b is still the buffer set for display when the test returns.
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
    // Three retraces so far, one below the limit of four.
    EXPECT_EQ(gPowerRequests, 0);

    VISetBlack(false);
    VIFlush();
    VIWaitForRetrace();
    platform::VideoLastPicture(&seen);
    EXPECT_EQ(seen.pixels, b.pixels);
    // The fourth retrace reaches the limit. The repeated picture and the blanked one counted
    // towards it too.
    EXPECT_EQ(gPowerRequests, 1) << "the frame limit is a power-off request";
    VIWaitForRetrace();
    EXPECT_EQ(gPowerRequests, 1) << "raised once";
    // The bound below is 64 ms, slightly under four true periods of 16.67 ms, and only four are
    // certain because the first wait may begin just before a retrace.
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The waits showed a, a again, black, b and b again. Reaching the limit only raises the
    // request; retraces go on being counted.
    EXPECT_EQ(platform::VideoShownFrames() - shownBefore, 5u);
    // Five retraces at 60 Hz take at least four periods.
    EXPECT_GE(elapsed, std::chrono::milliseconds(4 * 16));

    // Without this, retraces in later tests would still run against this test's limit.
    platform::VideoSetFrameLimit(0);
    OSSetPowerCallback(old);
}

TEST(Video, TheScreenPositionShiftsThePictureFromTheNextFlush) {
    VIInit();
    static platform::Framebuffer game;
    std::fill(game.pixels.begin(), game.pixels.end(), platform::PackRGBA(90, 90, 90, 255));
    game.At(0, 0) = platform::PackRGBA(200, 10, 10, 255);
    const uint32_t black = platform::PackRGBA(0, 0, 0, 255);
    platform::Framebuffer seen;
    VISetNextFrameBuffer(&game);
    platform::VideoSetPictureShift(6, 3);
    VIWaitForRetrace();  // not flushed yet
    VIFlush();
    VIWaitForRetrace();
    ASSERT_TRUE(platform::VideoLastPicture(&seen));
    // With a shift of (6, 3) a screen pixel comes from 6 columns to the left and 3 rows up in the
    // buffer, so (639, 479) shows (633, 476). The uncovered edge is black.
    EXPECT_EQ(seen.At(6, 3), game.At(0, 0));
    EXPECT_EQ(seen.At(5, 3), black);
    EXPECT_EQ(seen.At(6, 2), black);
    EXPECT_EQ(seen.At(639, 479), game.At(633, 476));
    platform::VideoSetPictureShift(-4, 0);
    VIFlush();
    VIWaitForRetrace();
    platform::VideoLastPicture(&seen);
    // A shift of -4 moves the picture left: column 0 shows column 4, and the last four columns
    // have nothing to show.
    EXPECT_EQ(seen.At(639, 0), black);
    EXPECT_EQ(seen.At(0, 0), game.At(4, 0));
    platform::VideoSetPictureShift(0, 0);
    VIFlush();
    VIWaitForRetrace();
    platform::VideoLastPicture(&seen);
    EXPECT_EQ(seen.pixels, game.pixels);
    VISetNextFrameBuffer(nullptr);
    VIFlush();
}

using hosttest::KeepingBackend;

TEST(Video, EachRetraceShowsTheBufferAsItWasThenAndHeldPicturesStayUnchanged) {
    // Copied at the retrace, the buffer may be written as soon as the wait
    // returns; copied in the background, once its copy is finished (as a
    // display copy waits).
    for (const bool behind : {false, true}) {
        SCOPED_TRACE(behind ? "copied in the background" : "copied at the retrace");
        platform::VideoCopyInBackground(behind);
        auto owned = std::make_unique<KeepingBackend>();
        // SetBackend takes the ownership, so this plain pointer is for reading the kept pictures
        // before the backend is replaced at the end of the pass.
        KeepingBackend* backend = owned.get();
        platform::SetBackend(std::move(owned));
        VIInit();
        VISetBlack(false);
        static platform::Framebuffer game;  // drawn into again while shown
        const uint32_t colours[] = {platform::PackRGBA(1, 2, 3, 255), platform::PackRGBA(4, 5, 6, 255),
                                    platform::PackRGBA(7, 8, 9, 255), platform::PackRGBA(10, 11, 12, 255),
                                    platform::PackRGBA(13, 14, 15, 255), platform::PackRGBA(16, 17, 18, 255)};
        auto draw = [&](uint32_t c) {
            // In background mode the copy may still be reading the buffer after the wait returns,
            // and filling it now could mix two colours in one picture.
            if (behind) platform::VideoFinishCopyOf(&game);
            std::fill(game.pixels.begin(), game.pixels.end(), c);
        };
        VISetNextFrameBuffer(&game);
        VIFlush();
        for (uint32_t c : colours) {
            draw(c);
            VIWaitForRetrace();
        }
        VISetBlack(true);
        VIFlush();
        VIWaitForRetrace();
        // Drawn after the last retrace in a colour no picture may hold: a kept picture that shared
        // the buffer's memory would now show it.
        draw(platform::PackRGBA(99, 99, 99, 255));

        platform::Framebuffer last;
        ASSERT_TRUE(platform::VideoLastPicture(&last));
        // Six colours and one black picture. The checks below index up to 6, so a wrong count ends
        // the test here.
        ASSERT_EQ(backend->kept.size(), 7u);
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(backend->kept[i]->pixels, platform::HostVector<uint32_t>(game.pixels.size(), colours[i])) << i;
        EXPECT_EQ(backend->kept[6]->pixels,
                  platform::HostVector<uint32_t>(game.pixels.size(), platform::PackRGBA(0, 0, 0, 255)));
        EXPECT_EQ(last.pixels, backend->kept[5]->pixels) << "the last picture before the blanking, as shown";

        platform::SetBackend(nullptr);
        VISetBlack(false);
        VISetNextFrameBuffer(nullptr);
        VIFlush();
    }
    platform::VideoCopyInBackground(false);
}

TEST(Video, TvFormatFollowsTheRefreshSetting) {
    platform::ConsoleSettings s;
    platform::SetConsoleSettings(s);
    EXPECT_EQ(VIGetTvFormat(), VI_TVFORMAT_EURGB60);
    // Two settings change together: euRgb60 decides the TV format, while progressive shows up in
    // the scan mode and leaves the format at PAL.
    s.euRgb60 = false;
    s.progressive = true;
    platform::SetConsoleSettings(s);
    EXPECT_EQ(VIGetTvFormat(), VI_TVFORMAT_PAL);
    EXPECT_EQ(VIGetScanMode(), VI_SCANMODE_PROG);
    // Back to the defaults, since the settings outlive this test.
    platform::SetConsoleSettings(platform::ConsoleSettings{});
}

}  // namespace
