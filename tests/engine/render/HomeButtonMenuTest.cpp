/*
 * Drives the HOME button menu one frame at a time against a scripted game and checks what it does
 * to the user pause, the sound and the game's requests, and what it draws. The hooks installed in
 * SetUp() copy their answers out of g_game and count the menu's calls into it, while the menu's
 * clock reads g_nowMs, so a test sets both input and time itself. Frame() runs Update(); Render()
 * is called by hand where the icon's timing or pixels matter. The menu is one shared instance, so
 * SetUp() and TearDown() both reset it. The picture tests first bring the frame buffer and screen
 * size to a known state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RenderTestSupport.h"
#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/homemenu/HomeButtonMenu.h"
#include "host/Framebuffer.h"
#include "host/remote/Kpad.h"

namespace {

// The game as the menu sees it: scripted remote input and counters of what
// the menu asked for.
struct FakeGame {
    // Indexed by the remote number the menu hands to readRemote, so 0 and 1 are the valid numbers.
    HomeMenuRemoteInput input[2];
    // This flag and the two below are answers the hooks give the menu; the counters after them are
    // written by the hooks and read by the tests.
    bool errorOnScreen = false;
    bool otherPause = false;
    bool cutscene = false;
    int soundPauses = 0, soundContinues = 0, resets = 0, returns = 0;
};
// At namespace scope because the hooks are lambdas without captures. Assigning FakeGame{} clears
// input, flags and counters together.
FakeGame g_game;
// Milliseconds. Frame() does not move it, so a count of frames and the passing of time are tested
// apart.
uint32_t g_nowMs = 1000;

HomeMenuHooks FakeHooks() {
    HomeMenuHooks h;
    h.readRemote = [](int remote, HomeMenuRemoteInput& in) { in = g_game.input[remote]; };
    h.errorMessageOnScreen = [] { return g_game.errorOnScreen; };
    h.pauseGameSound = [] { ++g_game.soundPauses; };
    h.continueGameSound = [] { ++g_game.soundContinues; };
    h.otherPauseHolder = [] { return g_game.otherPause; };
    h.cutsceneRunning = [] { return g_game.cutscene; };
    h.requestReturnToMenu = [] { ++g_game.returns; };
    h.requestReset = [] { ++g_game.resets; };
    return h;
}

class HomeButtonMenuTest : public rendertest::RenderWorldTest {
protected:
    void SetUp() override {
        RenderWorldTest::SetUp();
        g_game = FakeGame{};
        g_nowMs = 1000;
        CHomeButtonMenu::SetHooks(FakeHooks());
        CHomeButtonMenu::SetClock([] { return g_nowMs; });
        // Cleared so that a true value later can be put down to the menu.
        CTimer::m_UserPause = false;
        menu()->Reset();
    }
    void TearDown() override {
        // Reset while the fake hooks are still in place; after that the hooks and the clock are
        // taken out, so nothing of this file stays installed for other tests.
        menu()->Reset();
        CHomeButtonMenu::SetHooks(HomeMenuHooks{});
        CHomeButtonMenu::SetClock(nullptr);
        CTimer::m_UserPause = false;
    }
    static CHomeButtonMenu* menu() { return CHomeButtonMenu::getInstance(); }

    // One frame with these buttons held on the first remote.
    static void Frame(uint32_t held = 0, float stickY = 0.0f) {
        // Writes the first remote and leaves input[1] as the test set it.
        g_game.input[0].held = held;
        g_game.input[0].stickY = stickY;
        menu()->Update();
        // Input lasts for one Update(), so a Frame() without arguments counts as letting go of
        // everything.
        g_game.input[0] = HomeMenuRemoteInput{};
    }
    // A push: one frame held, one let go.
    static void Push(uint32_t buttons) {
        // The empty second frame matters: a button seen held in the frame before is not a new
        // push, so a following Frame() with the same button would do nothing.
        Frame(buttons);
        Frame();
    }
};

TEST_F(HomeButtonMenuTest, HomeOpensTheMenuAndPausesClockAndSound) {
    Frame(WPAD_BUTTON_HOME);
    EXPECT_TRUE(menu()->isActive());
    EXPECT_TRUE(CTimer::m_UserPause);
    EXPECT_EQ(g_game.soundPauses, 1);
    // The icon belongs to a refused push, so it stays hidden when the menu opens.
    EXPECT_FALSE(menu()->IsIconShown());
    Frame(WPAD_BUTTON_HOME);
    Frame();
    EXPECT_TRUE(menu()->isActive()) << "the push that opened it does not close it";
}

TEST_F(HomeButtonMenuTest, TheSecondRemoteOpensItToo) {
    // Set by hand, since Frame() fills in the first remote alone.
    g_game.input[1].held = WPAD_BUTTON_HOME;
    Frame();
    EXPECT_TRUE(menu()->isActive());
}

TEST_F(HomeButtonMenuTest, HomeWhileNotAllowedShowsTheIconWithoutPausing) {
    for (int disabledBy = 0; disabledBy < 2; ++disabledBy) {
        // Pass 0 switches the menu off and no line here switches it on again; Reset() has to do
        // that, or pass 1 would be refused for the wrong reason.
        menu()->Reset();
        if (disabledBy == 0) CHomeButtonMenu::EnableHomeButtonMenu(false);
        g_game.errorOnScreen = disabledBy == 1;
        Frame(WPAD_BUTTON_HOME);
        EXPECT_FALSE(menu()->isActive()) << disabledBy;
        EXPECT_TRUE(menu()->IsIconShown()) << disabledBy;
        EXPECT_FALSE(CTimer::m_UserPause) << disabledBy;
        EXPECT_EQ(g_game.soundPauses, 0) << disabledBy;
    }
}

TEST_F(HomeButtonMenuTest, IconFadesInHoldsAndFadesOut) {
    CHomeButtonMenu::EnableHomeButtonMenu(false);
    Frame(WPAD_BUTTON_HOME);
    // Each advance is relative to the step before. Counted from the push, the fade in runs to 250
    // ms, the hold to 1250 and the fade out to 1500. Alpha is cut to a whole number: 125 ms into a
    // fade gives 255 * 125 / 250 = 127.5, so 127, and 1 ms before the end 255 / 250 gives 1. The
    // 999 and 1 ms steps pin the end of the hold to the millisecond.
    struct Step {
        uint32_t advanceMs;
        int phase;
        int alpha;
        bool shown;
    } steps[] = {
        {0, 0, 0, true},     {125, 0, 127, true}, {125, 1, 255, true}, {999, 1, 255, true},
        {1, 2, 255, true},   {125, 2, 127, true}, {124, 2, 1, true},   {1, 2, 0, false},
    };
    for (const Step& s : steps) {
        g_nowMs += s.advanceMs;
        menu()->Render();
        SCOPED_TRACE(testing::Message() << "at " << g_nowMs);
        EXPECT_EQ(menu()->IconPhase(), s.phase);
        EXPECT_EQ(menu()->IconAlpha(), s.alpha);
        EXPECT_EQ(menu()->IsIconShown(), s.shown);
    }
    // Gone: HOME shows it again.
    Frame();
    // The empty frame before this one lets HOME go; it was last seen held in the first Frame(),
    // and a held button does not count again.
    Frame(WPAD_BUTTON_HOME);
    EXPECT_TRUE(menu()->IsIconShown());
}

TEST_F(HomeButtonMenuTest, HomeIsLockedForFifteenFramesAfterAClose) {
    Push(WPAD_BUTTON_HOME);
    Frame(WPAD_BUTTON_HOME);  // closes
    ASSERT_FALSE(menu()->isActive());
    // The closing frame itself does not count down; the first of the 15 is the next frame.
    EXPECT_EQ(CHomeButtonMenu::g_sHomeButtonEnterMod, 15);
    // HOME is pushed on frames 1, 3 and so on up to 13. Frame 14 has it up, so the push after the
    // loops is a new one.
    for (int i = 0; i < 15; ++i) {
        Frame(i % 2 ? uint32_t(WPAD_BUTTON_HOME) : 0u);  // pushed on every other frame
        ASSERT_FALSE(menu()->isActive()) << "frame " << i;
    }
    EXPECT_EQ(CHomeButtonMenu::g_sHomeButtonEnterMod, 0);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(CHomeButtonMenu::g_sHomeButtonEnterMod, 0) << "never below 0";
    Frame(WPAD_BUTTON_HOME);
    EXPECT_TRUE(menu()->isActive());
}

// The cursor starts on the first of three rows: return to the game, reset, leave. The 0 between
// two pushes is the frame that lets go. In the held stick case, a move on each frame would go 0,
// 1, 2 and back to 0, and A would then ask for no reset.
TEST_F(HomeButtonMenuTest, ChoicesSetOnlyTheirRequest) {
    constexpr uint32_t H = WPAD_BUTTON_HOME, A = WPAD_BUTTON_A, B = WPAD_BUTTON_B, D = WPAD_BUTTON_DOWN,
                       U = WPAD_BUTTON_UP, P = WPAD_BUTTON_PLUS;
    struct Case {
        const char* name;
        std::vector<uint32_t> frames;  // buttons held, a frame each, after the menu opened
        // May be shorter than frames; a missing entry is a centred stick. Negative is down.
        std::vector<float> sticks;
        int resets, returns;
    } cases[] = {
        {"HOME closes", {H}, {}, 0, 0},
        {"B closes", {B}, {}, 0, 0},
        {"return to the game", {A}, {}, 0, 0},
        {"reset", {D, 0, A}, {}, 1, 0},
        {"leave", {D, 0, D, 0, P}, {}, 0, 1},
        {"up wraps to leave", {U, 0, A}, {}, 0, 1},
        {"a held stick moves once", {0, 0, 0, A}, {-1.0f, -1.0f, -1.0f, 0.0f}, 1, 0},
        {"a held button moves once", {D, D, D, D | A}, {}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before ended with a close, which locks HOME for 15 frames. Without this Reset()
        // the next Push() would be refused.
        menu()->Reset();
        g_game = FakeGame{};
        CTimer::m_UserPause = false;
        Push(WPAD_BUTTON_HOME);
        ASSERT_TRUE(menu()->isActive());
        for (size_t i = 0; i < c.frames.size(); ++i) Frame(c.frames[i], i < c.sticks.size() ? c.sticks[i] : 0.0f);
        EXPECT_FALSE(menu()->isActive());
        EXPECT_EQ(g_game.resets, c.resets);
        EXPECT_EQ(g_game.returns, c.returns);
        EXPECT_FALSE(CTimer::m_UserPause);
        // The sound goes on once after any close, reset and leave included.
        EXPECT_EQ(g_game.soundContinues, 1);
    }
}

TEST_F(HomeButtonMenuTest, ClosingLeavesThePauseToItsOtherOwners) {
    g_game.otherPause = true;
    Push(WPAD_BUTTON_HOME);
    Frame(WPAD_BUTTON_HOME);
    EXPECT_TRUE(CTimer::m_UserPause) << "a front-end menu still holds the clock";
    EXPECT_EQ(g_game.soundContinues, 0);

    // A running cutscene gets its clock back whatever else holds it.
    menu()->Reset();
    // otherPause is still set and the counters are not cleared, so the last check covers both
    // closes.
    g_game.cutscene = true;
    Push(WPAD_BUTTON_HOME);
    Frame(WPAD_BUTTON_HOME);
    EXPECT_FALSE(CTimer::m_UserPause);
    EXPECT_EQ(g_game.soundContinues, 0);
}

TEST_F(HomeButtonMenuTest, SpeakersStepThroughOpeningAndClosing) {
    Frame(WPAD_BUTTON_HOME);
    EXPECT_EQ(menu()->SpeakerState(), 2);
    // Bounded so that a state that stops moving fails the check below instead of hanging the test.
    for (int i = 0; i < 40 && menu()->SpeakerState() != 5; ++i) Frame();
    EXPECT_EQ(menu()->SpeakerState(), 5) << "faded out while the menu is open";
    Frame(WPAD_BUTTON_HOME);
    EXPECT_EQ(menu()->SpeakerState(), 0);
    Frame();
    Frame();
    EXPECT_EQ(menu()->SpeakerState(), 5);
}

class HomeMenuPictureTest : public HomeButtonMenuTest {
protected:
    void SetUp() override {
        HomeButtonMenuTest::SetUp();
        rendertest::SetUpFlatDrawing();
        platform::Framebuffer picture;
        // GX_TRUE clears the frame buffer after the copy. The copied picture is thrown away; the
        // clearing is what counts.
        GXCopyDisp(picture, GX_TRUE);
        // The sample points in these tests assume 640 by 480. The sizes go in before the pixel
        // aspect ratio is updated, so that it does not rest on old ones.
        SCREEN_WIDTH = PHYSICAL_SCREEN_WIDTH = 640;
        SCREEN_HEIGHT = PHYSICAL_SCREEN_HEIGHT = 480;
        CSprite2d::UpdatePixelAspectRatio();
    }
    // Runs from 0 for black to 765 for white.
    static int Brightness(int x, int y) {
        GXColor p = rendertest::EfbPixel(x, y);
        return p.r + p.g + p.b;
    }
};

TEST_F(HomeMenuPictureTest, OpenMenuDrawsItsPanelAndPutsTheStatesBack) {
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_CULLMODE, QvlRSValue(GX_CULL_BACK));
    Push(WPAD_BUTTON_HOME);
    menu()->Render();
    EXPECT_EQ(NrRenderer::ms_rs.m_iStackDepth, 0);
    EXPECT_EQ(rendertest::StateValue(QVLRS_ZTEST), 1);
    EXPECT_EQ(rendertest::StateValue(QVLRS_CULLMODE), int(GX_CULL_BACK));
    // The highlighted first row is blue, the others the plain button grey.
    GXColor lit = rendertest::EfbPixel(320 + 130, 200 + 20);
    // Rows are 65 pixels apart. The points lie right of and below the label area scanned further
    // down, so text cannot change the colour read.
    GXColor plain = rendertest::EfbPixel(320 + 130, 265 + 20);
    EXPECT_GT(lit.b, 150);
    EXPECT_LT(plain.b, 110);
    // The lower bound tells a drawn grey button from the black background.
    EXPECT_GT(plain.b, 40);
    // The label's pixels are drawn in white over the button.
    int white = 0;
    for (int y = 193; y < 207; ++y)
        for (int x = 230; x < 400; ++x) white += Brightness(x, y) > 650;
    EXPECT_GT(white, 100);

    Frame(WPAD_BUTTON_DOWN);
    menu()->Render();
    EXPECT_LT(rendertest::EfbPixel(320 + 130, 200 + 20).b, 110) << "the cursor moved off the first row";
    EXPECT_GT(rendertest::EfbPixel(320 + 130, 265 + 20).b, 150);
}

TEST_F(HomeMenuPictureTest, IconIsDrawnAtItsCorner) {
    CHomeButtonMenu::EnableHomeButtonMenu(false);
    Frame(WPAD_BUTTON_HOME);
    // Past the 250 ms fade in and inside the hold that follows it.
    g_nowMs += 300;  // fully faded in
    menu()->Render();
    menu()->Render();
    // The 4:3 icon sits left of centre, low on the screen.
    const int cx = 320 + int((-256 + 28) * 640.0f / 608.0f), cy = 240 + int(160 * 480.0f / 456.0f);
    // The centre works out at x = 320 - 228 * 640 / 608 = 80 and y = 240 + 168 = 408, the 168.4
    // being cut. The square around it has 41 * 41 = 1681 pixels, of which about a quarter must be
    // lit.
    int lit = 0;
    for (int y = cy - 20; y <= cy + 20; ++y)
        for (int x = cx - 20; x <= cx + 20; ++x) lit += Brightness(x, y) > 200;
    EXPECT_GT(lit, 400);
    EXPECT_EQ(Brightness(320, 240), 0) << "nothing else is drawn";
}

}  // namespace
