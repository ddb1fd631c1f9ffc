// The game clock, time trackers and hour periods.
#include <gtest/gtest.h>

#include "base/TimeTracker.h"
#include "base/Timer.h"

namespace {

OSTime g_now = 1000000;
OSTime FakeTime() { return g_now; }

class Clock : public ::testing::Test {
protected:
    void SetUp() override {
        CTimer::ms_pfnGetTime = FakeTime;
        CTimer::Initialise();
    }
    void TearDown() override {
        CTimer::Initialise();
        CTimer::ms_pfnGetTime = OSGetTime;
    }
    // One update after ms of time base.
    static void Frame(double ms) {
        g_now += OSTime(ms * double(OS_TICKS_PER_MILLISECOND));
        CTimer::Update();
    }
};

TEST_F(Clock, TimeStepFollowsTheFrameDurationWithinItsLimits) {
    struct Case {
        double frameMs;
        float scale;
        float step;
        uint32_t gameMsAdvance;
    };
    const Case cases[] = {
        {1000.0 / 60.0, 1.0f, 0.8333f, 16},  // 60 frames per second
        {40.0, 1.0f, 2.0f, 40},              // 25 frames per second
        {100.0, 1.0f, 3.0f, 60},             // clipped: step 3, 60 ms of game time
        {5.0, 1.0f, 0.5f, 5},                // raised to the floor
        {1000.0 / 60.0, 0.5f, 0.4167f, 8},   // slowed: not raised to the floor
    };
    for (const Case& c : cases) {
        CTimer::Initialise();
        CTimer::ms_fTimeScale = c.scale;
        const uint32_t before = CTimer::m_snTimeInMilliseconds;
        Frame(c.frameMs);
        EXPECT_NEAR(CTimer::ms_fTimeStep, c.step, 0.001f) << c.frameMs << " ms at scale " << c.scale;
        EXPECT_EQ(CTimer::m_snTimeInMilliseconds - before, c.gameMsAdvance) << c.frameMs << " ms";
        EXPECT_EQ(CTimer::m_FrameCounter, 1u);
    }
}

TEST_F(Clock, ClippedFrameStillAdvancesTheUnclippedAndPlayTime) {
    const int32_t ms = CTimer::m_GameMilliseconds;
    const int32_t s = CTimer::m_GameSeconds;
    Frame(100.0);
    EXPECT_NEAR(CTimer::m_snTimeInMillisecondsNonClipped, 100.0f, 0.01f);
    EXPECT_NEAR(CTimer::ms_fTimeStepNonClipped, 5.0f, 0.001f);
    EXPECT_EQ((CTimer::m_GameSeconds - s) * 1000 + CTimer::m_GameMilliseconds - ms, 100);
    EXPECT_EQ(CTimer::GetFrameDurationInMilliseconds(), 60u);
}

TEST_F(Clock, PlayTimeCarriesIntoHours) {
    CTimer::m_GameHours = 0;
    CTimer::m_GameMinutes = 59;
    CTimer::m_GameSeconds = 59;
    CTimer::m_GameMilliseconds = 990;
    Frame(20.0);
    EXPECT_EQ(CTimer::m_GameHours, 1);
    EXPECT_EQ(CTimer::m_GameMinutes, 0);
    EXPECT_EQ(CTimer::m_GameSeconds, 0);
    EXPECT_EQ(CTimer::m_GameMilliseconds, 10);
}

// A frame of more milliseconds than 32 bits hold (the first update after a
// long suspension): game time takes the limit, play time the whole frame.
TEST_F(Clock, AFramePast32BitsOfMillisecondsCarriesPlayTimeWhole) {
    CTimer::m_GameHours = CTimer::m_GameMinutes = CTimer::m_GameSeconds = CTimer::m_GameMilliseconds = 0;
    const uint32_t before = CTimer::m_snTimeInMilliseconds;
    Frame(4294968320.0);  // 2^32 + 1024: 1193 hours, 2 minutes, 48.32 seconds
    EXPECT_EQ(CTimer::m_snTimeInMilliseconds - before, 60u);
    EXPECT_EQ(CTimer::ms_fTimeStep, 3.0f);
    EXPECT_EQ(CTimer::m_GameHours, 1193);
    EXPECT_EQ(CTimer::m_GameMinutes, 2);
    EXPECT_NEAR(CTimer::m_GameSeconds * 1000 + CTimer::m_GameMilliseconds, 48320, 1000) << "a float's precision";
    EXPECT_GE(CTimer::m_GameMilliseconds, 0);
    EXPECT_LT(CTimer::m_GameMilliseconds, 1000);
}

// A time base set behind the last update (another clock put in and taken
// out again): that frame takes no time on any clock, and the next counts
// from the new reading.
TEST_F(Clock, ATimeBaseSetBackMakesAFrameOfNoTime) {
    Frame(16.0);
    const uint32_t game = CTimer::m_snTimeInMilliseconds;
    const uint32_t pauseMode = CTimer::m_snTimeInMillisecondsPauseMode;
    const int32_t played = CTimer::m_GameSeconds * 1000 + CTimer::m_GameMilliseconds;
    Frame(-1630.0);
    EXPECT_EQ(CTimer::m_snTimeInMilliseconds, game);
    EXPECT_EQ(CTimer::m_snTimeInMillisecondsPauseMode, pauseMode);
    EXPECT_EQ(CTimer::m_GameSeconds * 1000 + CTimer::m_GameMilliseconds, played);
    EXPECT_EQ(CTimer::ms_fTimeStep, 0.5f) << "the floor, as for any short frame";
    Frame(20.0);
    EXPECT_EQ(CTimer::m_snTimeInMilliseconds, game + 20);
    EXPECT_EQ(CTimer::m_snTimeInMillisecondsPauseMode, pauseMode + 20);
}

TEST_F(Clock, PauseStopsGameTimeButNotRealTime) {
    for (bool user : {true, false}) {
        CTimer::Initialise();
        (user ? CTimer::m_UserPause : CTimer::m_CodePause) = true;
        const uint32_t game = CTimer::m_snTimeInMilliseconds;
        const uint32_t pauseMode = CTimer::m_snTimeInMillisecondsPauseMode;
        const uint32_t real = CTimer::GetCurrentTimeInMilleseconds();
        Frame(1000.0 / 60.0);
        EXPECT_EQ(CTimer::ms_fTimeStep, 0.0f);
        EXPECT_EQ(CTimer::m_snTimeInMilliseconds, game);
        EXPECT_EQ(CTimer::m_snTimeInMillisecondsPauseMode, pauseMode + 16);
        EXPECT_EQ(CTimer::GetCurrentTimeInMilleseconds(), real + 16);
    }
}

TEST_F(Clock, NestedSuspensionNeedsAsManyResumes) {
    Frame(16.0);
    CTimer::Suspend();
    CTimer::Suspend();
    const uint32_t frames = CTimer::m_FrameCounter;
    Frame(30.0);
    CTimer::Resume();
    Frame(30.0);
    EXPECT_EQ(CTimer::m_FrameCounter, frames);
    EXPECT_TRUE(CTimer::m_bTimerStopped);
    CTimer::Resume();
    EXPECT_FALSE(CTimer::m_bTimerStopped);
    const uint32_t game = CTimer::m_snTimeInMilliseconds;
    Frame(0.0);
    // The first update after the suspension sees the whole gap as one frame,
    // limited by the time correction.
    EXPECT_EQ(CTimer::m_FrameCounter, frames + 1);
    EXPECT_EQ(CTimer::m_snTimeInMilliseconds, game + 60);
    // A resume too many does not unbalance the next suspension.
    CTimer::Resume();
    CTimer::Suspend();
    EXPECT_TRUE(CTimer::m_bTimerStopped);
    CTimer::Resume();
}

TEST_F(Clock, TrackerFiresOnceItsPeriodHasPassed) {
    TimeTracker tracker;
    EXPECT_FALSE(tracker.HasFired());
    EXPECT_FALSE(tracker.IsRunning());
    tracker.SetMilliseconds(50);
    EXPECT_TRUE(tracker.IsRunning());
    EXPECT_FALSE(tracker.HasFired());
    Frame(40.0);
    tracker.SetMillisecondsOnce(1000);  // running: not restarted
    Frame(20.0);
    EXPECT_TRUE(tracker.HasFired());
    EXPECT_FALSE(tracker.IsRunning());
    EXPECT_TRUE(tracker.m_bRunning);
    tracker.Clear();
    EXPECT_FALSE(tracker.HasFired());
    tracker.SetSeconds(1.5f);
    EXPECT_EQ(tracker.m_nPeriod, 1500);
    tracker.SetRandomSeconds(2.0f, 3.0f);
    EXPECT_GE(tracker.m_nPeriod, 2000);
    EXPECT_LE(tracker.m_nPeriod, 3000);
}

TEST(TimePeriod, HoursWithinPeriodIncludingAcrossMidnight) {
    const CTimePeriod night(22, 6), day(8, 17);
    for (int hour : {22, 23, 0, 6}) EXPECT_TRUE(night.TimeWithinPeriod(hour)) << hour;
    for (int hour : {7, 12, 21}) EXPECT_FALSE(night.TimeWithinPeriod(hour)) << hour;
    EXPECT_TRUE(day.TimeWithinPeriod(8));
    EXPECT_TRUE(day.TimeWithinPeriod(17));
    EXPECT_FALSE(day.TimeWithinPeriod(18));
    EXPECT_FALSE(day.TimeWithinPeriod(7));
}

}  // namespace
