// The game clock: its per-frame step at the rate in force, pauses, moving it
// on by hand and the time-range test across midnight.
#include <gtest/gtest.h>

#include "base/Timer.h"
#include "game/anim/CutsceneMgr.h"
#include "game/progress/Clock.h"

namespace {

class ClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        CTimer::m_snTimeInMilliseconds = 1000;
        Clock::ms_iDaysPassed = 0;
        Clock::ForcePauseThroughFrontEnd(false);
        Clock::Initialise(20000);
        Clock::SetMillisecondsPerGameMinute(100, 0);
    }
    void TearDown() override {
        CTimer::m_snTimeInMilliseconds = 0;
        CCutsceneMgr::ms_running = false;
        Clock::ForcePauseThroughFrontEnd(false);
        Clock::Initialise(20000);
        Clock::SetMillisecondsPerGameMinute(2000, 2000);
    }
    static void Step(uint32_t ms) {
        CTimer::m_snTimeInMilliseconds += ms;
        Clock::Update();
    }
};

TEST_F(ClockTest, StartsAtNoonAndRunsAtTheRateInForce) {
    EXPECT_EQ(Clock::ms_nGameClockHours, 12);
    EXPECT_EQ(Clock::ms_nGameClockMinutes, 0);
    EXPECT_EQ(Clock::ms_nMillisecondsPerGameMinuteOnMission, 100u);  // 0 takes the off-mission rate
    Step(100);  // not more than the rate: no minute yet
    EXPECT_EQ(Clock::ms_nGameClockMinutes, 0);
    EXPECT_EQ(Clock::ms_nGameClockSeconds, 0);  // 100 ms at 100 ms a minute wraps to 60 % 60
    Step(50);
    EXPECT_EQ(Clock::ms_nGameClockMinutes, 1);
    EXPECT_FALSE(Clock::m_bDoTheTimeWarp);
    Step(50);  // half a minute since the last tick
    EXPECT_EQ(Clock::ms_nGameClockSeconds, 30);
    Step(1000);  // 10 minutes in one step: a time warp
    EXPECT_EQ(Clock::ms_nGameClockMinutes, 11);
    EXPECT_TRUE(Clock::m_bDoTheTimeWarp);
}

TEST_F(ClockTest, OneStepAdvancesAtMostOneHourAndWrapsTheDay) {
    Clock::SetGameClock(23, 58);
    Step(101 * 5);  // five minutes: past the hour, the extra minutes dropped
    EXPECT_EQ(Clock::ms_nGameClockHours, 0);
    EXPECT_EQ(Clock::ms_nGameClockMinutes, 0);
    EXPECT_EQ(Clock::ms_iDaysPassed, 1);
}

TEST_F(ClockTest, PausesKeepTheClockStillWithoutStoringTime) {
    for (int which = 0; which < 3; ++which) {
        SetUp();
        CCutsceneMgr::ms_running = which == 0;
        Clock::ForcePauseThroughLua(which == 1);
        Clock::ForcePauseThroughFrontEnd(which == 2);
        Step(5000);
        EXPECT_TRUE(Clock::m_bPaused) << which;
        EXPECT_EQ(Clock::ms_nGameClockMinutes, 0) << which;
        CCutsceneMgr::ms_running = false;
        Clock::ForcePauseThroughLua(false);
        Clock::ForcePauseThroughFrontEnd(false);
        Step(150);  // only the time since the pause counts
        EXPECT_FALSE(Clock::m_bPaused) << which;
        EXPECT_EQ(Clock::ms_nGameClockMinutes, 1) << which;
    }
}

TEST_F(ClockTest, ARateOfZeroStandsStillInsteadOfDividingByZero) {
    Clock::SetMillisecondsPerGameMinute(0, 0);
    Step(1000);
    EXPECT_EQ(Clock::ms_nGameClockHours, 12);
    EXPECT_EQ(Clock::ms_nGameClockMinutes, 0);
}

TEST_F(ClockTest, SetGameClockMovesForwardAcrossMidnight) {
    struct Case {
        int fromH, fromM, toH, toM;
        unsigned until;
        int days;
    };
    const Case cases[] = {
        {12, 0, 12, 0, 0, 0}, {12, 0, 18, 30, 390, 0}, {20, 15, 6, 0, 585, 1}, {0, 0, 23, 59, 1439, 0},
    };
    for (const Case& c : cases) {
        Clock::ms_iDaysPassed = 0;
        Clock::ms_nGameClockHours = uint8_t(c.fromH);
        Clock::ms_nGameClockMinutes = uint8_t(c.fromM);
        EXPECT_EQ(Clock::GetGameClockMinutesUntil(uint8_t(c.toH), uint8_t(c.toM)), c.until);
        Clock::SetGameClock(uint8_t(c.toH), uint8_t(c.toM));
        EXPECT_EQ(Clock::ms_nGameClockHours, c.toH);
        EXPECT_EQ(Clock::ms_nGameClockMinutes, c.toM);
        EXPECT_EQ(Clock::ms_iDaysPassed, c.days) << c.fromH << ":" << c.fromM;
    }
    Clock::ms_iDaysPassed = 0;
    Clock::ms_nGameClockHours = 0;
    Clock::ms_nGameClockMinutes = 0;
    Clock::IncrementClock(3 * 1440 + 61);
    EXPECT_EQ(Clock::ms_iDaysPassed, 3);
    EXPECT_EQ(Clock::ms_nGameClockHours, 1);
    EXPECT_EQ(Clock::ms_nGameClockMinutes, 1);
}

TEST_F(ClockTest, DayNightAndAdvanceToNight) {
    Clock::SetGameClock(18, 59);
    EXPECT_TRUE(Clock::IsDayTime());
    Clock::AdvanceToNightTime();
    EXPECT_EQ(Clock::ms_nGameClockHours, 19);
    EXPECT_EQ(Clock::ms_nGameClockMinutes, 5);
    EXPECT_TRUE(Clock::IsNightTime());
    Clock::SetGameClock(23, 0);
    Clock::AdvanceToNightTime();  // at night: nothing
    EXPECT_EQ(Clock::ms_nGameClockHours, 23);
    EXPECT_FLOAT_EQ(Clock::GetMinutesSinceMidnight(), 1380.0f);
}

TEST_F(ClockTest, TimeRangesWithAndWithoutMidnight) {
    struct Case {
        int h, m;
        bool dayRange, nightRange;  // [6:30, 19:00) and [22:00, 5:15)
    };
    const Case cases[] = {{6, 29, false, false}, {6, 30, true, false}, {18, 59, true, false}, {19, 0, false, false},
                          {22, 0, false, true},  {0, 0, false, true},  {5, 14, false, true},  {5, 15, false, false}};
    for (const Case& c : cases) {
        Clock::ms_nGameClockHours = uint8_t(c.h);
        Clock::ms_nGameClockMinutes = uint8_t(c.m);
        EXPECT_EQ(Clock::GetIsTimeInRange(6, 19, 30, 0), c.dayRange) << c.h << ":" << c.m;
        EXPECT_EQ(Clock::GetIsTimeInRange(22, 5, 0, 15), c.nightRange) << c.h << ":" << c.m;
    }
}

TEST_F(ClockTest, StoreAndRestore) {
    Clock::SetGameClock(9, 45);
    Clock::StoreClock();
    Clock::SetGameClock(21, 0);
    Clock::RestoreClock();
    EXPECT_EQ(Clock::ms_nGameClockHours, 9);
    EXPECT_EQ(Clock::ms_nGameClockMinutes, 45);
}

}  // namespace
