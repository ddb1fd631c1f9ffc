/*
 * Feeds hand-made SDL events to the keyboard and mouse mapping and checks what a Pad reports, with
 * no window or device. An event goes in through RemoteSdlHandleEvent, RemoteSdlFrame turns the
 * gathered state into a remote sample, and pad.Update reads it. Mapping and clocks are global, so
 * the fixture resets them, and time moves only when Frame moves it. Two further tests need no pad:
 * one checks the window-to-picture arithmetic, the other that the sample script loads.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "base/Timer.h"
#include "engine/input/Pad.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"
#include "host/remote/RemoteSdl.h"

namespace {

using T = UserInput::Type;

// The SDL mapping fed with made-up events, as the window's event loop would
// pass them, and read back through a pad.
class Keyboard : public ::testing::Test {
protected:
    void SetUp() override {
        remote::ResetHost();
        remote::RemoteSdlShutdown();
        CTimer::m_snTimeInMilliseconds = 1;
        remote::SetClockMs(0);
        remote::RemoteSdlAttachKeyboard();
        remote::RemoteSdlFrame();
        pad.Init(0);
    }
    // A test may end with a key still down, as HoldingXShakes does with x, so the mapping is shut
    // down here and nothing stays held for the next test.
    void TearDown() override {
        remote::RemoteSdlShutdown();
        remote::ResetHost();
    }
    // Fails the test if the mapping does not take the key, so only mapped keys may be passed. The
    // pad sees the change after the next Frame, not at once.
    static void Key(SDL_Keycode key, bool down, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        EXPECT_TRUE(remote::RemoteSdlHandleEvent(e)) << SDL_GetKeyName(key);
    }
    // Both clocks advance together by 20 ms, then the mapping is sampled, then the pad reads the
    // sample. With the last two swapped, the pad would see each key one frame late.
    void Frame() {
        remote::SetClockMs(remote::ClockMs() + 20);
        CTimer::m_snTimeInMilliseconds += 20;
        remote::RemoteSdlFrame();
        pad.Update();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    Pad pad;
};

TEST_F(Keyboard, KeysAreTheRemoteButtonsAndTheStick) {
    const struct {
        SDL_Keycode key;
        T type;
    } cases[] = {
        {SDLK_SPACE, T::INPUT_A},      {SDLK_z, T::INPUT_Z},         {SDLK_LSHIFT, T::INPUT_Z},
        {SDLK_c, T::INPUT_C},          {SDLK_1, T::INPUT_ONE},       {SDLK_2, T::INPUT_TWO},
        {SDLK_RETURN, T::INPUT_PLUS},  {SDLK_BACKSPACE, T::INPUT_MINUS}, {SDLK_ESCAPE, T::INPUT_HOME},
        {SDLK_h, T::INPUT_HOME},       {SDLK_i, T::INPUT_UP},        {SDLK_k, T::INPUT_DOWN},
        {SDLK_j, T::INPUT_LEFT},       {SDLK_l, T::INPUT_RIGHT},
    };
    Frame();
    ASSERT_TRUE(pad.GetStable());
    for (const auto& c : cases) {
        Key(c.key, true);
        Frames(8);  // 1 and 2 wait 125 ms
        EXPECT_EQ(pad.GetState(c.type), 1.0f) << SDL_GetKeyName(c.key);
        Key(c.key, false);
        Frame();
        EXPECT_EQ(pad.GetState(c.type), 0.0f) << SDL_GetKeyName(c.key);
    }
    Key(SDLK_d, true);
    Key(SDLK_w, true);
    Frame();
    // Right and forward together: a full diagonal (across reads negative to the right).
    EXPECT_NEAR(pad.GetState(T::INPUT_STICK_X), -std::sqrt(0.5f), 1e-5f);
    // Two full axes have length 1.414; scaled back to length 1, each reads 0.707.
    EXPECT_NEAR(pad.GetState(T::INPUT_STICK_Y), std::sqrt(0.5f), 1e-5f);
    // Losing the focus lets go of everything.
    SDL_Event focus{};
    // Neither d nor w gets a key-up event, so the 0 read below is the work of the focus event
    // alone.
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    remote::RemoteSdlHandleEvent(focus);
    Frame();
    EXPECT_EQ(pad.GetState(T::INPUT_STICK_Y), 0.0f);
}

TEST_F(Keyboard, ATapWithinOneFrameStillCounts) {
    Frame();
    Key(SDLK_SPACE, true);
    // Down and up both arrive before the mapping is sampled, so the press has to be remembered
    // until the next frame. Looking only at the current key state would miss it.
    Key(SDLK_SPACE, false);
    Frame();
    EXPECT_TRUE(pad.IsBeingPushed(T::INPUT_A));
    Frame();
    EXPECT_TRUE(pad.IsBeingReleased(T::INPUT_A));
}

TEST_F(Keyboard, MouseButtonsAreAAndB) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    EXPECT_TRUE(remote::RemoteSdlHandleEvent(e));
    Frame();
    EXPECT_EQ(pad.GetState(T::INPUT_B), 1.0f);
    e.type = SDL_MOUSEBUTTONUP;
    remote::RemoteSdlHandleEvent(e);
    Frame();
    EXPECT_EQ(pad.GetState(T::INPUT_B), 0.0f);
}

// One key a gesture kind: its synthesised samples complete the move.
TEST_F(Keyboard, MotionKeysCompleteTheirMoves) {
    const struct {
        SDL_Keycode key;
        int move;
    } cases[] = {
        {SDLK_q, CWiiAccelerometer::MOVE_LEFT},       {SDLK_e, CWiiAccelerometer::MOVE_RIGHT},
        {SDLK_r, CWiiAccelerometer::MOVE_UP},         {SDLK_o, CWiiAccelerometer::MOVE_UP},
        {SDLK_f, CWiiAccelerometer::MOVE_DOWN},       {SDLK_v, CWiiAccelerometer::MOVE_DOWN},
        {SDLK_t, CWiiAccelerometer::MOVE_PUSH},       {SDLK_b, CWiiAccelerometer::MOVE_STAB_RIGHT},
        {SDLK_u, CWiiAccelerometer::MOVE_STAB_LEFT},  {SDLK_n, CWiiAccelerometer::MOVE_TWIST_CCW},
        {SDLK_m, CWiiAccelerometer::MOVE_TWIST_CW},
    };
    for (const auto& c : cases) {
        Frame();
        pad.GetRemoteMotion().WaitForMove(c.move);
        Key(c.key, true);
        // The key is up again before a frame has run: the gesture plays to its end by itself,
        // within 30 frames (600 ms).
        Key(c.key, false);
        bool done = false;
        for (int i = 0; i < 30 && !done; ++i) {
            Frame();
            done = pad.GetRemoteMotion().IsMoveDone();
        }
        EXPECT_TRUE(done) << SDL_GetKeyName(c.key);
        // Some neighbours in the table, such as r and o, ask for the same move, so the tail of one
        // gesture must be over before the next is awaited.
        Frames(30);  // back at rest
    }
    // With Ctrl the motion is the nunchuk's.
    pad.GetNunchukMotion().WaitForMove(CWiiAccelerometer::MOVE_LEFT);
    Key(SDLK_q, true, KMOD_LCTRL);
    Frames(20);
    EXPECT_TRUE(pad.GetNunchukMotion().IsMoveDone());
}

TEST_F(Keyboard, HoldingXShakes) {
    pad.GetRemoteMotion().WaitForMove(CWiiAccelerometer::MOVE_SHAKE);
    Key(SDLK_x, true);
    // Unlike the gesture keys, x acts for as long as it is held: the shake still reads 1 after 600
    // ms and is gone 200 ms after the key is let go.
    Frames(30);
    EXPECT_EQ(pad.GetState(T::INPUT_SHAKE_REMOTE), 1.0f);
    EXPECT_TRUE(pad.GetRemoteMotion().IsMoveDone());
    Key(SDLK_x, false);
    Frames(10);
    EXPECT_EQ(pad.GetState(T::INPUT_SHAKE_REMOTE), 0.0f);
    Key(SDLK_x, true, KMOD_LCTRL);
    Frames(10);
    EXPECT_EQ(pad.GetState(T::INPUT_SHAKE_NUNCHUK), 1.0f);
}

}  // namespace

namespace {

// A 4:3 picture in a 1280x720 window is 960 wide, which leaves bars of (1280 - 960) / 2 = 160
// pixels at each side. A 16:9 picture in 1280x1280 is 720 high, with bars of 280 above and below.
// Across the picture each axis runs from -1 to 1, y growing downwards.
TEST(MousePointer, MapsOntoThePictureNotTheBars) {
    const struct {
        int x, y, w, h;
        float aspect;
        bool inside;
        float px, py;
    } cases[] = {
        {639, 479, 1280, 960, 4.0f / 3.0f, true, 0.0f, 0.0f},       // centre of a 4:3 window
        {0, 0, 1280, 960, 4.0f / 3.0f, true, -1.0f, -1.0f},         // top-left corner
        {1279, 959, 1280, 960, 4.0f / 3.0f, true, 1.0f, 1.0f},
        {100, 360, 1280, 720, 4.0f / 3.0f, false, 0, 0},            // on the bar of a wide window
        {160, 360, 1280, 720, 4.0f / 3.0f, true, -1.0f, 0.0f},      // picture starts at 160
        {640, 10, 1280, 1280, 16.0f / 9.0f, false, 0, 0},           // above a 16:9 picture
        {10, 10, 0, 0, 4.0f / 3.0f, false, 0, 0},                   // no window size
    };
    for (const auto& c : cases) {
        float px = 0.0f;
        float py = 0.0f;
        EXPECT_EQ(remote::PointerFromWindow(c.x, c.y, c.w, c.h, c.aspect, &px, &py), c.inside) << c.x << "," << c.y;
        if (c.inside) {
            EXPECT_NEAR(px, c.px, 0.01f) << c.x << "," << c.y;
            EXPECT_NEAR(py, c.py, 0.01f) << c.x << "," << c.y;
        }
    }
}

TEST(InputScriptFile, TheSampleScriptLoads) {
    remote::ScriptPlayer p;
    std::string error;
    EXPECT_TRUE(p.LoadFile(std::string(MARROWFEN_SOURCE_DIR) + "/data/input/sample.txt", &error)) << error;
}

}  // namespace
