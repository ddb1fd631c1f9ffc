// The clock, weather and simulation-pause commands as a script calls them:
// tick rates on and off missions, rates refused, thunder read only from a
// second argument, and the simulation frozen and let go.
#include <gtest/gtest.h>

#include <initializer_list>
#include <variant>

#include "base/Timer.h"
#include "engine/input/UserInputManager.h"
#include "engine/script/ScriptVM.h"
#include "game/visuals/Weather.h"
#include "game/progress/Clock.h"
#include "game/script/commands/WeatherCommands.h"
#include "support/StandIns.h"

namespace {

using ClockArg = std::variant<double, bool, const char*>;

// Calls the script commands for clock, weather and pause as a script would, through a real VM
// state, then checks the game's static state that they change. Run() puts the arguments on the
// VM's stack, calls the command function directly and turns its first result into a double.
// Because the clock, timer, input and weather state is shared by the whole process, SetUp() saves
// the three clock rates, and TearDown() puts them back and resets the rest to fixed values.
class WeatherCommands : public ::testing::Test {
protected:
    void SetUp() override {
        L = ScriptVM::Open();
        ASSERT_NE(L, nullptr);
        offMission_ = Clock::ms_nMillisecondsPerGameMinuteOffMission;
        onMission_ = Clock::ms_nMillisecondsPerGameMinuteOnMission;
        inUse_ = Clock::ms_nMillisecondsPerGameMinute;
    }
    void TearDown() override {
        ScriptVM::Close(L);
        Clock::ms_nMillisecondsPerGameMinuteOffMission = offMission_;
        Clock::ms_nMillisecondsPerGameMinuteOnMission = onMission_;
        Clock::ms_nMillisecondsPerGameMinute = inUse_;
        Clock::ms_nEnableMissionIndex = -1;
        CTimer::ms_fTimeScale = 1.0f;
        g_UserInputManager.SetInputEnabledFromScripts(true);
        Weather::Init();
    }
    // Number arguments must be written as doubles, such as 2.0: a plain int does not convert to
    // ClockArg. The stack is emptied first, so no argument or result of an earlier call is counted
    // by the command.
    double Run(int (*command)(lua_State*), std::initializer_list<ClockArg> args) {
        ScriptVM::SetTop(L, 0);
        for (const ClockArg& arg : args) {
            if (const double* n = std::get_if<double>(&arg)) ScriptVM::PushNumber(L, *n);
            else if (const bool* b = std::get_if<bool>(&arg)) ScriptVM::PushBool(L, *b);
            else ScriptVM::PushString(L, std::get<const char*>(arg));
        }
        // Results are pushed above the arguments, so with two arguments the first result is at
        // index 3. A command that returns nothing gives -999.0, and a boolean result gives 1.0 or
        // 0.0.
        const int before = ScriptVM::GetTop(L);
        if (command(L) == 0) return -999.0;
        if (ScriptVM::IsNumber(L, before + 1)) return ScriptVM::ToNumber(L, before + 1);
        return ScriptVM::ToBoolean(L, before + 1) ? 1.0 : 0.0;
    }
    lua_State* L = nullptr;
    uint32_t offMission_ = 0, onMission_ = 0, inUse_ = 0;
};

TEST_F(WeatherCommands, TickRatesSetOffAndOnMissionsAndRatesOfZeroOrBelowAreRefused) {
    struct Case {
        std::initializer_list<ClockArg> args;
        uint32_t off, on;  // ms per game minute afterwards
    };
    // The rows run in order on the same clock, so a refused row expects what the row before it
    // left. A rate r gives 60000 / r ms: 7.0 gives 8571.4, cut to 8571. In the last row the valid
    // 2.0 is dropped along with the 0.0, or the off-mission rate would be 30000.
    const Case cases[] = {
        {{2.0}, 30000u, 30000u},
        {{2.0, 4.0}, 30000u, 15000u},
        {{60.0}, 1000u, 1000u},
        {{7.0}, 8571u, 8571u},  // truncated
        {{0.0}, 8571u, 8571u},  // refused: the last rates stay
        {{-3.0}, 8571u, 8571u},
        {{2.0, 0.0}, 8571u, 8571u},
    };
    for (const Case& c : cases) {
        Run(cmdClockSetTickRate, c.args);
        EXPECT_EQ(Clock::ms_nMillisecondsPerGameMinuteOffMission, c.off) << std::get<double>(*c.args.begin());
        // The rate in use follows the off-mission one: after {2.0, 4.0} it is 30000, not 15000.
        EXPECT_EQ(Clock::ms_nMillisecondsPerGameMinute, c.off);
        EXPECT_EQ(Clock::ms_nMillisecondsPerGameMinuteOnMission, c.on);
    }
}

TEST_F(WeatherCommands, ThunderIsReadOnlyFromExactlyTwoArguments) {
    Run(cmdWeatherSet, {2.0, true});
    EXPECT_EQ(Weather::ForcedWeatherType, 2);
    EXPECT_EQ(Weather::WithThunder, 1);
    EXPECT_EQ(Run(cmdWeatherGet, {}), 2.0);
    // Thunder is still on from the call above, so the 0 expected below shows that this call clears
    // it.
    Run(cmdWeatherSet, {2.0, true, 1.0});
    EXPECT_EQ(Weather::ForcedWeatherType, 2);
    EXPECT_EQ(Weather::WithThunder, 0) << "three arguments: no thunder";
    Run(cmdWeatherSet, {3.0, true});
    EXPECT_EQ(Weather::WithThunder, 0) << "thunder only comes with rain";
    Run(cmdWeatherRelease, {});
    EXPECT_EQ(Weather::ForcedWeatherType, -1);
}

TEST_F(WeatherCommands, AnUnknownEnablingMissionLeavesTheClockFree) {
    // Starts from an index other than -1, so that the check proves the command wrote it.
    Clock::ms_nEnableMissionIndex = 5;
    Run(cmdClockSetEnableMission, {"NoSuchFenMission"});
    EXPECT_EQ(Clock::ms_nEnableMissionIndex, -1);
}

TEST_F(WeatherCommands, TheSimulationFreezesAndRunsAgainWithScriptInput) {
    Run(cmdPauseSimulation, {});
    EXPECT_EQ(CTimer::ms_fTimeScale, 0.0f);
    EXPECT_FALSE(g_UserInputManager.IsInputEnabledFromScripts());
    Run(cmdUnpauseSimulation, {});
    EXPECT_EQ(CTimer::ms_fTimeScale, 1.0f);
    EXPECT_TRUE(g_UserInputManager.IsInputEnabledFromScripts());
}

}  // namespace
