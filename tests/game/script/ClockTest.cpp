// The game clock: its per-frame step at the rate in force, pauses, moving it
// on by hand and the time-range test across midnight.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "base/Timer.h"
#include "game/anim/CutsceneMgr.h"
#include "game/core/Progress.h"
#include "game/progress/Clock.h"
#include "support/Conversations.h"
#include "support/PeriodTree.h"
#include "support/StandIns.h"

namespace {

// Saves and restores nothing by itself: the clock is all static state, so SetUp and TearDown write
// known values into it around a test.
class ClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The timer is set before Initialise, so that the clock's last tick starts at 1000 and
        // Step measures from there.
        CTimer::m_snTimeInMilliseconds = 1000;
        // Initialise leaves the day count and the front-end pause as they are, so both are reset
        // by hand.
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
    // Moves the timer on and runs one Update. The clock measures from its last tick, so short
    // steps add up until a minute is due.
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
    // 150 ms since the last tick is more than 100, which gives one minute. The spare 50 ms are
    // dropped and the tick moves to now.
    Step(50);
    EXPECT_EQ(Clock::ms_nGameClockMinutes, 1);
    EXPECT_FALSE(Clock::m_bDoTheTimeWarp);
    Step(50);  // half a minute since the last tick
    EXPECT_EQ(Clock::ms_nGameClockSeconds, 30);
    // The 50 ms of the step before still count: 1050 / 100 gives 10 minutes, from 12:01 to 12:11.
    Step(1000);  // 10 minutes in one step: a time warp
    EXPECT_EQ(Clock::ms_nGameClockMinutes, 11);
    EXPECT_TRUE(Clock::m_bDoTheTimeWarp);
}

TEST_F(ClockTest, OneStepAdvancesAtMostOneHourAndWrapsTheDay) {
    Clock::SetGameClock(23, 58);
    // 505 ms are five minutes, which would make 0:03. When a step passes the hour the minutes
    // restart at 0, so the clock shows 0:00 and the day count goes up by one.
    Step(101 * 5);  // five minutes: past the hour, the extra minutes dropped
    EXPECT_EQ(Clock::ms_nGameClockHours, 0);
    EXPECT_EQ(Clock::ms_nGameClockMinutes, 0);
    EXPECT_EQ(Clock::ms_iDaysPassed, 1);
}

TEST_F(ClockTest, ATimerSetBackIsNoTimePassed) {
    Clock::SetGameClock(14, 20);
    // The last tick was at 1000, so the unsigned difference 500 - 1000 would be more than four
    // thousand million ms. Update has to take it as no time and make 500 the new tick.
    CTimer::m_snTimeInMilliseconds = 500;  // behind the last tick
    Clock::Update();
    EXPECT_EQ(Clock::ms_nGameClockHours, 14);
    EXPECT_EQ(Clock::ms_nGameClockMinutes, 20);
    Step(150);  // counts from the timer's new time
    EXPECT_EQ(Clock::ms_nGameClockMinutes, 21);
    // The timer running over its top is time passed as usual.
    CTimer::m_snTimeInMilliseconds = 0xFFFFFFF0u;
    // Set after the timer is moved, because SetGameClock takes the timer's present value as the
    // last tick.
    Clock::SetGameClock(9, 0);
    // 182 ms carry the timer over its top to 166. The unsigned difference is still 182, so one
    // minute passes.
    Step(0x20 + 150);
    EXPECT_EQ(Clock::ms_nGameClockHours, 9);
    EXPECT_EQ(Clock::ms_nGameClockMinutes, 1);
}

TEST_F(ClockTest, PausesKeepTheClockStillWithoutStoringTime) {
    for (int which = 0; which < 3; ++which) {
        // Called by hand to bring the timer, the clock and the rate back to their start for the
        // next kind of pause.
        SetUp();
        CCutsceneMgr::ms_running = which == 0;
        Clock::ForcePauseThroughLua(which == 1);
        Clock::ForcePauseThroughFrontEnd(which == 2);
        // 50 minutes' worth of time at 100 ms a minute, so a pause that failed would show clearly.
        Step(5000);
        EXPECT_TRUE(Clock::m_bPaused) << which;
        EXPECT_EQ(Clock::ms_nGameClockMinutes, 0) << which;
        CCutsceneMgr::ms_running = false;
        Clock::ForcePauseThroughLua(false);
        Clock::ForcePauseThroughFrontEnd(false);
        // The paused Update still moved the last tick on. Otherwise 5150 ms would be due now and
        // the clock would show 12:51 instead of 12:01.
        Step(150);  // only the time since the pause counts
        EXPECT_FALSE(Clock::m_bPaused) << which;
        EXPECT_EQ(Clock::ms_nGameClockMinutes, 1) << which;
    }
}

TEST_F(ClockTest, ARateOfZeroStandsStillInsteadOfDividingByZero) {
    // The on-mission rate of 0 falls back to the off-mission one, so that has to be 0 too for the
    // rate in force to be 0.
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
    // Start, target, minutes between them and midnights passed. From 20:15 to 6:00 is 225 minutes
    // to midnight and 360 after it, 585 in all and one day. The same time as now is 0 minutes, not
    // a whole day.
    const Case cases[] = {
        {12, 0, 12, 0, 0, 0}, {12, 0, 18, 30, 390, 0}, {20, 15, 6, 0, 585, 1}, {0, 0, 23, 59, 1439, 0},
    };
    for (const Case& c : cases) {
        Clock::ms_iDaysPassed = 0;
        // The start is written into the fields, since SetGameClock would move forward to it and
        // could count a day of its own.
        Clock::ms_nGameClockHours = uint8_t(c.fromH);
        Clock::ms_nGameClockMinutes = uint8_t(c.fromM);
        // Asked before the clock moves, because the answer is measured from the present time.
        EXPECT_EQ(Clock::GetGameClockMinutesUntil(uint8_t(c.toH), uint8_t(c.toM)), c.until);
        Clock::SetGameClock(uint8_t(c.toH), uint8_t(c.toM));
        EXPECT_EQ(Clock::ms_nGameClockHours, c.toH);
        EXPECT_EQ(Clock::ms_nGameClockMinutes, c.toM);
        EXPECT_EQ(Clock::ms_iDaysPassed, c.days) << c.fromH << ":" << c.fromM;
    }
    Clock::ms_iDaysPassed = 0;
    Clock::ms_nGameClockHours = 0;
    Clock::ms_nGameClockMinutes = 0;
    // 4381 minutes are three whole days and 61 minutes, so 0:00 becomes 1:01 on the third day
    // after.
    Clock::IncrementClock(3 * 1440 + 61);
    EXPECT_EQ(Clock::ms_iDaysPassed, 3);
    EXPECT_EQ(Clock::ms_nGameClockHours, 1);
    EXPECT_EQ(Clock::ms_nGameClockMinutes, 1);
}

TEST_F(ClockTest, DayNightAndAdvanceToNight) {
    Clock::SetGameClock(18, 59);
    EXPECT_TRUE(Clock::IsDayTime());
    // Night begins at 19:00, and the advance goes to 19:05, a little inside it.
    Clock::AdvanceToNightTime();
    EXPECT_EQ(Clock::ms_nGameClockHours, 19);
    EXPECT_EQ(Clock::ms_nGameClockMinutes, 5);
    EXPECT_TRUE(Clock::IsNightTime());
    Clock::SetGameClock(23, 0);
    // Without the test for night this would run forward to 19:05 of the next day.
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
        // The arguments are both hours first, then both minutes: 6 and 19, 30 and 0 mean 6:30 to
        // 19:00. The start belongs to the range and the end does not.
        EXPECT_EQ(Clock::GetIsTimeInRange(6, 19, 30, 0), c.dayRange) << c.h << ":" << c.m;
        // The start at 22:00 is later than the end at 5:15, so the range has to be read as passing
        // midnight.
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

// The mission answers a test gives the clock.
class MissionAnswers : public NoProgress {
public:
    // The answers come from plain fields, so a test can change them between two steps without
    // installing a new object.
    bool OnMission() const override { return onMission; }
    bool MissionCompleted(int mission) const override { return mission == passed; }
    int TopMissionKind() const override { return topKind; }
    bool TopMissionHandlesClock() const override { return handlesClock; }
    bool onMission = false;
    int passed = -1;
    int topKind = -1;
    bool handlesClock = false;
};

// Adds the other systems that can stop the clock to the base fixture: missions, conversation, HUD
// and shop.
class ClockRulesTest : public ClockTest {
protected:
    void SetUp() override {
        ClockTest::SetUp();
        SetProgress(&missions_);
    }
    void TearDown() override {
        // The global pointer refers to a member of this fixture, so it is cleared before the
        // fixture is destroyed.
        SetProgress(nullptr);
        talk_.reset();
        standins::SetHudStopsTime(false);
        standins::SetShopOpen(false);
        Clock::ForcePauseThroughLua(false);
        ClockTest::TearDown();
    }
    MissionAnswers missions_;
    std::unique_ptr<TwoPedConversation> talk_;
};

TEST_F(ClockRulesTest, EachPauseRuleStopsTheClockAndOnlyWhileItHolds) {
    // The schedule's tired period, for the minigame rule.
    PeriodTree periods({{"PER_DAY", 7, 0, 2, 0}, {"PER_TIRED", 2, 0, 7, 0, 3}});
    // One rule: set turns its condition on or off, and pauses says whether the clock must stop.
    // The hour picks the period, 3:00 in PER_TIRED and 12:00 in PER_DAY.
    struct Case {
        const char* what;
        int hour;
        std::function<void(MissionAnswers&, bool)> set;
        bool pauses;
    };
    const Case cases[] = {
        {"conversation", 12,
         [this](MissionAnswers&, bool on) {
             // Built when first needed and kept in the fixture, so the later call can switch the
             // same conversation off.
             if (talk_ == nullptr) talk_ = std::make_unique<TwoPedConversation>();
             talk_->Set(on);
         },
         true},
        {"cutscene", 12, [](MissionAnswers&, bool on) { CCutsceneMgr::ms_running = on; }, true},
        {"enabling mission not passed", 12,
         [](MissionAnswers&, bool on) { Clock::ms_nEnableMissionIndex = on ? 4 : -1; }, true},
        {"enabling mission passed", 12,
         [](MissionAnswers& m, bool on) {
             // An index of -1 turns the rule off. With 4 the clock waits until mission 4 is
             // passed, and the next case makes it passed.
             Clock::ms_nEnableMissionIndex = on ? 4 : -1;
             m.passed = 4;
         },
         false},
        {"script", 12, [](MissionAnswers&, bool on) { Clock::ForcePauseThroughLua(on); }, true},
        {"front end", 12, [](MissionAnswers&, bool on) { Clock::ForcePauseThroughFrontEnd(on); }, true},
        {"HUD", 12, [](MissionAnswers&, bool on) { standins::SetHudStopsTime(on); }, true},
        {"shop", 12, [](MissionAnswers&, bool on) { standins::SetShopOpen(on); }, true},
        {"mission handles the clock", 12, [](MissionAnswers& m, bool on) { m.handlesClock = on; }, true},
        {"minigame while tired", 3, [](MissionAnswers& m, bool on) { m.topKind = on ? 5 : -1; }, true},
        {"minigame by day", 12, [](MissionAnswers& m, bool on) { m.topKind = on ? 5 : -1; }, false},
        {"class while tired", 3, [](MissionAnswers& m, bool on) { m.topKind = on ? 1 : -1; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Assigned in place, so the pointer given to SetProgress stays valid while the answers go
        // back to their defaults.
        missions_ = MissionAnswers();
        Clock::SetGameClock(uint8_t(c.hour), 0);
        c.set(missions_, true);
        // Five minutes at 100 ms a minute: the clock shows 0 if the rule holds and 5 if it does
        // not.
        Step(500);
        EXPECT_EQ(Clock::m_bPaused, c.pauses);
        EXPECT_EQ(Clock::ms_nGameClockMinutes, c.pauses ? 0 : 5);
        c.set(missions_, false);
        Step(150);
        EXPECT_FALSE(Clock::m_bPaused);
        EXPECT_EQ(Clock::ms_nGameClockMinutes, c.pauses ? 1 : 6) << "only the time since the pause counts";
    }
}

TEST_F(ClockRulesTest, TheOnMissionRateHoldsWhileAMissionRuns) {
    Clock::SetMillisecondsPerGameMinute(1000, 100);
    missions_.onMission = true;
    // 250 ms at the mission rate of 100 are two minutes. At the other rate of 1000 they would be
    // none, so the rate is chosen before the minutes are counted.
    Step(250);
    EXPECT_EQ(Clock::ms_nGameClockMinutes, 2);
    EXPECT_EQ(Clock::ms_nMillisecondsPerGameMinute, 100u);
    missions_.onMission = false;
    // Back at 1000 ms a minute, 250 ms are too few. Keeping the mission rate would give minute 4.
    Step(250);
    EXPECT_EQ(Clock::ms_nGameClockMinutes, 2);
    EXPECT_EQ(Clock::ms_nMillisecondsPerGameMinute, 1000u);
}

TEST_F(ClockRulesTest, LeftoverTimeIsDroppedAndOnlyLongStepsWarp) {
    Clock::SetMillisecondsPerGameMinute(2000, 0);
    Step(4100);  // two minutes; the 100 ms are lost
    EXPECT_EQ(Clock::ms_nGameClockMinutes, 2);
    // Had the lost 100 ms been kept, 2050 ms would be due here and a third minute would pass.
    Step(1950);
    EXPECT_EQ(Clock::ms_nGameClockMinutes, 2);
    for (const auto& [minutes, warp] : {std::pair{5, false}, std::pair{7, true}}) {
        // The first pass also has the 1950 ms still waiting: 11960 / 2000 gives 5 minutes and no
        // warp. The second has 14010 ms, 7 minutes, and warps.
        Step(uint32_t(minutes) * 2000 + 10);
        EXPECT_EQ(Clock::m_bDoTheTimeWarp, warp) << minutes;
    }
    Clock::IncrementClock(6);
    EXPECT_TRUE(Clock::m_bDoTheTimeWarp);
    // Moving by hand follows the same limit, six minutes warp and five do not, and a short move
    // clears the flag again.
    Clock::IncrementClock(5);
    EXPECT_FALSE(Clock::m_bDoTheTimeWarp);
}

TEST_F(ClockRulesTest, InitialiseKeepsTheFrontEndPauseAndTheDays) {
    Clock::ms_iDaysPassed = 9;
    Clock::ForcePauseThroughFrontEnd(true);
    Clock::ForcePauseThroughLua(true);
    Clock::ms_nEnableMissionIndex = 3;
    Clock::SetGameClock(20, 0);
    // The clock goes from 20:00 to 12:00 without a midnight being counted, so the days stay at 9.
    Clock::Initialise(20000);
    EXPECT_EQ(Clock::ms_nGameClockHours, 12);
    EXPECT_EQ(Clock::ms_iDaysPassed, 9);
    EXPECT_TRUE(Clock::m_bForcePauseThroughFrontEnd);
    EXPECT_FALSE(Clock::m_bForcePauseThroughLua);
    EXPECT_EQ(Clock::ms_nEnableMissionIndex, -1);
}

}  // namespace
