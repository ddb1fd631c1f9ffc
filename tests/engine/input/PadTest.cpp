/*
 * Runs scripted remotes through whole pads and compares states, events and pointer positions with
 * values worked out by hand. A script line holds a time in ms, a channel and a command. Each Frame
 * moves time on by 20 ms, so frame n samples at 20n ms and a command shows in the first frame at
 * or after its time. Start already plays the commands of time 0, so what they depend on must be
 * set before it. Events gather in one list until a test clears it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/InputFixture.h"

namespace {

using T = UserInput::Type;

TEST_F(ScriptedPads, HeldButtonGivesOnePushAndOneReleaseInTypeOrder) {
    Start(
        "0 0 connect\n"
        "30 0 press A B\n"   // pushed during frame 2 (20-40 ms)
        "90 0 release A B\n");  // let go during frame 5
    Frame();
    EXPECT_TRUE(events.empty());
    Frame();
    const std::vector<Event> pushes = {{0, T::INPUT_B, 1.0f}, {0, T::INPUT_A, 1.0f}};
    EXPECT_EQ(events, pushes);  // B (7) before A (9)
    EXPECT_TRUE(pads[0].IsBeingPushed(T::INPUT_A));
    events.clear();
    // Frames 3 and 4 (60 and 80 ms) see the buttons still held: the state stays 1, but no second
    // event is sent and IsBeingPushed is already over.
    Frames(2);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(pads[0].GetState(T::INPUT_A), 1.0f);
    EXPECT_FALSE(pads[0].IsBeingPushed(T::INPUT_A));
    Frame();
    const std::vector<Event> releases = {{0, T::INPUT_B, 0.0f}, {0, T::INPUT_A, 0.0f}};
    EXPECT_EQ(events, releases);
    EXPECT_EQ(pads[0].GetState(T::INPUT_A), 0.0f);
}

TEST_F(ScriptedPads, ButtonsOneAndTwoCountOnlyAfter125Ms) {
    Start(
        "0 0 connect\n"
        "20 0 press 1\n"
        "120 0 release 1\n"  // held 100 ms: never counts
        "200 0 press 2\n");  // held on
    // Eight frames reach 160 ms. Button 1 is down at 20 ms and up at 120, short of the delay, so
    // neither a push nor a release may be sent.
    for (int i = 0; i < 8; ++i) {
        Frame();
        EXPECT_EQ(pads[0].GetState(T::INPUT_ONE), 0.0f) << player.Now();
    }
    EXPECT_TRUE(events.empty());
    // The delay runs from the last frame that saw the button up (180 ms).
    while (player.Now() < 300) {
        // The last pass reads at 300 ms, 120 ms after that frame and so still 5 ms short.
        Frame();
        EXPECT_EQ(pads[0].GetState(T::INPUT_TWO), 0.0f) << player.Now();
    }
    Frame();  // 320 ms: 140 ms after the last frame with it up
    EXPECT_EQ(pads[0].GetState(T::INPUT_TWO), 1.0f);
    const std::vector<Event> push = {{0, T::INPUT_TWO, 1.0f}};
    EXPECT_EQ(events, push);
}

TEST_F(ScriptedPads, StickDeadZoneAndFourWay) {
    struct Case {
        float x, y;
        float stickX, stickY;    // after the dead zone (x negated)
        float fourX;             // GetStickDataAsFourWay(INPUT_STICK_X)
    };
    const float third = 1.0f / 3.0f;
    const Case cases[] = {
        {0.5f, 0.0f, -1.0f / 6.0f, 0.0f, -1.0f / 6.0f},  // length 0.5 reads 1/6
        {0.3f, 0.0f, 0.0f, 0.0f, 0.0f},                   // inside the dead zone
        {0.0f, -0.5f, 0.0f, -1.0f / 6.0f, 0.0f},
        {1.0f, 1.0f, -std::sqrt(0.5f), std::sqrt(0.5f), -std::sqrt(0.5f)},  // past full: normalised
        {0.5f, 0.7f, -0.5f * (std::sqrt(0.74f) - 0.4f) / (0.6f * std::sqrt(0.74f)),
         0.7f * (std::sqrt(0.74f) - 0.4f) / (0.6f * std::sqrt(0.74f)), 0.0f},  // y larger: x folds to 0
        {0.6f, 0.0f, -third, 0.0f, -third},
    };
    for (const Case& c : cases) {
        // Each case plays its own script on a fresh fixture. gtest has already called SetUp once
        // and calls TearDown again after the body, so both must bear being run twice in a row.
        SetUp();
        Start("0 0 connect\n0 0 stick " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n");
        Frame();
        EXPECT_NEAR(pads[0].GetState(T::INPUT_STICK_X), c.stickX, 1e-5f) << c.x << "," << c.y;
        EXPECT_NEAR(pads[0].GetState(T::INPUT_STICK_Y), c.stickY, 1e-5f) << c.x << "," << c.y;
        EXPECT_NEAR(pads[0].GetStickDataAsFourWay(T::INPUT_STICK_X), c.fourX, 1e-5f) << c.x << "," << c.y;
        EXPECT_EQ(pads[0].GetState(T::INPUT_STICK2_X), 0.0f);
        // The raw reading keeps the sign and skips the round dead zone.
        EXPECT_NEAR(pads[0].GetStickRawData(T::INPUT_STICK_X, 0.0f), -c.x, 1e-6f);
        TearDown();
    }
}

TEST_F(ScriptedPads, FourWayKeepsTheLargerAxisOnTies) {
    Start("0 0 connect\n0 0 stick 0.7 0.7\n");
    Frame();
    const float x = pads[0].GetState(T::INPUT_STICK_X);
    // x gives way only to a strictly larger y. Ruling out 0 first keeps the comparison below from
    // passing on two zeros.
    EXPECT_NE(x, 0.0f);
    EXPECT_EQ(pads[0].GetStickDataAsFourWay(T::INPUT_STICK_X), x);
}

TEST_F(ScriptedPads, RawStickWithDeadZone) {
    Start("0 0 connect\n0 0 stick -0.6 0\n");
    Frame();
    // raw 0.6 with a dead zone of 0.2: (0.6 - 0.2) / (0.6 * 0.8)
    EXPECT_NEAR(pads[0].GetStickRawData(T::INPUT_STICK_X, 0.2f), 0.4f / 0.48f, 1e-5f);
    EXPECT_EQ(pads[0].GetStickRawData(T::INPUT_STICK_X, 0.7f), 0.0f);
}

TEST_F(ScriptedPads, RumbleDutyCycle) {
    Start("0 0 connect\n");
    Frame();
    pads[0].StartVibration(500, 255, false);
    EXPECT_EQ(pads[0].GetVibrationIntensity(), 200);
    int on = 0;
    for (int i = 0; i < 30; ++i) {
        Frame();
        on += remote::MotorOn(0);
        // A total of 24 would also fit a motor with gaps; this shows that the 24 frames are
        // unbroken.
        if (i < 24) {
            EXPECT_TRUE(remote::MotorOn(0)) << i;
        }
    }
    EXPECT_EQ(on, 24);  // 500 ms at 20 ms a frame: on until the time left reaches 0
    EXPECT_FALSE(remote::MotorOn(0));

    pads[0].StartVibration(1000, 30, true);
    EXPECT_EQ(pads[0].GetVibrationIntensity(), 100);
    on = 0;
    // Twenty frames use 400 of the 1000 ms, so the count shows the duty cycle and not the time
    // limit, and StopVibration ends a vibration that still has time to run.
    for (int i = 0; i < 20; ++i) {
        Frame();
        on += remote::MotorOn(0);
    }
    EXPECT_EQ(on, 10);  // full rumble: 5 frames in 10
    pads[0].StopVibration();
    EXPECT_FALSE(remote::MotorOn(0));
}

TEST_F(ScriptedPads, HistoryMatchesNewestFirst) {
    Start("0 0 connect\n");
    Pad& pad = pads[0];
    const unsigned short onlyEnd[] = {0xFFFF};
    EXPECT_TRUE(pad.HistoryMatchDigital(onlyEnd));
    for (unsigned short w : {0x0800, 0x0400, 0x0001}) pad.HistoryAddDigital(w);
    const unsigned short match[] = {0x0001, 0x0400, 0x0800, 0xFFFF};
    const unsigned short wrongOrder[] = {0x0800, 0x0400, 0x0001, 0xFFFF};
    const unsigned short prefix[] = {0x0001, 0x0400, 0xFFFF};
    EXPECT_TRUE(pad.HistoryMatchDigital(match));
    EXPECT_TRUE(pad.HistoryMatchDigital(prefix));
    EXPECT_FALSE(pad.HistoryMatchDigital(wrongOrder));
    // The ring wraps after 30 words; a sequence as long as the ring stops there.
    for (int i = 0; i < 40; ++i) pad.HistoryAddDigital(0x0010);
    // 3 words from above and 40 here make 43, and 43 - 30 = 13.
    EXPECT_EQ(pad.GetHistoryIndex(), 13);
    unsigned short full[32];
    // 31 words are one more than the ring holds, so the match fails although every stored word is
    // equal; going round again would count old words twice. With the end mark at place 30 the
    // sequence fits exactly.
    for (int i = 0; i < 31; ++i) full[i] = 0x0010;
    full[31] = 0xFFFF;
    EXPECT_FALSE(pad.HistoryMatchDigital(full));
    full[30] = 0xFFFF;
    EXPECT_TRUE(pad.HistoryMatchDigital(full));
}

TEST_F(ScriptedPads, PushesAreRecordedInTheHistory) {
    Start("0 0 connect\n10 0 press A\n50 0 release A\n70 0 press B\n");
    Frames(5);
    // Newest first: 0x0400 for B, then 0x0800 for A. They are neighbours although A was let go
    // between them, so a release adds no word.
    const unsigned short seq[] = {0x0400, 0x0800, 0xFFFF};
    EXPECT_TRUE(pads[0].HistoryMatchDigital(seq));
}

TEST_F(ScriptedPads, MissingControllerPausesAndStopsEvents) {
    Start("0 1 connect\n40 0 connect\n");
    Frame();
    EXPECT_TRUE(pads[0].GetNoController());
    EXPECT_FALSE(pads[0].GetStable());
    EXPECT_TRUE(CTimer::m_UserPause);
    // Pad 1 is not checked outside two-player mode.
    EXPECT_FALSE(pads[1].GetNoController());
    // Cleared by hand, so that the check at the end shows whether the second frame sets it again.
    CTimer::m_UserPause = false;
    Frame();  // connected at 40 ms: the wrong-controller message waits 28 frames
    EXPECT_FALSE(pads[0].GetNoController());
    EXPECT_TRUE(pads[0].GetStable());
    EXPECT_EQ(pads[0].GetMessageDelay(), Pad::kMessageDelayFrames);
    EXPECT_FALSE(CTimer::m_UserPause);
}

TEST_F(ScriptedPads, TwoPlayerModeChecksPadOne) {
    secondPlayer = true;
    Start("0 0 connect\n");
    Frame();
    EXPECT_TRUE(pads[1].GetNoController());
    secondPlayer = false;
}

TEST_F(ScriptedPads, RemoteWithoutNunchukIsTheWrongController) {
    // This remote comes without a nunchuk. A is down from the start, so the empty event list shows
    // that input is held back, not merely absent.
    Start("0 0 connect remote\n0 0 press A\n");
    Frame();
    EXPECT_TRUE(pads[0].GetWrongController());
    EXPECT_TRUE(CTimer::m_UserPause);
    EXPECT_TRUE(events.empty());  // not stable: no events
    CTimer::m_UserPause = false;
    pads[0].SetAllowWithoutNunchuk(true);
    Frame();
    EXPECT_FALSE(pads[0].GetWrongController());
    EXPECT_FALSE(CTimer::m_UserPause);
}

TEST_F(ScriptedPads, HardShakingIsTheShakeButton) {
    Start("0 0 connect\n0 0 shake on\n400 0 shake off\n");
    Frames(5);
    EXPECT_TRUE(pads[0].GetRemoteMotion().IsHeavyShaking());
    EXPECT_EQ(pads[0].GetState(T::INPUT_SHAKE_REMOTE), 1.0f);
    EXPECT_EQ(pads[0].GetState(T::INPUT_SHAKE_NUNCHUK), 0.0f);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0], (Event{0, T::INPUT_SHAKE_REMOTE, 1.0f}));
    // These 25 frames end at 600 ms, 200 ms after the shaking stops, which is time enough for the
    // button to be let go.
    Frames(25);
    EXPECT_EQ(pads[0].GetState(T::INPUT_SHAKE_REMOTE), 0.0f);
    EXPECT_EQ(events.back(), (Event{0, T::INPUT_SHAKE_REMOTE, 0.0f}));
}

TEST_F(ScriptedPads, PointerInVirtualScreenUnitsAndValidity) {
    Start("0 0 connect\n0 0 pointer 0.5 -0.25\n100 0 pointer off\n");
    Frame();
    // Reading the pointer switches it on; the next frame has it.
    EXPECT_EQ(pads[0].GetState(T::INPUT_POINTER_X), 0.0f);
    EXPECT_TRUE(pads[0].IsPointerEnabled());
    Frame();
    EXPECT_TRUE(pads[0].GetPointerValid());
    // The screen reaches 320 units sideways and 240 up or down from its centre: 0.5 * 320 = 160
    // and -0.25 * 240 = -60.
    EXPECT_NEAR(pads[0].GetState(T::INPUT_POINTER_X), 160.0f, 1e-3f);
    EXPECT_NEAR(pads[0].GetState(T::INPUT_POINTER_Y), -60.0f, 1e-3f);
    // A second read in the same frame, with no new sample, keeps it.
    HandlePadUserInput(pads[0]);
    EXPECT_TRUE(pads[0].GetPointerValid());
    Frames(5);
    EXPECT_FALSE(pads[0].GetPointerValid());
    HandlePadUserInput(pads[0]);
    EXPECT_FALSE(pads[0].GetPointerValid());
    EXPECT_GT(pads[0].GetPointerLostTime(), 0);
}

}  // namespace

namespace {

TEST_F(ScriptedPads, CustomPointerSmoothingDampsSmallMovesOnly) {
    Start("0 0 connect\n0 0 pointer 0 0\n30 0 pointer 0.05 0\n50 0 pointer 0.55 0\n");
    pads[0].enableWiimotePointer();
    pads[0].SetCustomPointerSensitivity();
    Frame();
    EXPECT_EQ(pads[0].GetState(T::INPUT_POINTER_X), 0.0f);
    Frame();
    // d = 0.05: the output keeps k = 1 - 0.25 - 0.0125 of the last one.
    const float k = 1.0f - 5.0f * 0.05f - 5.0f * 0.05f * 0.05f;
    // k is 0.7375 and the last output 0, so the pad reads 0.2625 * 16 = 4.2 units where the remote
    // points at 16.
    EXPECT_NEAR(pads[0].GetState(T::INPUT_POINTER_X), (1.0f - k) * 0.05f * 320.0f, 1e-3f);
    // Now d is at least 0.5, so 5d alone is 2.5 and the formula for k falls below 0: nothing of
    // the old position is kept.
    Frame();
    // A jump of half the screen passes unchanged.
    EXPECT_NEAR(pads[0].GetState(T::INPUT_POINTER_X), 0.55f * 320.0f, 1e-3f);
}

TEST_F(ScriptedPads, SmoothedPointerRampsInAndDecays) {
    Start("0 0 connect\n0 0 pointer 0.5 0\n40 0 pointer off\n100 0 pointer 0.5 0\n");
    // Without this the first frame's read would only switch the pointer on, and the 160 would come
    // a frame late.
    pads[0].enableWiimotePointer();
    Frame();
    EXPECT_NEAR(pads[0].GetSmoothedPointerX(), 160.0f, 1e-3f);  // switched on: no ramp
    Frames(2);                                                   // off screen: decays
    EXPECT_NEAR(pads[0].GetSmoothedPointerX(), 160.0f * 0.8f * 0.8f, 1e-3f);
    Frame();
    Frame();  // back on screen at 100 ms: ramps in over five frames
    // The ramp starts from 0, not from what the decay left, and the weight grows by 0.2 a frame:
    // 32 units at 120 ms, the full 160 at 200 ms.
    EXPECT_NEAR(pads[0].GetSmoothedPointerX(), 0.0f, 1e-3f);
    Frame();
    EXPECT_NEAR(pads[0].GetSmoothedPointerX(), 160.0f * 0.2f, 1e-3f);
    Frames(4);
    EXPECT_NEAR(pads[0].GetSmoothedPointerX(), 160.0f, 1e-3f);
}

}  // namespace

namespace {

TEST_F(ScriptedPads, RemotesOnChannelsTwoAndThreeAreRefused) {
    // The callbacks must be in place before Start, which plays the connects at once: the checks
    // below run without a Frame. Channel 1 shows that the refusal goes by channel and does not hit
    // every remote.
    for (int32_t chan = 0; chan < WPAD_MAX_CONTROLLERS; ++chan) WPADSetConnectCallback(chan, ConnectCallback);
    Start("0 1 connect\n0 2 connect\n0 3 connect\n");
    EXPECT_TRUE(remote::IsConnected(1));
    EXPECT_FALSE(remote::IsConnected(2));
    EXPECT_FALSE(remote::IsConnected(3));
}

}  // namespace

namespace {

TEST_F(ScriptedPads, AnotherControllersNamesReadOurInputs) {
    struct Case {
        const char* name;
        UserInput::Type type;
    } cases[] = {
        {"CROSS", T::INPUT_A},
        {"RIGHT_ANALOG_X", T::INPUT_STICK2_X},
        {"RIGHT_ANALOG_Y", T::INPUT_STICK2_Y},
        {"cross", T::INPUT_NONE},
        {"TRIANGLE", T::INPUT_NONE},
        {"", T::INPUT_NONE},
        {nullptr, T::INPUT_NONE},
    };
    // Names match in exact case, so CROSS is known and cross is not. Null and unknown names give
    // INPUT_NONE, which GetState reads as 0 further down.
    for (const Case& c : cases)
        EXPECT_EQ(Platform_GetUserInputTypeByName(c.name), c.type) << (c.name ? c.name : "null");
    Start(
        "0 0 connect\n"
        "10 0 press A\n");
    Frames(2);
    EXPECT_EQ(pads[0].GetState(Platform_GetUserInputTypeByName("CROSS")), 1.0f);
    // The remote has no second stick, and an unknown name reads nothing.
    EXPECT_EQ(pads[0].GetState(Platform_GetUserInputTypeByName("RIGHT_ANALOG_X")), 0.0f);
    EXPECT_EQ(pads[0].GetState(Platform_GetUserInputTypeByName("SQUARE")), 0.0f);
}

}  // namespace
