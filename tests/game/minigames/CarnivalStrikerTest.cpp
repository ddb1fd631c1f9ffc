// The strength tester: shakes of the first remote drive the level to the
// bell, the level sinks when the shaking stops, and its commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "game/minigames/CarnivalStriker.h"
#include "game/script/commands/CarnivalStrikerCommands.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"
#include "support/CommandCall.h"
#include "support/PadPress.h"

namespace {

// Each test gets a started striker game as the current minigame. Tests that need the remote write
// a timed script and step it with Play, which moves script, clock, pad and game together. The
// others set the level or call the commands directly.
class Striker : public ::testing::Test {
protected:
    void SetUp() override {
        CTimer::ms_fTimeStep = 1.0f;
        CTimer::m_snTimeInMilliseconds = 50000;
        ASSERT_TRUE(Minigame::Create(Minigame::STRIKER));
        striker = dynamic_cast<CarnivalStriker*>(Minigame::ms_pCurMinigame);
        ASSERT_NE(striker, nullptr);
        striker->Start();
    }
    // The current game and pad 0 are global, so both are cleared here or the next test would begin
    // with them.
    void TearDown() override {
        Minigame::Destroy(false);
        padpress::ReleasePad0();
    }
    // Frames of 20 ms of the remote's script, the pad read and the game run.
    void Play(remote::ScriptPlayer& pad, int frames) {
        // The order matters: the script moves first, then the clock, then the pad reads the
        // remote, so Update sees this frame's input and not the last one's.
        for (int i = 0; i < frames; ++i) {
            pad.AdvanceBy(20);
            CTimer::m_snTimeInMilliseconds += 20;
            HandlePadUserInput(*CPads::GetPad(0));
            striker->Update();
        }
    }
    CarnivalStriker* striker = nullptr;
};

TEST_F(Striker, ShakingDrivesTheLevelToTheBellAndStillnessLetsItSink) {
    std::string script = "0 0 connect\n";
    // Twenty bursts start at 100, 300 and so on to 3900 ms, each 100 ms on and 100 ms off. The
    // last ends at 4000 ms, which is what the 200 frames of 20 ms below cover.
    for (int t = 100; t < 4000; t += 200) {
        script += std::to_string(t) + " 0 shake on\n" + std::to_string(t + 100) + " 0 shake off\n";
    }
    remote::ScriptPlayer pad;
    std::string error;
    ASSERT_TRUE(pad.Load(script, &error)) << error;
    // Runs the connect line at time 0, so that the pad is set up with a remote already there.
    pad.AdvanceTo(0);
    CPads::GetPad(0)->Init(0);
    striker->MeterStart();
    striker->SetParams(0.1f, 60.0f, 0.08f);  // as the stall's script tunes it
    float best = 0.0f;
    for (int i = 0; i < 200 && !striker->m_bSuccess; ++i) {
        // One frame at a time, so the loop stops in the very frame success is set and the level
        // can be checked as it was left.
        Play(pad, 1);
        best = std::max(best, striker->m_fLevel);
    }
    EXPECT_TRUE(striker->m_bSuccess) << "the level reached " << best;
    EXPECT_FLOAT_EQ(striker->m_fLevel, 1.0f) << "frozen at the top";

    // A new run without shaking sinks to 0 and stays there.
    striker->m_bSuccess = false;
    striker->Start();
    striker->MeterStart();
    striker->m_fLevel = 0.5f;
    // Update alone is called here, so neither the script nor the clock moves. The exact 0 asked
    // for below means the fall from 0.5 must stop at the floor and not pass it.
    for (int i = 0; i < 100; ++i) striker->Update();
    EXPECT_EQ(striker->m_fLevel, 0.0f);
}

TEST_F(Striker, AGentlerShakeDrivesThePuckLessFar) {
    // The same shakes at full and at a gentler strength, for one second.
    float reached[2] = {};
    const char* strengths[2] = {"1", "0.6"};
    for (int k = 0; k < 2; ++k) {
        std::string script = "0 0 connect\n";
        // Five bursts, from 100 to 900 ms, fit the 50 frames of 20 ms played below.
        for (int t = 100; t < 1100; t += 200) {
            script += std::to_string(t) + " 0 shake on " + strengths[k] + "\n" + std::to_string(t + 100) +
                      " 0 shake off\n";
        }
        remote::ScriptPlayer pad;
        std::string error;
        ASSERT_TRUE(pad.Load(script, &error)) << error;
        pad.AdvanceTo(0);
        CPads::GetPad(0)->Init(0);
        // Both passes use the same game, so the start and the tuning are repeated to give them
        // equal conditions.
        striker->Start();
        striker->MeterStart();
        striker->SetParams(0.1f, 60.0f, 0.08f);
        for (int i = 0; i < 50; ++i) {
            Play(pad, 1);
            // The peak is kept, because the level can sink again between bursts.
            reached[k] = std::max(reached[k], striker->m_fLevel);
        }
    }
    EXPECT_GT(reached[0], 0.0f);
    EXPECT_LT(reached[1], reached[0]);
}

TEST_F(Striker, CommandsStartReadAndTuneTheMeter) {
    CommandCall call;
    call(cmdCarnivalStrikerMeterIsRunning, {});
    EXPECT_FALSE(call.Bool(0)) << "not before it is started";
    call(cmdCarnivalStrikerMeterStart, {});
    call(cmdCarnivalStrikerMeterIsRunning, {});
    EXPECT_TRUE(call.Bool(0));
    // The level is a fraction from 0 to 1 and the command answers in percent: 0.42 reads as 42.
    striker->m_fLevel = 0.42f;
    call(cmdCarnivalStrikerMeterGetLevel, {});
    EXPECT_NEAR(call.Number(0), 42.0, 1e-4);
    call(cmdCarnivalStrikerMeterIsRunning, {});
    EXPECT_FALSE(call.Bool(0)) << "reading the level stops it";

    // The arguments go, in order, to fall speed, rise gain, top hold and the longest shake window.
    call(cmdCarnivalStrikerMeterSetParams, {3.0, 7.0, 0.5, 1.5});
    EXPECT_FLOAT_EQ(striker->m_fFallSpeed, 3.0f);
    EXPECT_FLOAT_EQ(striker->m_fRiseGain, 7.0f);
    EXPECT_FLOAT_EQ(striker->m_fTopHold, 0.5f);
    EXPECT_FLOAT_EQ(striker->m_fShakeWindowMax, 1.5f);
    EXPECT_FLOAT_EQ(striker->m_fShakeWindowMin, 0.01f) << "four arguments leave the minimum";

    // Another game is not the meter's.
    Minigame::Create(Minigame::BALLTOSS);
    // The current game is no longer the striker, so the command answers 0 and not the 42 read
    // before. The striker pointer is not used from here on.
    call(cmdCarnivalStrikerMeterGetLevel, {});
    EXPECT_EQ(call.Number(0), 0.0);
}

}  // namespace
