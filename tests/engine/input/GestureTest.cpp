/*
 * Tests motion recognition at three levels: one gesture fed with hand-made samples, the whole
 * accelerometer object fed with pad frames, and moves completed by motions that a script
 * synthesises. A gesture is a row of boxes in acceleration space; samples step it from box to box
 * while a budget of patience limits the attempt. WaitForMove arms the gestures for a move, and
 * shaking decides which of them may begin. The clock is the global CTimer, which the fixtures set
 * and advance themselves before each update. The last tests cover the loading of the input
 * scripts.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/input/WiiAccelerometer.h"
#include "support/TempDir.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"

namespace {

WiiAccelSpot S(float x, float y = 0.0f, float z = 0.0f) {
    WiiAccelSpot s;
    s.a = {x, y, z};
    return s;
}

// One gesture alone, fed samples in order.
struct Single {
    // Samples go straight to the chosen gesture and bypass the owner, so shaking and other
    // gestures play no part.
    explicit Single(WiiGestureEnum g, bool nunchuk = false) {
        owner.Init(nunchuk);
        gesture = &owner.GetGesture(g);
        gesture->SetActive(true);
    }
    // Returns the index of the sample that completed it, or -1.
    int Feed(const std::vector<WiiAccelSpot>& samples) {
        for (size_t i = 0; i < samples.size(); ++i) {
            // The previous sample goes in as well, because a gesture looks at the path between two
            // samples and not just at the end point.
            if (gesture->AddAction(samples[i], prev)) return static_cast<int>(i);
            prev = samples[i];
        }
        return -1;
    }
    CWiiAccelerometer owner;
    // Points into owner, so a Single must not be copied: the copy would go on driving the gesture
    // of its source.
    CWiiGesture* gesture;
    // Kept between Feed calls, so a later call continues the same path.
    WiiAccelSpot prev;
};

TEST(Gesture, LeftXCompletesAndResets) {
    Single a(WII_GESTURE_LEFT_X);
    EXPECT_EQ(a.gesture->GetBoxCount(), 3u);
    // Three boxes take three samples here, and the one with index 2 completes the gesture.
    EXPECT_EQ(a.Feed({S(0), S(-2), S(-2)}), 2);

    Single b(WII_GESTURE_LEFT_X);
    EXPECT_EQ(b.Feed({S(0), S(0), S(2)}), -1);
    EXPECT_EQ(b.gesture->GetStep(), 2);  // the third only spent patience
    // The budget is 65 for each box plus 50, here 245, and the sample that reached no box costs 1.
    EXPECT_EQ(b.gesture->GetPatience(), 3 * 65 + 50 - 1);
    // This sample drops the attempt at once, although most of the patience is left.
    b.Feed({S(2.5f)});
    EXPECT_EQ(b.gesture->GetStep(), 0);
}

TEST(Gesture, SegmentCrossingReachesABox) {
    Single a(WII_GESTURE_LEFT_X);
    const CWiiGesture& g = *a.gesture;
    // The result is 2 when neither point is inside but the line between them crosses the box, 1
    // when the first point is inside, and 0 when the box is missed. Without the crossing case a
    // fast motion could jump over a box between two samples.
    EXPECT_EQ(g.ActionMatch(g.GetBox(0), S(-1.5f), S(1.5f)), 2);
    EXPECT_EQ(g.ActionMatch(g.GetBox(0), S(2.5f), S(1.5f)), 0);  // both beyond one side
    EXPECT_EQ(g.ActionMatch(g.GetBox(0), S(0.5f), S(1.5f)), 1);
    EXPECT_EQ(g.ActionMatch(g.GetBox(0), S(1.5f), S(1.5f)), 0);  // no length
}

TEST(Gesture, PatienceCountsOverTheWholeAttempt) {
    Single a(WII_GESTURE_RIGHT_LEFT_X);
    // Seven boxes give 7 * 65 + 50 = 505.
    const int patience = 7 * 65 + 50;
    a.Feed({S(0), S(0)});
    EXPECT_EQ(a.gesture->GetStep(), 2);
    a.Feed(std::vector<WiiAccelSpot>(100, S(0)));  // lingering in the joining box
    EXPECT_EQ(a.gesture->GetStep(), 2);
    a.Feed({S(2), S(2)});  // the next box and the joining box after it
    EXPECT_EQ(a.gesture->GetStep(), 4);
    EXPECT_EQ(a.gesture->GetPatience(), patience - 100);  // not refilled
    // After the 100 lingering samples 405 are left. These 404 bring it down to 1 and the attempt
    // still stands; the next sample spends the last one and resets the gesture.
    a.Feed(std::vector<WiiAccelSpot>(patience - 101, S(2)));
    EXPECT_EQ(a.gesture->GetStep(), 4);
    a.Feed({S(2)});
    EXPECT_EQ(a.gesture->GetStep(), 0);
}

TEST(Gesture, MirrorsReflectX) {
    CWiiAccelerometer owner;
    owner.Init(false);
    const CWiiGesture& left = owner.GetGesture(WII_GESTURE_LEFT_X);
    const CWiiGesture& right = owner.GetGesture(WII_GESTURE_RIGHT_X);
    EXPECT_STREQ(right.GetName(), "RIGHT X");
    ASSERT_EQ(left.GetBoxCount(), right.GetBoxCount());
    for (uint32_t i = 0; i < left.GetBoxCount(); ++i) {
        // Negating x swaps which corner is the lower one, so the corners trade places too: a box
        // from -3 to -1 becomes 1 to 3 and not 3 to 1.
        EXPECT_EQ(right.GetBox(i).a.x, -left.GetBox(i).b.x);
        EXPECT_EQ(right.GetBox(i).b.x, -left.GetBox(i).a.x);
        EXPECT_EQ(right.GetBox(i).a.y, left.GetBox(i).a.y);
    }
    Single r(WII_GESTURE_RIGHT_X);
    EXPECT_EQ(r.Feed({S(0), S(2), S(2)}), 2);
    Single stab(WII_GESTURE_REV_STAB_LEFT);
    EXPECT_EQ(stab.Feed({S(0, 0, 0), S(0, 0, 2), S(0, 0, 2)}), 2);
    EXPECT_TRUE(owner.GetGesture(WII_GESTURE_RIGHT_OSC).MayStartWhileShaking());
}

TEST(Gesture, UpDownEndsDeeperOnARemote) {
    CWiiAccelerometer remoteOwner, nunchukOwner;
    remoteOwner.Init(false);
    nunchukOwner.Init(true);
    // Both owners exist at once and disagree, so the boxes belong to each object and depend on the
    // device given to Init.
    EXPECT_EQ(remoteOwner.GetGesture(WII_GESTURE_UP_DOWN).GetBox(6).b.y, -3.0f);
    EXPECT_EQ(nunchukOwner.GetGesture(WII_GESTURE_UP_DOWN).GetBox(6).b.y, -2.0f);
    EXPECT_EQ(remoteOwner.GetGesture(WII_GESTURE_UP_DOWN).GetFreeAxis(), 1);
    EXPECT_EQ(remoteOwner.GetGesture(WII_GESTURE_PUSH_Z).GetFreeAxis(), 2);
    EXPECT_EQ(remoteOwner.GetGesture(WII_GESTURE_DOWN_ARC).GetFreeAxis(), 3);
}

// Wraps one remote's accelerometer and a clock that moves only when a test says so. It starts at
// 1000 ms, and Run advances it frame by frame, so durations follow from the number of samples.
class Motion : public ::testing::Test {
protected:
    void SetUp() override {
        CTimer::m_snTimeInMilliseconds = 1000;
        accel.Init(false);
    }
    // Samples each with the given speed and acceleration, `perFrame` a frame
    // of `frameMs`.
    void Run(int samples, float speed, Vec acc = {0, -1, 0}, int perFrame = 4, int frameMs = 20) {
        std::vector<KPADStatus> frame(perFrame);
        for (int done = 0; done < samples;) {
            // The last frame may be short: 14 samples at 4 a frame arrive as 4, 4, 4 and 2. A
            // short frame still takes the full frame time.
            const int n = std::min(perFrame, samples - done);
            for (int i = 0; i < n; ++i) {
                frame[i] = KPADStatus{};
                frame[i].acc = acc;
                frame[i].acc_speed = speed;
            }
            // The clock moves first, so that the update sees the time of the frame it is given.
            CTimer::m_snTimeInMilliseconds += frameMs;
            accel.Update(frame.data(), n);
            done += n;
        }
    }
    CWiiAccelerometer accel;
};

TEST_F(Motion, ShakingStartsAboveAndEndsBelowItsThresholds) {
    accel.WaitForMove(CWiiAccelerometer::MOVE_LEFT);
    // One sample short of the 15 that fill the history; until then shaking is not reported,
    // whatever the speed.
    Run(14, 0.13f);
    EXPECT_FALSE(accel.IsShaking());
    Run(1, 0.13f);  // history full: (14 * 0.65 + 0.13) / 15 = 0.615
    EXPECT_TRUE(accel.IsShaking());
    EXPECT_FALSE(accel.IsHeavyShaking());
    Run(15, 0.11f);  // 0.517: still shaking
    EXPECT_TRUE(accel.IsShaking());
    // Progress made while shaking is dropped when it ends.
    accel.GetGesture(WII_GESTURE_LEFT_OSC).AddAction(S(-2), S(-2));
    ASSERT_EQ(accel.GetGesture(WII_GESTURE_LEFT_OSC).GetStep(), 1);
    // One sample a frame makes the loop stop at the very update that ends the shaking.
    // StoppedShaking is true for that update alone, so a larger frame or a further turn could miss
    // it.
    for (int i = 0; i < 15 && accel.IsShaking(); ++i) Run(1, 0.09f, {0, -1, 0}, 1);
    EXPECT_FALSE(accel.IsShaking());
    EXPECT_TRUE(accel.StoppedShaking());
    EXPECT_EQ(accel.GetGesture(WII_GESTURE_LEFT_OSC).GetStep(), 0);
    Run(1, 0.0f);
    EXPECT_FALSE(accel.StoppedShaking());
    Run(15, 0.4f);
    EXPECT_TRUE(accel.IsHeavyShaking());
    // In the average one sample weighs 1 and the other 14 weigh 5, which makes 71 at a steady
    // speed. Here that is 0.4 * 71 / 15 = 1.893, and divided by 3.5 about 0.541.
    EXPECT_NEAR(accel.GetShakeLevel(), 0.4f * 71 / 15 / 3.5f, 1e-4f);
}

TEST_F(Motion, TimedShakeNeedsEnoughShakingSamples) {
    accel.WaitForMove(CWiiAccelerometer::MOVE_SHAKE);
    Run(15, 0.4f, {0, -1, 0}, 4, 20);  // shaking begins
    ASSERT_TRUE(accel.IsShaking());
    // 80 samples at 4 a frame make 20 frames of 20 ms.
    Run(80, 0.4f, {0, -1, 0}, 4, 20);  // 400 ms
    EXPECT_TRUE(accel.IsMoveDone());
    // Completing a move also disarms it, so the next one needs a new WaitForMove.
    EXPECT_EQ(accel.GetMove(), 0);

    // Shaking for 100 ms and then still for 400 ms: a ratio near 0.2.
    accel = CWiiAccelerometer();
    // The new object has no shake history left from the first half, and it needs its own Init
    // before a move is armed.
    accel.Init(false);
    accel.WaitForMove(CWiiAccelerometer::MOVE_SHAKE);
    Run(20, 0.4f);
    Run(120, 0.0f);
    EXPECT_FALSE(accel.IsMoveDone());
}

TEST_F(Motion, YPeakWhileMoveFourIsArmed) {
    accel.WaitForMove(CWiiAccelerometer::MOVE_DOWN);
    Run(10, 0.0f, {0, 1.5f, 0});
    // Three lower samples leave the peak standing, while the ten at -1 further down bring it back
    // to 0.
    Run(3, 0.0f, {0, 0.5f, 0});
    EXPECT_FLOAT_EQ(accel.GetYPeak(), 1.5f);
    Run(10, 0.0f, {0, -1, 0});
    EXPECT_EQ(accel.GetYPeak(), 0.0f);
}

TEST_F(Motion, UnarmedMovesAndUnpluggedNunchuk) {
    // No gesture belongs to move 9, so all of them end up inactive, and even the strong motion
    // below completes nothing.
    accel.WaitForMove(9);
    for (int i = 0; i < WII_GESTURE_COUNT; ++i) EXPECT_FALSE(accel.GetGesture(i).IsActive());
    Run(50, 0.5f, {-3, -1, 0});
    EXPECT_FALSE(accel.IsMoveDone());

    CWiiAccelerometer nunchuk;
    nunchuk.Init(true);
    KPADStatus s{};
    // The device reports a remote without a nunchuk. Its nunchuk acceleration is filled in all the
    // same, and the counter shows that the sample was not taken.
    s.dev_type = WPAD_DEV_CORE;
    s.fs.acc = {1, 1, 1};
    nunchuk.Update(&s, 1);
    EXPECT_EQ(nunchuk.GetSampleCounter(), 0);
}

TEST_F(Motion, OnlyOscillationsBeginWhileShaking) {
    accel.WaitForMove(CWiiAccelerometer::MOVE_LEFT);
    // Held far to the side first, so no gesture has begun.
    accel.AddAction(S(3, -1, 0));
    accel.AddAction(S(3, -1, 0));
    // LEFT X begins before the shaking does, so it goes on.
    accel.AddAction(S(0, -1, 0));
    ASSERT_EQ(accel.GetGesture(WII_GESTURE_LEFT_X).GetStep(), 1);
    // Goes through Update and not AddAction, because the shake history has to fill up as well.
    Run(15, 0.4f, {0, -1, 0}, 1);  // the joining box, while shaking starts
    ASSERT_TRUE(accel.IsShaking());
    EXPECT_EQ(accel.GetGesture(WII_GESTURE_LEFT_X).GetStep(), 2);
    // BIG LEFT X has not begun: it is skipped while shaking.
    accel.AddAction(S(0, 0.5f, 0));
    EXPECT_EQ(accel.GetGesture(WII_GESTURE_BIG_LEFT_X).GetStep(), 0);
    // LEFT OSC may begin now.
    accel.AddAction(S(-2, -1, 0));
    EXPECT_TRUE(accel.IsMoveDone());  // LEFT X completed on the way
    // Arming again wipes earlier progress, so the single sample that follows accounts for the one
    // step of LEFT OSC.
    accel.WaitForMove(CWiiAccelerometer::MOVE_LEFT);
    accel.AddAction(S(-2, -1, 0));
    EXPECT_EQ(accel.GetGesture(WII_GESTURE_LEFT_OSC).GetStep(), 1);
    EXPECT_EQ(accel.GetGesture(WII_GESTURE_LEFT_X).GetStep(), 0);
}

TEST_F(Motion, YHoldIsRaisedOnceAfterSixteenSamples) {
    for (bool nunchuk : {false, true}) {
        CWiiAccelerometer a;
        a.Init(nunchuk);
        // The strength needed depends on the device: 3.4 on a remote, 2.0 on a nunchuk. The sign
        // does not matter, as the first loop holds -y and the last one +y.
        const float y = nunchuk ? 2.0f : 3.4f;
        for (int i = 1; i <= 20; ++i) {
            a.UpdateShaking({0, -y, 0}, 0.0f);
            // True at sample 16 and false again from 17 on although the hold continues, so a
            // caller has to look after every sample.
            EXPECT_EQ(a.IsYHold(), i == 16) << nunchuk << " " << i;
        }
        // One sample just 0.01 under the limit is enough to break the hold.
        a.UpdateShaking({0, y - 0.01f, 0}, 0.0f);
        for (int i = 1; i <= 16; ++i) a.UpdateShaking({0, y, 0}, 0.0f);
        EXPECT_TRUE(a.IsYHold());  // the count started again
    }
}

TEST_F(Motion, JoltLastsNineSamples) {
    Run(1, 0.0f, {0, -1, 0});
    // A change of 0.1 in z against the sample before sets off the jolt. That sample counts as the
    // first of nine, so eight more keep it up and the next one ends it.
    Run(1, 0.0f, {0, -1, 0.1f});
    EXPECT_TRUE(accel.IsJolt());
    Run(8, 0.0f, {0, -1, 0.1f});
    EXPECT_TRUE(accel.IsJolt());
    Run(1, 0.0f, {0, -1, 0.1f});
    EXPECT_FALSE(accel.IsJolt());
}

// The host's synthesised motions, played through the scripted backend.
class Synthesised : public ::testing::Test {
protected:
    void SetUp() override {
        // The host state is global, so it is reset on both sides of a test to keep one script from
        // reaching into the next.
        remote::ResetHost();
        CTimer::m_snTimeInMilliseconds = 1;
        accel.Init(false);
    }
    void TearDown() override { remote::ResetHost(); }
    void Play(const std::string& script, int ms) {
        std::string error;
        // A failed assertion leaves only this helper; the calling test goes on and reports its own
        // failure as well.
        ASSERT_TRUE(player.Load("0 0 connect\n" + script, &error)) << error;
        KPADStatus samples[16];
        for (int t = 0; t < ms; t += 20) {
            // The script moves on before the read, so that KPADRead finds the samples of this 20
            // ms step, and the clock follows before Update uses them.
            player.AdvanceBy(20);
            CTimer::m_snTimeInMilliseconds += 20;
            const int n = KPADRead(0, samples, 16);
            accel.Update(samples, n);
            // Stops at the first completed move; otherwise the full time is played out.
            if (accel.IsMoveDone()) return;
        }
    }
    remote::ScriptPlayer player;
    CWiiAccelerometer accel;
};

// One key a move kind: the motion completes the move it stands for.
TEST_F(Synthesised, EachMotionKindCompletesItsMove) {
    const struct {
        const char* motion;
        int move;
    } cases[] = {
        {"left", CWiiAccelerometer::MOVE_LEFT},       {"right", CWiiAccelerometer::MOVE_RIGHT},
        {"up", CWiiAccelerometer::MOVE_UP},           {"lift", CWiiAccelerometer::MOVE_UP},
        {"down", CWiiAccelerometer::MOVE_DOWN},       {"arc", CWiiAccelerometer::MOVE_DOWN},
        {"thrust", CWiiAccelerometer::MOVE_PUSH},     {"stab-down", CWiiAccelerometer::MOVE_STAB_RIGHT},
        {"stab", CWiiAccelerometer::MOVE_STAB_RIGHT}, {"stab", CWiiAccelerometer::MOVE_STAB_LEFT},
        {"twist-ccw", CWiiAccelerometer::MOVE_TWIST_CCW}, {"twist-cw", CWiiAccelerometer::MOVE_TWIST_CW},
    };
    for (const auto& c : cases) {
        // Called by hand, so that each motion starts with a reset host, a restarted clock and a
        // newly initialised accelerometer. The TearDown at the end of the loop is its counterpart.
        SetUp();
        accel.WaitForMove(c.move);
        Play(std::string("100 0 motion ") + c.motion + "\n", 1000);
        EXPECT_TRUE(accel.IsMoveDone()) << c.motion << " for move " << c.move;
        TearDown();
    }
    SetUp();
    accel.WaitForMove(CWiiAccelerometer::MOVE_SHAKE);
    Play("100 0 shake on\n", 1000);
    EXPECT_TRUE(accel.IsMoveDone()) << "shake";
}

TEST_F(Synthesised, WrongMotionDoesNotCompleteAMove) {
    accel.WaitForMove(CWiiAccelerometer::MOVE_LEFT);
    Play("100 0 motion right\n", 600);
    EXPECT_FALSE(accel.IsMoveDone());
}

// Every gesture of the table can be made from the keys: its motions in
// quick succession, with only that gesture active.
TEST_F(Synthesised, EveryGestureCanBeMade) {
    // Indexed by the gesture's enum value, so the order has to follow the enum. A gesture added
    // there needs words here too: a missing entry would be null, and a string must not be built
    // from null.
    const char* const sequences[WII_GESTURE_COUNT] = {
        "left",                 "right left right", "left right left",      "left",
        "right",                "left right left",  "right left right",     "right",
        "up",                   "down up down",     "up down up",           "down",
        "up down up",           "down up down",     "arc",                  "arc",
        "stab-down",            "lift stab-down lift", "stab-down lift stab-down", "stab",
        "thrust stab thrust",   "stab thrust stab", "stab",                 "thrust stab thrust",
        "stab thrust stab",     "thrust",           "stab thrust stab",     "thrust stab thrust",
        "lift",                 "stab-down lift stab-down", "lift stab-down lift", "twist-ccw",
        "twist-cw",
    };
    for (int g = 0; g < WII_GESTURE_COUNT; ++g) {
        SetUp();
        // Move 0 arms no gesture, so the one switched on next is the only one that can complete.
        accel.WaitForMove(0);
        accel.GetGesture(g).SetActive(true);
        std::string script;
        std::string words = sequences[g];
        for (size_t start = 0; start < words.size();) {
            size_t end = words.find(' ', start);
            // The last word has no space after it and runs to the end. The start then moves one
            // past the size, which ends the loop.
            if (end == std::string::npos) end = words.size();
            script += "100 0 motion " + words.substr(start, end - start) + "\n";
            start = end + 1;
        }
        Play(script, 2000);
        EXPECT_TRUE(accel.IsMoveDone()) << g << " " << accel.GetGesture(g).GetName() << " by " << sequences[g];
        TearDown();
    }
}

TEST(InputScript, RejectsBadLinesWithTheirNumber) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"0 0 connect\nx 0 press A\n", "line 2: bad time"},
        {"0 9 connect\n", "line 1: bad channel"},
        {"0 0 press Q\n", "unknown button"},
        {"0 0 stick 2 0\n", "stick takes"},
        {"0 0 accel 1 nan 0\n", "accel takes"},
        {"0 0 motion spin\n", "motion takes"},
        {"0 0 fly\n", "unknown command"},
        {"0 0\n", "expected"},
        {"-5 0 connect\n", "bad time"},
    };
    for (const auto& c : cases) {
        remote::ScriptPlayer p;
        std::string error;
        EXPECT_FALSE(p.Load(c.text, &error)) << c.text;
        // Messages are compared as fragments, so only the cases that spell out a line number check
        // it.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    remote::ScriptPlayer p;
    std::string error;
    // Accepts comments, blank lines, leading spaces, several buttons in one press and a line whose
    // time is smaller than the one before.
    EXPECT_TRUE(p.Load("# comment\n\n  20 1 press A B # trailing\n0 1 connect remote\n", &error)) << error;
    EXPECT_FALSE(p.LoadFile("/nonexistent/input.txt", &error));
}

// Only a regular file within the size limit is read, and every refusal names
// the file: a pipe must not block, a device must not be read until memory
// runs out.
TEST(InputScript, FilesAreCheckedBeforeTheyAreRead) {
    TempDir dir;
    const std::string folder = dir.Path().string();
    const std::string pipe = (dir.Path() / "pipe").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string huge = (dir.Path() / "huge.txt").string();
    dir.Write("huge.txt", "");
    // Grows the file to one byte over the limit without building that much text in memory.
    std::filesystem::resize_file(huge, remote::kMaxScriptBytes + 1);
    dir.Write("bad.txt", "0 0 connect\n\n20 0 press Q\n");
    const std::string bad = (dir.Path() / "bad.txt").string();
    const std::string missing = (dir.Path() / "missing.txt").string();
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {folder, "is a folder"},
        {pipe, "is a pipe"},
        {"/dev/zero", "is a device"},
        {huge, "larger than the 4 MiB"},
        {bad, "line 3: unknown button \"Q\""},
        {missing, "No such file"},
    };
    for (const auto& c : cases) {
        remote::ScriptPlayer p;
        std::string error;
        EXPECT_FALSE(p.LoadFile(c.path, &error)) << c.path;
        // Position 0 means that the message begins with the path, whatever the reason for the
        // refusal.
        EXPECT_EQ(error.find("input script '" + c.path + "': "), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // A script of exactly the limit still loads.
    dir.Write("limit.txt", std::string(remote::kMaxScriptBytes - 12, '\n') + "0 0 connect\n");
    // The connect line is 12 characters long, so the padding of newlines brings the file to
    // exactly kMaxScriptBytes.
    remote::ScriptPlayer p;
    std::string error;
    EXPECT_TRUE(p.LoadFile((dir.Path() / "limit.txt").string(), &error)) << error;
}

}  // namespace
