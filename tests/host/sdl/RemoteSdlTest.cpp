#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "host/remote/Kpad.h"
#include "host/remote/MotionSynth.h"
#include "host/remote/RemoteHost.h"
#include "host/sdl/RemoteSdl.h"

namespace {

using remote::MotionKind;

// The SDL mapping fed with made-up events, as the window's event loop would
// pass them, and read back as the remote library's samples.
class SdlRemote : public ::testing::Test {
protected:
    void SetUp() override { Restart(); }
    void TearDown() override {
        remote::RemoteSdlShutdown();
        remote::ResetHost();
    }
    // Channel 0 as at start-up: the keyboard attached, nothing held.
    void Restart() {
        remote::ResetHost();
        remote::RemoteSdlShutdown();
        remote::SetClockMs(0);
        remote::RemoteSdlAttachKeyboard();
        remote::RemoteSdlFrame(remote::ClockMs());
        KPADStatus first[16];
        KPADRead(0, first, 16);  // the sample of the connection, at rest
        samples.clear();
    }
    static void Key(SDL_Keycode key, bool down, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        EXPECT_TRUE(remote::RemoteSdlHandleEvent(e)) << SDL_GetKeyName(key);
    }
    // One 20 ms frame; its samples are added to `samples`, oldest first, and
    // the newest is answered.
    KPADStatus Frame() {
        remote::SetClockMs(remote::ClockMs() + 20);
        remote::RemoteSdlFrame(remote::ClockMs());
        KPADStatus s[16];
        const int n = KPADRead(0, s, 16);
        EXPECT_GT(n, 0);
        for (int i = n - 1; i >= 0; --i) samples.push_back(s[i]);
        return n > 0 ? s[0] : KPADStatus{};
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    std::vector<KPADStatus> samples;
};

TEST_F(SdlRemote, KeysAreTheRemoteButtonsAndTheStick) {
    EXPECT_TRUE(remote::IsConnected(0)) << "the keyboard is channel 0's remote";
    const struct {
        SDL_Keycode key;
        uint32_t bit;
    } cases[] = {
        {SDLK_SPACE, WPAD_BUTTON_A},      {SDLK_z, WPAD_BUTTON_Z},         {SDLK_LSHIFT, WPAD_BUTTON_Z},
        {SDLK_RSHIFT, WPAD_BUTTON_Z},     {SDLK_c, WPAD_BUTTON_C},         {SDLK_1, WPAD_BUTTON_1},
        {SDLK_2, WPAD_BUTTON_2},          {SDLK_RETURN, WPAD_BUTTON_A},    {SDLK_KP_ENTER, WPAD_BUTTON_A},
        {SDLK_BACKSPACE, WPAD_BUTTON_B},  {SDLK_ESCAPE, WPAD_BUTTON_1},    {SDLK_h, WPAD_BUTTON_HOME},
        {SDLK_MINUS, WPAD_BUTTON_MINUS},  {SDLK_EQUALS, WPAD_BUTTON_PLUS}, {SDLK_TAB, WPAD_BUTTON_MENU},
        {SDLK_i, WPAD_BUTTON_UP},         {SDLK_k, WPAD_BUTTON_DOWN},      {SDLK_j, WPAD_BUTTON_LEFT},
        {SDLK_l, WPAD_BUTTON_RIGHT},
    };
    for (const auto& c : cases) {
        Key(c.key, true);
        EXPECT_EQ(Frame().hold, c.bit) << SDL_GetKeyName(c.key);
        Key(c.key, false);
        // 1 and 2 stay held a little after a tap (below).
        if (c.bit & (WPAD_BUTTON_1 | WPAD_BUTTON_2)) Frames(10);
        EXPECT_EQ(Frame().hold, 0u) << SDL_GetKeyName(c.key);
    }
    // A key that is no input of the remotes.
    SDL_Event other{};
    other.type = SDL_KEYDOWN;
    other.key.keysym.sym = SDLK_g;
    EXPECT_FALSE(remote::RemoteSdlHandleEvent(other));

    // The stick: WASD and the arrow keys, a full diagonal for two at once.
    const struct {
        SDL_Keycode a, b;
        float x, y;
    } sticks[] = {
        {SDLK_a, SDLK_a, -1.0f, 0.0f},   {SDLK_RIGHT, SDLK_RIGHT, 1.0f, 0.0f},
        {SDLK_s, SDLK_DOWN, 0.0f, -1.0f}, {SDLK_d, SDLK_w, std::sqrt(0.5f), std::sqrt(0.5f)},
    };
    for (const auto& c : sticks) {
        Key(c.a, true);
        Key(c.b, true);
        const KPADStatus s = Frame();
        EXPECT_NEAR(s.fs.stick.x, c.x, 1e-6f) << SDL_GetKeyName(c.a);
        EXPECT_NEAR(s.fs.stick.y, c.y, 1e-6f) << SDL_GetKeyName(c.a);
        Key(c.a, false);
        Key(c.b, false);
    }
    // Losing the focus lets go of everything.
    Key(SDLK_w, true);
    Key(SDLK_SPACE, true);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_FALSE(remote::RemoteSdlHandleEvent(focus));
    const KPADStatus s = Frame();
    EXPECT_EQ(s.fs.stick.y, 0.0f);
    EXPECT_EQ(s.hold, 0u);
}

TEST_F(SdlRemote, ATapWithinOneFrameStillCounts) {
    Frame();
    Key(SDLK_SPACE, true);
    Key(SDLK_SPACE, false);
    const KPADStatus pushed = Frame();
    EXPECT_EQ(pushed.hold, uint32_t(WPAD_BUTTON_A));
    const KPADStatus next = Frame();
    EXPECT_EQ(next.hold, 0u);

    // The stick keys too: a tap pushes the stick for one frame.
    const struct {
        SDL_Keycode key;
        float x, y;
    } sticks[] = {
        {SDLK_UP, 0.0f, 1.0f}, {SDLK_DOWN, 0.0f, -1.0f}, {SDLK_LEFT, -1.0f, 0.0f},
        {SDLK_RIGHT, 1.0f, 0.0f}, {SDLK_w, 0.0f, 1.0f},  {SDLK_d, 1.0f, 0.0f},
    };
    for (const auto& c : sticks) {
        Key(c.key, true);
        Key(c.key, false);
        const KPADStatus tapped = Frame();
        EXPECT_EQ(tapped.fs.stick.x, c.x) << SDL_GetKeyName(c.key);
        EXPECT_EQ(tapped.fs.stick.y, c.y) << SDL_GetKeyName(c.key);
        const KPADStatus after = Frame();
        EXPECT_EQ(after.fs.stick.x, 0.0f) << SDL_GetKeyName(c.key);
        EXPECT_EQ(after.fs.stick.y, 0.0f) << SDL_GetKeyName(c.key);
    }
}

// The pad counts 1 and 2 only after 125 ms held: a quick tap of Escape
// still pauses because the host holds it 200 ms; a longer hold lasts as
// long as the key.
TEST_F(SdlRemote, ATapOfOneIsHeldLongEnoughToCount) {
    Frame();
    Key(SDLK_ESCAPE, true);
    Key(SDLK_ESCAPE, false);
    int held = 0;
    for (int i = 0; i < 15; ++i) held += (Frame().hold & WPAD_BUTTON_1) ? 1 : 0;
    EXPECT_EQ(held, 10) << "200 ms of 20 ms frames";
    Key(SDLK_ESCAPE, true);
    Frames(20);
    EXPECT_EQ(Frame().hold, uint32_t(WPAD_BUTTON_1));
    Key(SDLK_ESCAPE, false);
    EXPECT_EQ(Frame().hold, 0u);
}

// Keyboard, mouse and wheel reach the menus as the same remote moves: A
// from Enter, Space and a left click; B from Backspace and a right click;
// up and down from the cross keys and the wheel, one tap per notch.
TEST_F(SdlRemote, KeyboardMouseAndWheelMakeTheSameMenuMoves) {
    auto click = [](uint8_t button) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = button;
        EXPECT_TRUE(remote::RemoteSdlHandleEvent(e));
        e.type = SDL_MOUSEBUTTONUP;
        EXPECT_TRUE(remote::RemoteSdlHandleEvent(e));
    };
    auto wheel = [](int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        EXPECT_TRUE(remote::RemoteSdlHandleEvent(e));
    };
    auto tap = [](SDL_Keycode k) {
        Key(k, true);
        Key(k, false);
    };
    Frame();
    const struct {
        const char* what;
        std::function<void()> act;
        uint32_t bit;
    } cases[] = {
        {"Enter", [&] { tap(SDLK_RETURN); }, WPAD_BUTTON_A},
        {"left click", [&] { click(SDL_BUTTON_LEFT); }, WPAD_BUTTON_A},
        {"Backspace", [&] { tap(SDLK_BACKSPACE); }, WPAD_BUTTON_B},
        {"right click", [&] { click(SDL_BUTTON_RIGHT); }, WPAD_BUTTON_B},
        {"I", [&] { tap(SDLK_i); }, WPAD_BUTTON_UP},
        {"wheel up", [&] { wheel(1); }, WPAD_BUTTON_UP},
        {"K", [&] { tap(SDLK_k); }, WPAD_BUTTON_DOWN},
        {"wheel down", [&] { wheel(-1); }, WPAD_BUTTON_DOWN},
    };
    for (const auto& c : cases) {
        c.act();
        EXPECT_EQ(Frame().hold, c.bit) << c.what;
        EXPECT_EQ(Frame().hold, 0u) << c.what;
    }
    // Three notches at once: three separate taps, a frame let go between.
    wheel(-3);
    std::vector<uint32_t> seen;
    for (int i = 0; i < 7; ++i) seen.push_back(Frame().hold);
    EXPECT_EQ(seen, (std::vector<uint32_t>{WPAD_BUTTON_DOWN, 0, WPAD_BUTTON_DOWN, 0, WPAD_BUTTON_DOWN, 0, 0}));
}

TEST_F(SdlRemote, MouseButtonsAreAAndB) {
    const struct {
        uint8_t button;
        uint32_t bit;
    } cases[] = {{SDL_BUTTON_LEFT, WPAD_BUTTON_A}, {SDL_BUTTON_RIGHT, WPAD_BUTTON_B}};
    for (const auto& c : cases) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = c.button;
        EXPECT_TRUE(remote::RemoteSdlHandleEvent(e));
        EXPECT_EQ(Frame().hold, c.bit);
        e.type = SDL_MOUSEBUTTONUP;
        EXPECT_TRUE(remote::RemoteSdlHandleEvent(e));
        EXPECT_EQ(Frame().hold, 0u);
    }
    SDL_Event side{};
    side.type = SDL_MOUSEBUTTONDOWN;
    side.button.button = SDL_BUTTON_X1;
    EXPECT_FALSE(remote::RemoteSdlHandleEvent(side));
}

// Holding Alt makes the stick keys walk: a short push, past the dead zone.
TEST_F(SdlRemote, AltMakesTheStickKeysWalk) {
    Key(SDLK_LALT, true);
    Key(SDLK_w, true);
    KPADStatus s = Frame();
    EXPECT_FLOAT_EQ(s.fs.stick.y, 0.6f);
    Key(SDLK_d, true);
    s = Frame();
    EXPECT_NEAR(std::hypot(s.fs.stick.x, s.fs.stick.y), 0.6f, 1e-6f);
    EXPECT_GT(s.fs.stick.x, 0.0f);
    Key(SDLK_LALT, false);
    s = Frame();
    EXPECT_NEAR(std::hypot(s.fs.stick.x, s.fs.stick.y), 1.0f, 1e-6f) << "let go: a full push again";
    Key(SDLK_w, false);
    Key(SDLK_d, false);
}

// Dragging with the middle button holds the turn buttons (the remote's
// left and right) for a frame per few pixels; moving without it, or a
// drag let go, turns nothing.
TEST_F(SdlRemote, MiddleDragHoldsTheTurnButtons) {
    auto motion = [](int xrel) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.xrel = xrel;
        EXPECT_TRUE(remote::RemoteSdlHandleEvent(e));
    };
    auto middle = [](bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_MIDDLE;
        EXPECT_TRUE(remote::RemoteSdlHandleEvent(e));
    };
    auto turnFrames = [&](uint32_t bit) {
        int n = 0;
        for (KPADStatus s = Frame(); s.hold == bit; s = Frame()) ++n;
        return n;
    };
    motion(40);
    EXPECT_EQ(Frame().hold, 0u) << "moving without the button";

    const struct {
        int xrel;
        uint32_t bit;
        int frames;
    } cases[] = {
        {12, WPAD_BUTTON_RIGHT, 3}, {-9, WPAD_BUTTON_LEFT, 2}, {3, 0, 0},
        {5000, WPAD_BUTTON_RIGHT, 40},  // a long drag is capped
    };
    for (const auto& c : cases) {
        middle(true);
        motion(c.xrel);
        if (c.bit != 0) EXPECT_EQ(turnFrames(c.bit), c.frames) << c.xrel;
        else EXPECT_EQ(Frame().hold, 0u) << c.xrel;
        middle(false);
    }
    // Letting go forgets what was not turned yet.
    middle(true);
    motion(40);
    EXPECT_EQ(Frame().hold, uint32_t(WPAD_BUTTON_RIGHT));
    middle(false);
    EXPECT_EQ(Frame().hold, 0u);
}

// The samples of a synthesised motion from rest, as the library makes them.
std::vector<Vec> Reference(MotionKind kind, bool shake, size_t count) {
    remote::MotionSynth synth;
    if (shake)
        synth.SetShaking(true);
    else
        synth.Play(kind);
    std::vector<Vec> out;
    for (size_t i = 0; i < count; ++i) out.push_back(synth.NextSample());
    return out;
}

void ExpectSamples(const std::vector<Vec>& got, const std::vector<Vec>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    bool moved = false;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_TRUE(got[i].x == want[i].x && got[i].y == want[i].y && got[i].z == want[i].z)
            << what << ", sample " << i;
        moved = moved || want[i].x != remote::MotionSynth::kRest.x || want[i].y != remote::MotionSynth::kRest.y ||
                want[i].z != remote::MotionSynth::kRest.z;
    }
    EXPECT_TRUE(moved) << what;
}

// One key a motion kind (the pad layer's gesture tests check that each kind
// completes its move); with Ctrl the motion is the nunchuk's.
TEST_F(SdlRemote, MotionKeysPlayTheirMotions) {
    const struct {
        SDL_Keycode key;
        MotionKind kind;
    } cases[] = {
        {SDLK_q, MotionKind::kSwingLeft}, {SDLK_e, MotionKind::kSwingRight}, {SDLK_r, MotionKind::kSwingUp},
        {SDLK_f, MotionKind::kSwingDown}, {SDLK_v, MotionKind::kArcDown},    {SDLK_t, MotionKind::kThrust},
        {SDLK_o, MotionKind::kLift},      {SDLK_b, MotionKind::kStabDown},   {SDLK_u, MotionKind::kStab},
        {SDLK_n, MotionKind::kTwistCcw},  {SDLK_m, MotionKind::kTwistCw},
    };
    for (const bool nunchuk : {false, true}) {
        for (const auto& c : cases) {
            Restart();
            Key(c.key, true, nunchuk ? KMOD_LCTRL : KMOD_NONE);
            Key(c.key, false, nunchuk ? KMOD_LCTRL : KMOD_NONE);
            Frames(50);  // a second: every motion is over
            std::vector<Vec> remoteAcc, nunchukAcc;
            for (const KPADStatus& s : samples) {
                remoteAcc.push_back(s.acc);
                nunchukAcc.push_back(s.fs.acc);
            }
            const char* name = SDL_GetKeyName(c.key);
            ExpectSamples(nunchuk ? nunchukAcc : remoteAcc, Reference(c.kind, false, samples.size()), name);
            for (const Vec& v : nunchuk ? remoteAcc : nunchukAcc)
                EXPECT_TRUE(v.x == 0.0f && v.y == -1.0f && v.z == 0.0f) << name << ": the other device stays at rest";
        }
    }
}

TEST_F(SdlRemote, HoldingXShakes) {
    Key(SDLK_x, true);
    Frames(10);
    std::vector<Vec> acc;
    for (const KPADStatus& s : samples) acc.push_back(s.acc);
    ExpectSamples(acc, Reference(MotionKind::kCount, true, acc.size()), "x");
    EXPECT_TRUE(remote::DeviceOf(0).remoteMotion.IsShaking());
    EXPECT_FALSE(remote::DeviceOf(0).nunchukMotion.IsShaking());
    Key(SDLK_x, false);
    Frame();
    EXPECT_FALSE(remote::DeviceOf(0).remoteMotion.IsShaking());
    Key(SDLK_x, true, KMOD_LCTRL);
    Frame();
    EXPECT_TRUE(remote::DeviceOf(0).nunchukMotion.IsShaking());
    EXPECT_FALSE(remote::DeviceOf(0).remoteMotion.IsShaking());
    Key(SDLK_x, false, KMOD_LCTRL);
    Frame();
    EXPECT_FALSE(remote::DeviceOf(0).nunchukMotion.IsShaking());
}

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

}  // namespace
