// The effect commands as a script calls them: numbers handed out and
// stopped, the slow kill's defaults, and the filters' strengths.
#include <gtest/gtest.h>

#include <initializer_list>
#include <variant>

#include "engine/script/ScriptVM.h"
#include "game/script/commands/EffectCommands.h"
#include "game/effects/EffectFX.h"
#include "game/effects/ScriptEffectManager.h"
#include "support/StandIns.h"
#include "support/TestEffects.h"

namespace {

using EffectArg = std::variant<double, bool, const char*>;

// Fixture for calling effect commands directly on a bare Lua state: SetUp opens a new one for each
// test, and Run pushes the arguments, calls the command and reads back one result.
class EffectCommands : public ::testing::Test {
protected:
    void SetUp() override {
        L = ScriptVM::Open();
        ASSERT_NE(L, nullptr);
        standins::ForgetEffectsAndFires();
    }
    void TearDown() override {
        ScriptVM::Close(L);
        standins::ForgetEffectsAndFires();
        Run(cmdEffectSetGymnFireOn, {false});
    }
    // Runs the command; its first result as a number (booleans 1 or 0,
    // -999 for none).
    double Run(int (*command)(lua_State*), std::initializer_list<EffectArg> args) {
        // Starting from an empty stack puts the first argument at index 1, so the first result
        // lands just past the last argument: with four arguments it is read at index 5.
        ScriptVM::SetTop(L, 0);
        for (const EffectArg& arg : args) {
            if (const double* n = std::get_if<double>(&arg)) ScriptVM::PushNumber(L, *n);
            else if (const bool* b = std::get_if<bool>(&arg)) ScriptVM::PushBool(L, *b);
            else ScriptVM::PushString(L, std::get<const char*>(arg));
        }
        const int before = ScriptVM::GetTop(L);
        if (command(L) == 0) return -999.0;
        // The number test has to come first. Lua counts every number as true, so an effect number
        // such as 500 read as a boolean would come back as 1.
        if (ScriptVM::IsNumber(L, before + 1)) return ScriptVM::ToNumber(L, before + 1);
        return ScriptVM::ToBoolean(L, before + 1) ? 1.0 : 0.0;
    }
    lua_State* L = nullptr;
    // The effect names the tests may create; the fixture builds this member before SetUp runs.
    TestEffects m_effects{std::vector<std::string>{"EmberDrift", "ChimneyHaze"}};
};

TEST_F(EffectCommands, AScriptEffectRunsUntilKilledAndAnswersOnlyWhileItRuns) {
    const double number = Run(cmdEffectCreate, {"EmberDrift", 1.0, 2.0, 3.0});
    ASSERT_GE(number, 500.0) << "script effects are numbered from 500 on";
    EXPECT_EQ(Run(cmdEffectIsRunning, {number}), 1.0);
    EXPECT_EQ(Run(cmdEffectSetPosition, {number, 4.0, 5.0, 6.0}), 1.0);
    EXPECT_EQ(Run(cmdEffectSetSphereDirection, {number, 0.5, 1.0}), 1.0);
    // Created while the first effect still runs, so the two cannot share a number.
    EXPECT_NE(Run(cmdEffectCreate, {"EmberDrift", 0.0, 0.0, 0.0}), number) << "a second effect, a second number";

    Run(cmdEffectKill, {number});
    EXPECT_EQ(Run(cmdEffectIsRunning, {number}), 0.0);
    EXPECT_EQ(Run(cmdEffectSetPosition, {number, 4.0, 5.0, 6.0}), 0.0);
    EXPECT_EQ(Run(cmdEffectSetDirection, {number, 0.0, 0.0, 1.0}), 0.0);

    // Numbers that name nothing answer false and change nothing.
    for (double bad : {-1.0, 499.0, 9999.0}) {
        EXPECT_EQ(Run(cmdEffectIsRunning, {bad}), 0.0) << bad;
        EXPECT_EQ(Run(cmdEffectSetNightOnly, {bad, true}), 0.0) << bad;
        Run(cmdEffectKill, {bad});
    }
}

TEST_F(EffectCommands, AreaEffectsAreNumberedBelowTheScriptOnesAndMayPlayOnlyAtNight) {
    ScriptEffectManager::CreateAreaEffects(0);
    const double number = Run(cmdEffectRegisterInArea, {"ChimneyHaze", 1.0, 2.0, 3.0, 0.0});
    ASSERT_GE(number, 0.0);
    ASSERT_LT(number, 500.0);
    // The same call answers 1 while the number is registered and 0 once it is unregistered, so its
    // result tells whether the number still names an effect.
    EXPECT_EQ(Run(cmdEffectSetNightOnly, {number, true}), 1.0) << "it was running in the area shown";
    Run(cmdEffectUnregisterInArea, {number});
    EXPECT_EQ(Run(cmdEffectSetNightOnly, {number, true}), 0.0);
}

TEST_F(EffectCommands, ASlowKillReadsItsTimeAndFlagOnlyWhenPassed) {
    // One call of the slow kill: the arguments passed after the effect's number, and the time and
    // flag they should lead to. The empty list pins the defaults, 1 and false.
    struct Case {
        std::initializer_list<EffectArg> extra;
        float time;
        bool flag;
    };
    const Case cases[] = {
        {{}, 1.0f, false},
        {{3.0}, 3.0f, false},
        {{3.0, true}, 3.0f, true},
    };
    for (const Case& c : cases) {
        const double number = Run(cmdEffectCreate, {"EmberDrift", 0.0, 0.0, 0.0});
        // The stack is filled by hand because the number of arguments varies per case, and Run
        // takes a list whose length is fixed where it is written.
        ScriptVM::SetTop(L, 0);
        ScriptVM::PushNumber(L, number);
        for (const EffectArg& arg : c.extra) {
            if (const double* n = std::get_if<double>(&arg)) ScriptVM::PushNumber(L, *n);
            else ScriptVM::PushBool(L, std::get<bool>(arg));
        }
        cmdEffectSlowKill(L);
        const ScriptEffectManager::ProxyInfo* info = ScriptEffectManager::GetProxyInfoWithFindNumber(int(number));
        ASSERT_NE(info, nullptr);
        const EffectFX* fx = info->proxy.GetLiveEffect();
        ASSERT_NE(fx, nullptr) << "a slow kill leaves the effect running for its time";
        // A time of 3 comes to about 75 counts, 25 for each unit of time. The cast truncates, so
        // the expectation keeps this exact order of float operations; another order could land one
        // count lower.
        EXPECT_EQ(fx->GetKillCountDown(), int(255.0f * (c.time / 10.2f))) << c.extra.size() << " extra arguments";
        const ParticleSystem* ps = FirstParticleSystem(info->proxy.GetEffectContainerPtr());
        ASSERT_NE(ps, nullptr);
        // With the flag set the particle rate is multiplied by zero, so nothing new is emitted
        // while the countdown runs; without it the rate must stay nonzero.
        EXPECT_EQ(ps->GetParticleRateMultiply() == 0.0f, c.flag) << c.extra.size() << " extra arguments";
        // A plain kill ends the effect at once, even in the middle of its countdown, and its
        // number stops answering.
        Run(cmdEffectKill, {number});
        EXPECT_EQ(Run(cmdEffectIsRunning, {number}), 0.0);
    }
}

TEST_F(EffectCommands, TheGymFireStrengthIsClampedAndSwitchingRestoresIt) {
    // One strength above the range, one below and one inside. The inside one stands last, so the
    // strength is 0.25 when the switch is tested and the 1.0 found afterwards cannot be left over
    // from clamping.
    const struct {
        double alpha;
        float stored;
    } cases[] = {{1.5, 1.0f}, {-1.0, 0.0f}, {0.25, 0.25f}};
    for (const auto& c : cases) {
        Run(cmdEffectSetGymnFireAlpha, {c.alpha});
        EXPECT_FLOAT_EQ(standins::GymnFireStrength(), c.stored) << c.alpha;
    }
    Run(cmdEffectSetGymnFireOn, {false});
    EXPECT_FLOAT_EQ(standins::GymnFireStrength(), 1.0f) << "switching off still restores full strength";
}

}  // namespace
