// The mission timer, objective, counter and statistics commands, called as a
// script calls them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <variant>

#include "base/Timer.h"
#include "engine/script/ScriptVM.h"
#include "game/hud/HUDGenericCounter.h"
#include "game/missions/MissionObjectiveMgr.h"
#include "game/missions/ObjectiveSystem.h"
#include "game/progress/Clock.h"
#include "game/progress/Stats.h"
#include "game/script/commands/TimerCommands.h"

namespace {

using Arg = std::variant<double, bool, const char*>;

// Calls timer, objective, counter and statistics commands with mixed arguments and compares their
// results with the global managers behind them. Time is a plain global that the tests move forward
// by hand, so a count-down can be checked to the millisecond without waiting. Call and CallBool
// empty the stack, push the arguments and pick out the first result. The managers keep their state
// between tests, so SetUp and TearDown both reset them.
class TimerCommands : public ::testing::Test {
protected:
    void SetUp() override {
        L = ScriptVM::Open();
        ASSERT_NE(L, nullptr);
        // The timers measure from this value; tests add to it to let time pass.
        CTimer::m_snTimeInMilliseconds = 1000;
        g_ObjectiveSystem.Reset();
        g_MissionObjectiveMgr.RemoveAllObjectives();
        HUDGenericCounter::Get().Reset();
        CStats::Initialise();
    }
    void TearDown() override {
        ScriptVM::Close(L);
        g_ObjectiveSystem.Reset();
        g_MissionObjectiveMgr.RemoveAllObjectives();
        HUDGenericCounter::Get().Reset();
        CStats::Initialise();
        CTimer::m_snTimeInMilliseconds = 0;
        // The fixed-timer test moves the clock, so noon is put back for tests that follow.
        Clock::ms_nGameClockHours = 12;
        Clock::ms_nGameClockMinutes = 0;
        Clock::ms_nGameClockSeconds = 0;
    }
    // Calls the command with the arguments; its first result (nil for none).
    double Call(int (*command)(lua_State*), std::initializer_list<Arg> args) {
        ScriptVM::SetTop(L, 0);
        for (const Arg& arg : args) {
            // Numbers in the calls are written as doubles, because an int does not convert to one
            // alternative of Arg and would not compile.
            if (const double* n = std::get_if<double>(&arg)) ScriptVM::PushNumber(L, *n);
            else if (const bool* b = std::get_if<bool>(&arg)) ScriptVM::PushBool(L, *b);
            else ScriptVM::PushString(L, std::get<const char*>(arg));
        }
        // Results are pushed after the arguments, so the first one is at the argument count plus
        // one, counted from 1. A command without results gives -12345, a value that no check here
        // expects.
        const int before = ScriptVM::GetTop(L);
        const int results = command(L);
        last = results;
        return results > 0 ? ScriptVM::ToNumber(L, before + 1) : -12345.0;
    }
    bool CallBool(int (*command)(lua_State*), std::initializer_list<Arg> args) {
        Call(command, args);
        // Counting back from the top by the number of results gives the first one, however many
        // arguments lie below.
        return last > 0 && ScriptVM::ToBoolean(L, -last);
    }
    lua_State* L = nullptr;
    int last = 0;
};

TEST_F(TimerCommands, TheCountDownKeepsSixteenBitsAndFreezesWhenStopped) {
    Call(cmdMissionTimerStart, {70000.0});
    // 70,000 - 65,536 = 4,464 seconds, held as 4,464,000 milliseconds.
    EXPECT_EQ(g_ObjectiveSystem.GetObjectiveDuration(), 4464u * 1000u) << "70,000 modulo 65,536";
    EXPECT_TRUE(g_ObjectiveSystem.IsObjectiveTimeEnabled());
    EXPECT_EQ(Call(cmdMissionTimerGetTimeRemaining, {}), 4464.0);
    EXPECT_FALSE(CallBool(cmdMissionTimerHasFinished, {}));

    CTimer::m_snTimeInMilliseconds += 1500;
    // 4,464,000 - 1,500 = 4,462,500 milliseconds, which is 4,462 whole seconds.
    EXPECT_EQ(Call(cmdMissionTimerGetTimeRemaining, {}), 4462.0) << "truncated to whole seconds";
    Call(cmdMissionTimerStop, {});
    CTimer::m_snTimeInMilliseconds += 60000;
    EXPECT_EQ(Call(cmdMissionTimerGetTimeRemaining, {}), 4462.0) << "the stop froze it";

    // A new start after the stop sets the timer running again, now with two seconds.
    Call(cmdMissionTimerStart, {2.0});
    Call(cmdMissionTimerPause, {true});
    EXPECT_TRUE(g_ObjectiveSystem.IsObjectiveTimePaused());
    CTimer::m_snTimeInMilliseconds += 5000;
    EXPECT_FALSE(CallBool(cmdMissionTimerHasFinished, {})) << "paused time does not count";
    Call(cmdMissionTimerPause, {false});
    CTimer::m_snTimeInMilliseconds += 2000;
    // Five paused seconds and two running ones have passed. Just the two count, and reaching the
    // duration exactly is already finished.
    EXPECT_TRUE(CallBool(cmdMissionTimerHasFinished, {}));
    EXPECT_EQ(Call(cmdMissionTimerGetTimeRemaining, {}), 0.0);
}

TEST_F(TimerCommands, TheFixedTimerRunsToTheTimeOfDayTomorrowWhenItHasPassed) {
    struct Case {
        int nowH, nowM, nowS;
        double h, m, s;
        unsigned seconds;
    };
    // From 22:00 to 6:00 is -57,600 seconds, and a day of 86,400 more makes 28,800. One second
    // past the target gives 86,399, while the target time itself gives 0 and not a whole day.
    const Case cases[] = {
        {22, 0, 0, 6, 0, 0, 28800}, {5, 0, 0, 6, 0, 0, 3600}, {6, 0, 0, 6, 0, 0, 0},
        {6, 0, 1, 6, 0, 0, 86399},  {12, 30, 15, 12, 31, 0, 45},
    };
    for (const Case& c : cases) {
        Clock::ms_nGameClockHours = uint8_t(c.nowH);
        Clock::ms_nGameClockMinutes = uint8_t(c.nowM);
        Clock::ms_nGameClockSeconds = uint16_t(c.nowS);
        Call(cmdMissionTimerStartFixed, {c.h, c.m, c.s});
        EXPECT_EQ(g_ObjectiveSystem.GetObjectiveDuration(), c.seconds * 1000u) << c.nowH << ":" << c.nowM;
        EXPECT_TRUE(g_ObjectiveSystem.IsObjectiveTimeEnabled());
    }
    // A time of day far before midnight is no negative duration.
    Clock::ms_nGameClockHours = 12;
    // The clock still has 30 minutes and 15 seconds from the last case. Two days before midnight
    // stays negative even with one day added, so the duration must stop at 0 instead of wrapping
    // to a huge unsigned number.
    Call(cmdMissionTimerStartFixed, {-48.0, 0.0, 0.0});
    EXPECT_EQ(g_ObjectiveSystem.GetObjectiveDuration(), 0u);
}

TEST_F(TimerCommands, ObjectivesAreAddedUpToTenAndIdsNamingNoneChangeNothing) {
    const double first = Call(cmdMissionObjectiveAdd, {"OBJ_FIND_KEY", 2.0});
    ASSERT_GE(first, 0.0);
    ASSERT_LT(first, 10.0);
    EXPECT_STREQ(g_MissionObjectiveMgr.GetLastObjectiveText(), "OBJ_FIND_KEY");
    // Fills the remaining slots, so the next add meets a full table and gets 255, which lies
    // outside the valid ids 0 to 9.
    for (int i = 1; i < CMissionObjectiveMgr::kObjectives; ++i) EXPECT_LT(Call(cmdMissionObjectiveAdd, {"OBJ_MORE"}), 10.0);
    EXPECT_EQ(Call(cmdMissionObjectiveAdd, {"OBJ_ELEVENTH"}), 255.0) << "ten already exist";

    const int id = int(first);
    const CMissionObjective* objective = g_MissionObjectiveMgr.GetObjectiveAtIndex(id);
    // The command counts parameters from 1 and GetParam from 0, so number 1 is read back as
    // GetParam(0).
    Call(cmdMissionObjectiveUpdateParam, {first, 1.0, 3.0});
    Call(cmdMissionObjectiveUpdateParam, {first, 2.0, "7.5"});
    Call(cmdMissionObjectiveUpdateParam, {first, 3.0, "OBJ_BARN"});
    Call(cmdMissionObjectiveUpdateParam, {first, 4.0, true});
    EXPECT_EQ(objective->GetParam(0).GetType(), CObjectiveParam::kFloat) << "a number passes as a float";
    EXPECT_EQ(objective->GetParam(0).GetFloat(), 3.0f);
    EXPECT_EQ(objective->GetParam(1).GetType(), CObjectiveParam::kFloat) << "so does a numeric string";
    EXPECT_EQ(objective->GetParam(1).GetFloat(), 7.5f);
    EXPECT_EQ(objective->GetParam(2).GetType(), CObjectiveParam::kString);
    EXPECT_STREQ(objective->GetParam(2).GetString(), "OBJ_BARN");
    EXPECT_EQ(objective->GetParam(3).GetType(), CObjectiveParam::kNone) << "a boolean is no value";

    // Ids and parameter numbers that name nothing: no change, no overrun.
    for (double bad : {-1.0, 10.0, 200.0, 256.0, 4096.0}) {
        // -1 and 10 lie just outside the ids. 256 and 4096 have a zero low byte and would name
        // objective 0 if the id were cut to eight bits. The table is full, so a wrong removal
        // would show in the count below.
        Call(cmdMissionObjectiveUpdateParam, {bad, 1.0, 9.0});
        Call(cmdMissionObjectiveComplete, {bad});
        Call(cmdMissionObjectiveRemove, {bad});
    }
    Call(cmdMissionObjectiveUpdateParam, {first, 0.0, 9.0});
    Call(cmdMissionObjectiveUpdateParam, {first, 5.0, 9.0});
    // Cut to eight bits, 257 would be parameter 1, whose value 3 is checked again below.
    Call(cmdMissionObjectiveUpdateParam, {first, 257.0, 9.0});
    EXPECT_EQ(g_MissionObjectiveMgr.GetCount(), CMissionObjectiveMgr::kObjectives);
    EXPECT_EQ(objective->GetParam(0).GetFloat(), 3.0f);

    Call(cmdMissionObjectiveComplete, {first});
    EXPECT_TRUE(objective->IsCompleted());
    Call(cmdMissionObjectiveRemove, {first});
    EXPECT_FALSE(g_MissionObjectiveMgr.IsValidObjective(id));
    EXPECT_LT(Call(cmdMissionObjectiveAdd, {"OBJ_AGAIN", 0.0, -1.0}), 10.0) << "a slot is free again";
}

TEST_F(TimerCommands, TheCounterKeepsItsShowMaximumSwitchUnlessTwoArgumentsArePassed) {
    HUDGenericCounter& counter = HUDGenericCounter::Get();
    // The first argument is visibility, the second the show-maximum switch.
    Call(cmdCounterMakeHUDVisible, {true, true});
    EXPECT_TRUE(counter.m_bVisible);
    EXPECT_TRUE(counter.m_bShowMax);
    Call(cmdCounterMakeHUDVisible, {true});
    EXPECT_TRUE(counter.m_bShowMax) << "one argument leaves it";
    Call(cmdCounterMakeHUDVisible, {true, false});
    EXPECT_FALSE(counter.m_bShowMax);
    Call(cmdCounterMakeHUDVisible, {false});
    EXPECT_FALSE(counter.m_bVisible);

    Call(cmdCounterSetMax, {12.0});
    Call(cmdCounterSetCurrent, {4.0});
    Call(cmdCounterIncrementCurrent, {3.0});
    EXPECT_EQ(Call(cmdCounterGetMax, {}), 12.0);
    // 4 + 3 = 7, below the maximum of 12.
    EXPECT_EQ(Call(cmdCounterGetCurrent, {}), 7.0);

    const std::string longTitle(100, 'q');
    Call(cmdCounterSetText, {longTitle.c_str()});
    EXPECT_EQ(std::string(counter.m_Title), longTitle.substr(0, 64)) << "at most 64 characters";
    Call(cmdCounterClearText, {});
    EXPECT_STREQ(counter.m_Title, "");
    Call(cmdCounterSetIcon, {"ico_pumpkin", "ico_pumpkin_m"});
    EXPECT_STREQ(counter.m_IconTexture, "ico_pumpkin");
    Call(cmdCounterClearIcon, {});
    // The mask came from the second argument of the icon call; clearing the icon empties it as
    // well.
    EXPECT_STREQ(counter.m_IconMask, "");

    Call(cmdCounterSetTextColour, {300.0, 20.0, 30.0, 255.0});
    // 300 & 255 = 44, so a component that is too large wraps and is not held at 255.
    EXPECT_EQ(counter.m_TextColour.red, 300 & 0xFF) << "each component's low 8 bits";
    EXPECT_EQ(counter.m_TextColour.blue, 30);
    Call(cmdCounterUseMeter, {true});
    EXPECT_TRUE(counter.m_bUseMeter);
    Call(cmdCounterSetTextXYOffset, {0.25, -0.5});
    EXPECT_EQ(counter.m_fTitleOffsetY, -0.5f);
    Call(cmdCounterEnableRoll, {true, "CNT_NO_SUCH_KEY"});
    EXPECT_TRUE(counter.m_bRollNumbers);
    // A single text key was passed, so the second text's format is null and a reader has to test
    // for that.
    EXPECT_EQ(counter.Roll(1).format, nullptr) << "no second text";
}

TEST_F(TimerCommands, StatisticsAddOneByDefaultAndNumbersOutsideTheTableAreHarmless) {
    Call(cmdStatSetAsInt, {5.0, 10.0});
    Call(cmdStatAddToInt, {5.0});
    EXPECT_EQ(Call(cmdStatGetAsInt, {5.0}), 11.0) << "one by default";
    Call(cmdStatAddToInt, {5.0, 4.0});
    EXPECT_EQ(Call(cmdStatGetAsInt, {5.0}), 15.0);
    Call(cmdStatSetAsFloat, {6.0, 1.5});
    Call(cmdStatAddToFloat, {6.0});
    EXPECT_EQ(Call(cmdStatGetAsFloat, {6.0}), 2.5);

    // kNumStats is the first number past the table. Writing 3 and then reading 0 shows that such a
    // number neither stores nor reads a value.
    for (double bad : {-1.0, double(CStats::kNumStats), 100000.0}) {
        Call(cmdStatSetAsInt, {bad, 3.0});
        Call(cmdStatAddToFloat, {bad, 3.0});
        EXPECT_EQ(Call(cmdStatGetAsInt, {bad}), 0.0) << bad;
        EXPECT_EQ(Call(cmdStatGetPrincipalDiffAsInt, {bad}), 0.0) << bad;
        EXPECT_EQ(Call(cmdStatGetPrincipalDiffAsFloat, {bad}), 0.0) << bad;
    }

    // The count beforehand is the base, so the check does not depend on how many items the layout
    // already has.
    const double items = Call(cmdStatGetNumLayoutItems, {});
    Call(cmdStatLayoutAddGroup, {"STAT_GRP_FARM"});
    Call(cmdStatLayoutAddHeading, {"STAT_HEAD_CROPS"});
    Call(cmdStatLayoutAddStat, {"STAT_TURNIPS", 5.0});
    EXPECT_EQ(Call(cmdStatGetNumLayoutItems, {}), items + 3.0);

    Call(cmdStatSetIsTrackingEnabled, {true});
    EXPECT_TRUE(CStats::ms_bIsTrackingEnabled);
    Call(cmdStatSetIsTrackingEnabled, {false});
    Call(cmdStatResetAll, {});
    // Statistic 5 held 15 before the reset.
    EXPECT_EQ(Call(cmdStatGetAsInt, {5.0}), 0.0);

    // A handle naming no ped: 0 read, nothing written.
    EXPECT_EQ(Call(cmdGameGetPedStat, {"nobody", 3.0}), 0.0);
    // A string stands where a ped handle belongs. The write must return normally and push no
    // results.
    Call(cmdGameSetPedStat, {"nobody", 3.0, 9.0});
    EXPECT_EQ(last, 0);
}

}  // namespace
