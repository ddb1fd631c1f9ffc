// The host side of frame-rate runs and deterministic headless runs: the
// option, unpaced retraces and the fixed clock.
#include <gtest/gtest.h>

#include <vector>

#include "host/OSTime.h"
#include "host/Platform.h"
#include "host/Video.h"

namespace {

platform::ParseResult Parse(std::vector<const char*> args, platform::Options* options, std::string* message) {
    args.insert(args.begin(), "marrowfen");
    return platform::ParseOptions(static_cast<int>(args.size()), args.data(), options, message);
}

TEST(FrameRateRun, TheOptionTakesAFrameCountAndRunsHeadless) {
    platform::Options o;
    std::string message;
    ASSERT_EQ(Parse({"--benchmark-frames", "600"}, &o, &message), platform::ParseResult::kOk) << message;
    EXPECT_EQ(o.benchmarkFrames, 600);
    EXPECT_TRUE(o.headless);
    ASSERT_EQ(Parse({"--benchmark-frames=7"}, &o, &message), platform::ParseResult::kOk) << message;
    EXPECT_EQ(o.benchmarkFrames, 7);
    for (const char* bad : {"0", "-1", "x", "1000000000"}) {
        EXPECT_EQ(Parse({"--benchmark-frames", bad}, &o, &message), platform::ParseResult::kError) << bad;
        EXPECT_NE(message.find("--benchmark-frames"), std::string::npos) << message;
    }
    EXPECT_NE(std::string(platform::UsageText()).find("--benchmark-frames N"), std::string::npos);
}

TEST(FrameRateRun, WithoutACountTheRunLastsTheFlyThroughOrTheInputFile) {
    struct Case {
        std::vector<const char*> args;
        int frames;  // 0: refused
    };
    const Case cases[] = {
        {{"--headless", "--input", "walk.txt", "--benchmark-frames"}, platform::kUntilInputEnds},
        {{"--benchmark-frames", "--input", "walk.txt"}, platform::kUntilInputEnds},
        {{"--flythrough", "--benchmark-frames"}, platform::kWholeFlyThrough},
        {{"--input", "walk.txt", "--benchmark-frames", "--flythrough"}, platform::kWholeFlyThrough},
        {{"--input", "walk.txt", "--benchmark-frames", "40"}, 40},
        {{"--benchmark-frames"}, 0},
        {{"--benchmark-frames", "--headless"}, 0},
    };
    for (const Case& c : cases) {
        platform::Options o;
        std::string message;
        const platform::ParseResult result = Parse(c.args, &o, &message);
        if (c.frames == 0) {
            EXPECT_EQ(result, platform::ParseResult::kError) << c.args.size();
            EXPECT_NE(message.find("--input"), std::string::npos) << message;
            continue;
        }
        ASSERT_EQ(result, platform::ParseResult::kOk) << message;
        EXPECT_EQ(o.benchmarkFrames, c.frames) << c.args.size();
        EXPECT_TRUE(o.headless);
    }
}

TEST(FrameRateRun, UnpacedRetracesDoNotWaitAndTheFixedClockMovesWithThePicturesDrawn) {
    VIInit();
    OSSetFixedClock(true);
    platform::VideoSetUnpaced(true);
    const OSTime before = OSGetTime();
    const uint64_t pacedBefore = platform::VideoPacedWaits();
    const uint32_t shown = platform::VideoShownFrames();
    for (int i = 0; i < 120; ++i) {
        VIFlush();
        VIWaitForRetrace();
    }
    const uint64_t paced = platform::VideoPacedWaits() - pacedBefore;
    const OSTime after = OSGetTime();
    platform::VideoSetUnpaced(false);
    OSSetFixedClock(false);

    EXPECT_EQ(platform::VideoShownFrames(), shown + 120);
    // Paced, each of them would sleep until its retrace: two seconds.
    EXPECT_EQ(paced, 0u);
    const uint64_t pacedAgain = platform::VideoPacedWaits();
    VIWaitForRetrace();
    EXPECT_EQ(platform::VideoPacedWaits(), pacedAgain + 1) << "a paced wait sleeps";
    // Exactly two seconds of game time, whatever the machine's speed.
    EXPECT_EQ(after - before, 120 * (OSMillisecondsToTicks(1000) / 60));
}

TEST(FrameRateRun, TheFixedClockStandsStillBetweenAdvances) {
    OSSetFixedClock(true);
    const OSTime a = OSGetTime();
    const OSTime b = OSGetTime();
    OSAdvanceFixedClock(OSMillisecondsToTicks(5));
    const OSTime c = OSGetTime();
    OSSetFixedClock(false);
    EXPECT_EQ(a, b);
    // On a whole millisecond of the time base, so that times read in
    // milliseconds fall the same way on every run.
    EXPECT_EQ(a % OS_TICKS_PER_MILLISECOND, 0);
    EXPECT_EQ(c - b, OSMillisecondsToTicks(5));
    EXPECT_FALSE(OSIsFixedClock());
}

// A pass of the game's loop lasts a retrace on the fixed clock whether or
// not it handed a picture over (a covered screen while the loading icon
// holds the drawing): a flushed picture moves it once, not twice.
TEST(FrameRateRun, ALoopPassWithoutAPictureStillLastsARetraceOnTheFixedClock) {
    const OSTime retrace = OSMillisecondsToTicks(1000) / 60;
    for (const bool flushed : {false, true}) {
        SCOPED_TRACE(flushed);
        OSSetFixedClock(true);
        const OSTime before = OSGetTime();
        if (flushed) VIFlush();
        VIEndLoopPass(before);
        const OSTime after = OSGetTime();
        OSSetFixedClock(false);
        EXPECT_EQ(after - before, retrace);
    }
}

// A fixed clock moved a minute ahead of the machine's (a boot run on the
// test clock): switched off, the time base goes on from there, not back.
TEST(FrameRateRun, TheClockNeverStepsBackWhenTheFixedClockEnds) {
    OSSetFixedClock(true);
    OSAdvanceFixedClock(OSSecondsToTicks(60));
    const OSTime fixed = OSGetTime();
    OSSetFixedClock(false);
    const OSTime a = OSGetTime();
    const OSTime b = OSGetTime();
    EXPECT_GE(a, fixed);
    EXPECT_LT(a - fixed, OSSecondsToTicks(5));
    EXPECT_GE(b, a);
}

}  // namespace
