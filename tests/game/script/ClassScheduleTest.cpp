// The class schedule: the period the clock lies in, the time-cycle script's
// end and start calls when it changes, the days, the period queries, and
// period records that are missing, foreign or too many.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/Timer.h"
#include "game/core/ScriptEvents.h"
#include "game/progress/ClassSchedule.h"
#include "game/progress/Clock.h"
#include "game/script/ScriptEventsImpl.h"
#include "game/script/ScriptManager.h"
#include "support/PeriodTree.h"
#include "support/ScriptTestSupport.h"

namespace {

// Reads the time-cycle script out of the source tree and returns its text. A file that cannot be
// opened gives an empty string and no failure here, so a wrong MARROWFEN_SOURCE_DIR shows up
// later, in the tests that use the text.
std::string SampleTimeCycleScript() {
    std::ifstream file(std::string(MARROWFEN_SOURCE_DIR) + "/data/scripts/STimeCycle.lua");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Writes the clock's fields directly, so the time can go backwards and no midnight is counted,
// unlike Clock::SetGameClock, which moves forward. The current period follows at the next Update,
// while IsActivePeriod answers from the new time at once.
void At(int hour, int minute, int second = 0) {
    Clock::ms_nGameClockHours = uint8_t(hour);
    Clock::ms_nGameClockMinutes = uint8_t(minute);
    Clock::ms_nGameClockSeconds = uint16_t(second);
}

// A school morning: two periods back to back, a class, and a night period
// across midnight.
const std::vector<PeriodRecord> kMorning = {
    {"PER_EARLY", 7, 0, 8, 0},
    {"PER_BELL", 8, 0, 9, 0, 0, "F_ClassStart", "F_ClassEnd"},
    {"PER_CLASS", 9, 0, 11, 30, 1},
    {"PER_NIGHT", 23, 0, 2, 0, 3},
};

class ClassScheduleTest : public ::testing::Test {
protected:
    void SetUp() override {
        CTimer::m_snTimeInMilliseconds = 1000;
        SetScriptEvents(&TheScriptEvents());
    }
    // The event handler, the clock and the timer are globals, so they are put back here for the
    // tests that follow.
    void TearDown() override {
        SetScriptEvents(nullptr);
        At(12, 0);
        CTimer::m_snTimeInMilliseconds = 0;
    }
    // Calls a function of the loaded script and returns its number. A script that is not loaded
    // gives -1, which cannot be mistaken for a count of 0.
    static int Ask(const char* function) {
        LuaScript* script = ScriptManager::GetScriptByName("STimeCycle.lua");
        return script != nullptr ? script->ExecuteFunctionCall(function, 0, false) : -1;
    }
};

TEST_F(ClassScheduleTest, EachChangeOfPeriodMakesOneEndAndOneStartCall) {
    // Declared before the tree, so it is destroyed after it and the scripts outlast the schedule's
    // records.
    ScriptTestRuntime runtime({{"STimeCycle.lua", SampleTimeCycleScript()}});
    PeriodTree tree(kMorning);
    // The last second of PER_EARLY. Period 0 is the current one from the start, so this Update
    // sees no change.
    At(7, 59, 59);
    g_ClassSchedule.Update();
    EXPECT_EQ(g_ClassSchedule.GetCurrentPeriod(), 0);
    EXPECT_TRUE(g_ClassSchedule.IsActivePeriod(0));
    EXPECT_EQ(ScriptManager::GetScriptByName("STimeCycle.lua"), nullptr) << "no change, no script";

    At(8, 0, 0);
    // A period's end time is outside it: 8:00:00 belongs to PER_BELL already, before any Update
    // has run.
    EXPECT_FALSE(g_ClassSchedule.IsActivePeriod(0));
    // The first of the three updates sees the change from 0 to 1. The others find period 1
    // current, so the counts below stay at one.
    for (int frame = 0; frame < 3; ++frame) g_ClassSchedule.Update();
    EXPECT_EQ(g_ClassSchedule.GetCurrentPeriod(), 1);
    EXPECT_EQ(Ask("PeriodsEnded"), 1);
    EXPECT_EQ(Ask("PeriodsStarted"), 1);
    EXPECT_EQ(Ask("ClassesStarted"), 1) << "the period's own start function";
    EXPECT_EQ(Ask("InClass"), 1);

    // A jump of the clock across several periods: still one of each, the
    // old period's end function and the first active period's start.
    Clock::SetGameClock(23, 30);
    // The clock goes from 8:00 to 23:30 past PER_CLASS, which no Update saw. The change is from 1
    // to 3 directly, so the totals rise from one to two and not to three.
    for (int frame = 0; frame < 3; ++frame) g_ClassSchedule.Update();
    EXPECT_EQ(g_ClassSchedule.GetCurrentPeriod(), 3);
    EXPECT_EQ(Ask("PeriodsEnded"), 2);
    EXPECT_EQ(Ask("PeriodsStarted"), 2);
    EXPECT_EQ(Ask("InClass"), 0) << "the class period's end function";
    EXPECT_TRUE(g_ClassSchedule.AfterCurfew());
}

TEST_F(ClassScheduleTest, BetweenPeriodsTheOldOneStaysUntilTheNextBegins) {
    ScriptTestRuntime runtime({{"STimeCycle.lua", SampleTimeCycleScript()}});
    PeriodTree tree(kMorning);
    At(7, 30);
    g_ClassSchedule.Update();
    At(11, 30);  // after the class, before the night: no period
    g_ClassSchedule.Update();
    At(12, 0);
    g_ClassSchedule.Update();
    // PER_BELL and PER_CLASS went by between two updates, and neither 11:30 nor 12:00 lies in a
    // period, so period 0 is still current.
    EXPECT_EQ(g_ClassSchedule.GetCurrentPeriod(), 0);
    EXPECT_EQ(ScriptManager::GetScriptByName("STimeCycle.lua"), nullptr);
    EXPECT_EQ(g_ClassSchedule.GetDay(), 0);
    At(23, 0);
    g_ClassSchedule.Update();
    g_ClassSchedule.Update();
    EXPECT_EQ(g_ClassSchedule.GetCurrentPeriod(), 3);
    // The end call for period 0 comes together with the start call for period 3, hours after 8:00,
    // when period 0 ran out.
    EXPECT_EQ(Ask("PeriodsEnded"), 1);
    EXPECT_EQ(Ask("PeriodsStarted"), 1);
}

TEST_F(ClassScheduleTest, PeriodZeroStartsEachNewDay) {
    ScriptTestRuntime runtime({{"STimeCycle.lua", SampleTimeCycleScript()}});
    PeriodTree tree(kMorning);
    At(7, 0);
    g_ClassSchedule.Update();
    EXPECT_EQ(g_ClassSchedule.GetDay(), 0) << "period 0 was current already";
    // The schedule's day goes up when period 0 becomes current after another period. Going to 9:00
    // first makes PER_CLASS current, so the return to 7:00 is a change. The clock never passes
    // midnight here.
    for (int day = 1; day <= 6; ++day) {
        At(9, 0);
        g_ClassSchedule.Update();
        At(7, 0);
        g_ClassSchedule.Update();
        EXPECT_EQ(g_ClassSchedule.GetDay(), day);
    }
    EXPECT_TRUE(g_ClassSchedule.IsDay(6));
    // With the second argument true the day is taken within the cycle: 6 % 5 is 1, so day 6
    // matches 1 and no longer matches 6.
    EXPECT_TRUE(g_ClassSchedule.IsDay(1, true)) << "the sixth day is the second of a five-day cycle";
    EXPECT_FALSE(g_ClassSchedule.IsDay(6, true));

    // A day outside 0 to 4 becomes 0 and is not wrapped: 7 gives 0, where 7 % 5 would give 2.
    const struct {
        int set, day;
    } days[] = {{7, 0}, {-1, 0}, {5, 0}, {4, 4}, {0, 0}, {3, 3}};
    for (const auto& d : days) {
        g_ClassSchedule.SetDay(d.set);
        EXPECT_EQ(g_ClassSchedule.GetDay(), d.day) << d.set;
    }

    // A cycle of no days in the tuning keeps the five-day cycle.
    TimeCycleButes cycle;
    cycle.Reset();
    cycle.m_nDaysPerCycle = 0;
    // The shared pointer refers to a local object, so it must be cleared before the test returns.
    TimeCycleButes::s_pTimeCycleButes = &cycle;
    g_ClassSchedule.SetDay(3);
    EXPECT_TRUE(g_ClassSchedule.IsDay(3, true));
    TimeCycleButes::s_pTimeCycleButes = nullptr;
}

TEST_F(ClassScheduleTest, TimeTestsAndPeriodQueries) {
    PeriodTree tree(kMorning);
    // No Update runs in this test, so period 0 stays current while the clock moves. The queries
    // that use the current period depend on that.
    const int night = g_ClassSchedule.FindPeriod("PER_NIGHT");
    const int cls = g_ClassSchedule.FindPeriod("PER_CLASS");
    EXPECT_EQ(night, 3);
    EXPECT_EQ(g_ClassSchedule.FindPeriod("per_night"), -1) << "names compare exactly";
    EXPECT_EQ(g_ClassSchedule.FindPeriod(nullptr), -1);

    // The columns are three windows: night is 23:00 to 2:00, classLead10 is PER_CLASS opened ten
    // minutes early, 8:50 to 11:30, and classFirst30 is its first half hour, from 9:00 to 9:30. A
    // last argument of -1 keeps the period's own end.
    const struct {
        int h, m;
        bool night, classLead10, classFirst30;
    } times[] = {
        {1, 30, true, false, false},  {23, 30, true, false, false}, {2, 0, false, false, false},
        {22, 59, false, false, false}, {8, 50, false, true, false},  {8, 49, false, false, false},
        {9, 29, false, true, true},    {9, 31, false, true, false},  {11, 30, false, false, false},
    };
    for (const auto& t : times) {
        At(t.h, t.m);
        EXPECT_EQ(g_ClassSchedule.IsActivePeriod(night), t.night) << t.h << ":" << t.m;
        EXPECT_EQ(g_ClassSchedule.IsPeriodActive(cls, 10, -1), t.classLead10) << t.h << ":" << t.m;
        EXPECT_EQ(g_ClassSchedule.IsPeriodActive(cls, 0, 30), t.classFirst30) << t.h << ":" << t.m;
    }
    // A lead that reaches back past midnight wraps into the evening before.
    At(23, 50);
    // A lead of 480 minutes before 7:00 opens the window at 23:00, so 23:50 is inside it.
    EXPECT_TRUE(g_ClassSchedule.IsPeriodActive(0, 8 * 60, -1));
    // Index 4 is one past the last of the four loaded periods.
    for (int bad : {-1, 4, 20}) {
        EXPECT_FALSE(g_ClassSchedule.IsActivePeriod(bad));
        EXPECT_FALSE(g_ClassSchedule.IsPeriodActive(bad, 0, -1));
    }

    At(7, 45);
    EXPECT_EQ(g_ClassSchedule.GetMinutesLeftInPeriod(0), 15);
    At(8, 30);
    // The end at 8:00 is already past, so the minutes run to tomorrow's: 23 hours 30 minutes, or
    // 1410.
    EXPECT_EQ(g_ClassSchedule.GetMinutesLeftInPeriod(0), 1410);
    EXPECT_EQ(g_ClassSchedule.GetTotalPeriodMinutes(cls), 150);
    // Across midnight the length gains a day: 120 - 1380 + 1440 = 180.
    EXPECT_EQ(g_ClassSchedule.GetTotalPeriodMinutes(night), 180);
    int hour = -1, minute = -1;
    g_ClassSchedule.GetPeriodStartTime(cls, hour, minute);
    EXPECT_EQ(hour * 60 + minute, 9 * 60);
    g_ClassSchedule.GetPeriodEndTime(cls, hour, minute);
    EXPECT_EQ(hour * 60 + minute, 11 * 60 + 30);

    // Types: the current period's for an index that names none.
    EXPECT_EQ(g_ClassSchedule.GetTimePeriodType(cls), 1);
    EXPECT_EQ(g_ClassSchedule.GetTimePeriodType(-1), 0);
    EXPECT_FALSE(g_ClassSchedule.AfterCurfew());
    // PER_CLASS is the one period of type 1. PER_BELL comes sooner but has type 0 and is passed
    // over.
    EXPECT_EQ(g_ClassSchedule.GetNextWarningPeriod(), cls);
}

// Seconds must not be rounded to the nearest minute: 7:59:59 would become 8:00 and drop out of the
// period, and 6:59:59 would become 7:00 and fall into it.
TEST_F(ClassScheduleTest, TheTimeTestCountsTheClocksSeconds) {
    PeriodTree tree({{"PER_HALF", 7, 0, 8, 0}});
    At(7, 59, 59);
    EXPECT_TRUE(g_ClassSchedule.IsActivePeriod(0));
    At(8, 0, 0);
    EXPECT_FALSE(g_ClassSchedule.IsActivePeriod(0));
    At(6, 59, 59);
    EXPECT_FALSE(g_ClassSchedule.IsActivePeriod(0));
}

TEST_F(ClassScheduleTest, BadOrMissingRecordsLeaveAWorkingSchedule) {
    {
        // A record of another tuning class among the periods is left out.
        PeriodTree tree(kMorning, {1});
        EXPECT_EQ(g_ClassSchedule.GetPeriodCount(), 3);
        EXPECT_EQ(g_ClassSchedule.FindPeriod("PER_BELL"), -1);
        // The records behind the foreign one close up, so PER_CLASS has index 1 here instead of 2.
        // Code that needs a period should look it up by name.
        EXPECT_EQ(g_ClassSchedule.FindPeriod("PER_CLASS"), 1);
    }
    {
        // More periods than the schedule holds: the first ones are kept.
        std::vector<PeriodRecord> many;
        // One period an hour, with its index as its type, so period 19 runs from 19:00 to 20:00
        // and period 1 is the one of type 1.
        for (int i = 0; i < 24; ++i) many.push_back({"PER_HOUR", i, 0, i + 1, 0, i});
        PeriodTree tree(many);
        EXPECT_EQ(g_ClassSchedule.GetPeriodCount(), CClassSchedule::kMaxPeriods);
        At(19, 30);
        EXPECT_TRUE(g_ClassSchedule.IsActivePeriod(19));
        At(22, 30);
        g_ClassSchedule.Update();
        EXPECT_EQ(g_ClassSchedule.GetCurrentPeriod(), 0) << "no kept period holds 22:30";
        EXPECT_EQ(g_ClassSchedule.GetNextWarningPeriod(), 1);
    }
    {
        // No period records at all: nothing changes, no script is asked for.
        ScriptTestRuntime runtime({{"STimeCycle.lua", SampleTimeCycleScript()}});
        PeriodTree tree({});
        // These hours would fall in different periods of a filled schedule. With none loaded, no
        // Update may find a change.
        for (int h : {0, 7, 12, 23}) {
            At(h, 0);
            g_ClassSchedule.Update();
        }
        EXPECT_EQ(g_ClassSchedule.GetPeriodCount(), 0);
        EXPECT_EQ(g_ClassSchedule.GetDay(), 0);
        EXPECT_EQ(g_ClassSchedule.GetTimePeriodType(-1), 0);
        EXPECT_FALSE(g_ClassSchedule.AfterCurfew());
        EXPECT_EQ(g_ClassSchedule.GetNextWarningPeriod(), -1);
        EXPECT_EQ(ScriptManager::GetScriptByName("STimeCycle.lua"), nullptr);
    }
    {
        // Without its script the periods still change.
        ScriptTestRuntime runtime(std::initializer_list<std::pair<std::string, std::string>>{});
        PeriodTree tree(kMorning);
        At(9, 30);
        // The change from 0 to 2 is made although the script cannot be found, so the schedule's
        // state does not depend on the calls succeeding.
        g_ClassSchedule.Update();
        EXPECT_EQ(g_ClassSchedule.GetCurrentPeriod(), 2);
        EXPECT_EQ(ScriptManager::GetScriptByName("STimeCycle.lua"), nullptr);
    }
}

TEST_F(ClassScheduleTest, ReadsItsRecordsAgainWhenTheTuningIsReloaded) {
    const int before = GlobalButes::GetCBCount();
    {
        PeriodTree tree(kMorning);
        g_ClassSchedule.Init();  // a second Init keeps one registration
        EXPECT_EQ(GlobalButes::GetCBCount(), before + 1);
        // The head of the list is taken as the schedule's entry, which needs the newest
        // registration to stand first if others exist.
        GlobalButes::CallbackEntry* entry = GlobalButes::g_CBHead;
        ASSERT_NE(entry, nullptr);
        entry->m_pCallback(entry->m_pData);  // what a reload runs
        EXPECT_EQ(GlobalButes::GetCBCount(), before + 1);
        // Four and not eight: a reload replaces the periods and does not add to them.
        EXPECT_EQ(g_ClassSchedule.GetPeriodCount(), 4);
    }
    EXPECT_EQ(GlobalButes::GetCBCount(), before) << "Term drops it";
}

}  // namespace
