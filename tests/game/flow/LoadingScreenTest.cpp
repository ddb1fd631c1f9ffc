// Loading screens, the loading icon, the strap warning's steps, the script
// splash image, the input-ignored icon and the credits, on the sample disc's
// pictures.
#include <gtest/gtest.h>

#include <string>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/render/BlockedRendering.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/TexDictLoad.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "game/flow/Credits.h"
#include "game/flow/InputIgnoredDisplay.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/SplashScreen.h"
#include "game/flow/StrapWarning.h"
#include "game/flow/TxdPath.h"
#include "game/hud/TextManager.h"
#include "host/OSTime.h"
#include "host/Settings.h"
#include "support/SkeletonHost.h"
#include "writers/formats/SampleLoadingScreens.h"

namespace {

// Counts whole-string matches: an entry that merely contains the name is not counted.
int Count(const std::vector<std::string>& calls, const std::string& entry) {
    int n = 0;
    for (const std::string& c : calls) n += c == entry ? 1 : 0;
    return n;
}

// The timer hook is a plain function pointer and cannot carry state, so the fake time lives in a
// global.
OSTime g_fakeTime = 0;
OSTime FakeTime() { return g_fakeTime; }

class LoadingScreens : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareSkeletonHost();
        trace::Clear();
        trace::Enable(true);
    }
    // Puts back what a test may leave behind, also when an ASSERT ends it early: the real clock,
    // icon starts still outstanding (they nest, hence the loop) and blocks on rendering.
    void TearDown() override {
        trace::Enable(false);
        trace::Clear();
        CTimer::ms_pfnGetTime = OSGetTime;
        while (g_RenderLoadIconOn) LoadIconStop();
        BlockedRendering::getInstance().clearBlocked("LoadingScreenTest.cpp", __LINE__);
    }
};

// A refused name is null, empty, too long, holds a control character or a colon, begins with a
// slash of either kind, or has \"..\" as a whole path component. \"..name\" passes because the
// dots are only part of a component.
TEST(TxdNames, OnlyNamesInsideTheDiscRootAreFormatted) {
    struct Case {
        const char* name;
        bool accepted;
    };
    // The table keeps only the c_str() pointers, so both strings must live as long as it does.
    const std::string longest(kMaxTxdNameLength, 'a');
    const std::string tooLong(kMaxTxdNameLength + 1, 'a');
    const Case cases[] = {
        {"loadsc01", true},      {"ls/loadsc01", true},    {"..name", true},          {nullptr, false},
        {"", false},             {"..", false},            {"../Config/world", false}, {"ls/../../etc", false},
        {"ls\\..\\x", false},    {"/etc/passwd", false},   {"\\root", false},         {"c:name", false},
        {"bad\nname", false},    {longest.c_str(), true},  {tooLong.c_str(), false},
    };
    for (const Case& c : cases) {
        // The buffer starts filled so that a refusal can be seen to empty it, not merely leave it
        // alone.
        char path[128] = "unchanged";
        EXPECT_EQ(IsSafeTxdName(c.name), c.accepted) << (c.name ? c.name : "null");
        EXPECT_EQ(FormatTxdPath(path, sizeof path, "TXD/%s.TXD", c.name, "test"), c.accepted)
            << (c.name ? c.name : "null");
        if (!c.accepted) {
            EXPECT_STREQ(path, "");
        }
    }
    // A path that would not fit its buffer is refused, not cut short.
    char small[12];
    // \"TXD/loadsc01.TXD\" is 16 characters and needs 17 bytes with its terminator, more than the
    // 12 here.
    EXPECT_FALSE(FormatTxdPath(small, sizeof small, "TXD/%s.TXD", "loadsc01", "test"));
    EXPECT_STREQ(small, "");
}

TEST_F(LoadingScreens, SplashRotatesAfterSixWholeSecondsThroughOneToNine) {
    // The fake clock starts from the real one. The 7 s added below then put it more than 6 s past
    // zero, however early in the process the test runs.
    g_fakeTime = OSGetTime();
    CTimer::ms_pfnGetTime = FakeTime;
    const auto advance = [](int ms) { g_fakeTime += OSMillisecondsToTicks(ms); };
    EXPECT_STREQ(GetCurrentSplash("loadscam"), "loadscam");
    // A name sets the last change to 0: the first call without one moves on
    // as soon as more than 6 s have passed since start-up.
    advance(7000);
    std::string previous = GetCurrentSplash(nullptr);
    ASSERT_EQ(previous.substr(0, 6), "loadsc");
    // Ten turns are one more than the nine pictures, so the wrap from 9 back to 1 is crossed
    // wherever the rotation starts.
    for (int turn = 0; turn < 10; ++turn) {
        advance(6000);
        EXPECT_EQ(GetCurrentSplash(nullptr), previous) << "6 s is not more than 6 s";
        advance(1000);
        const std::string next = GetCurrentSplash(nullptr);
        // Cutting the six letters of \"loadsc\" leaves the number, and stoi accepts a leading
        // zero: \"04\" reads as 4.
        const int was = std::stoi(previous.substr(6)), is = std::stoi(next.substr(6));
        // Gives 2 after 1, and 1 after 9, since 9 % 9 + 1 is 1.
        EXPECT_EQ(is, was % 9 + 1) << previous << " then " << next;
        previous = next;
    }
    // A name that is not a disc name is refused; the rotation goes on.
    EXPECT_EQ(GetCurrentSplash("../../secret"), previous);
}

TEST_F(LoadingScreens, NothingAfterDestroyUntilAnImageIsNamed) {
    // The splash is global and an earlier test may have left one, so the test first brings it to
    // the empty state.
    DestroySplashScreen();
    EXPECT_FALSE(IsThereSplashScreen());
    // Throws away the calls recorded so far, so the count below covers only the LoadingScreen call
    // that follows.
    trace::Take();
    LoadingScreen(nullptr, nullptr, nullptr);
    EXPECT_EQ(g_pSplash, nullptr);
    EXPECT_EQ(Count(trace::Take(), "CCamera::ShowRaster"), 0);

    LoadingScreen(nullptr, nullptr, "loadsc04");
    ASSERT_NE(g_pSplash, nullptr);
    ASSERT_NE(g_pSplash->GetTexture(), nullptr) << "the sample disc has TXD/ls/loadsc04.txd";
    EXPECT_TRUE(IsThereSplashScreen());
    const std::vector<std::string> calls = trace::Take();
    EXPECT_GE(Count(calls, "CCamera::ShowRaster"), 1);
    // The same picture again is not loaded again; another one replaces it.
    CTexture* shown = g_pSplash->GetTexture();
    // An unchanged texture pointer is the sign that the picture was kept and not loaded again.
    LoadingScreen(nullptr, nullptr, "loadsc04");
    EXPECT_EQ(g_pSplash->GetTexture(), shown);
    LoadingScreen(nullptr, nullptr, "loadsc05");
    ASSERT_NE(g_pSplash->GetTexture(), nullptr);

    // A picture the disc lacks leaves the sprite without a texture: nothing
    // is drawn.
    trace::Take();
    LoadingScreen(nullptr, nullptr, "nosuchpicture");
    EXPECT_EQ(g_pSplash->GetTexture(), nullptr);
    EXPECT_EQ(Count(trace::Take(), "CCamera::ShowRaster"), 0);
    DestroySplashScreen();
    // Levels just outside the range give null, so a caller must be ready for no name.
    EXPECT_EQ(GetLevelSplashScreen(0), nullptr);
    EXPECT_STREQ(GetLevelSplashScreen(3), "splash3");
    EXPECT_EQ(GetLevelSplashScreen(4), nullptr);
}

TEST_F(LoadingScreens, IconNestsAndShowsFromTheThirtiethCall) {
    ASSERT_FALSE(g_RenderLoadIconOn);
    BlockedRendering& blocked = BlockedRendering::getInstance();
    // The first argument asks for the icon at once. This outer start passes false and so sets the
    // 30-call wait; the nested start passes true, but comes too late to shorten it.
    LoadIconStart(false, false, false);
    LoadIconStart(true, false, false);
    EXPECT_TRUE(g_RenderLoadIconOn);
    EXPECT_EQ(g_LoadIconDepth, 2);
    // Rendering is blocked once per start, and each stop below gives back one block.
    EXPECT_EQ(blocked.getBlockCount(), 2);
    ASSERT_NE(VSyncTexture, nullptr) << "the sample disc has TXD/liNA.TXD";
    ASSERT_TRUE(blocked.holdGraphics("LoadingScreenTest.cpp", __LINE__));
    // The second start changed nothing but the depth: still 30 calls.
    for (int call = 1; call < 30; ++call) LoadIconRender();
    // The loop made 29 calls, one short of the wait, so the frame has not moved; the next call is
    // the thirtieth.
    EXPECT_EQ(Params.frame, 0);
    LoadIconRender();
    EXPECT_EQ(Params.frame, 1);
    blocked.releaseGraphics();
    LoadIconStop();
    EXPECT_TRUE(g_RenderLoadIconOn);
    // The first stop only undoes the nested start: the icon stays on and one block remains. The
    // texture goes with the last stop.
    EXPECT_EQ(blocked.getBlockCount(), 1);
    LoadIconStop();
    EXPECT_FALSE(g_RenderLoadIconOn);
    EXPECT_EQ(VSyncTexture, nullptr);
    EXPECT_EQ(blocked.getBlockCount(), 0);

    // Immediate: the first call draws.
    LoadIconStart(true, false, false);
    ASSERT_TRUE(blocked.holdGraphics("LoadingScreenTest.cpp", __LINE__));
    LoadIconRender();
    EXPECT_EQ(Params.frame, 1);
    blocked.releaseGraphics();
    LoadIconStop();
}

TEST_F(LoadingScreens, IconTurnsBackAndStopsEdgeOnWhenFaded) {
    LoadIconStart(true, false, false);
    // Edge-on at frame 0, face-on at 23, in the bottom right corner.
    EXPECT_EQ(g_LoadIconX1[0], g_LoadIconX2[0]);
    // Face-on, the icon is 32 units wide, scaled by the horizontal pixel ratio; the tolerance
    // allows for one pixel of rounding.
    EXPECT_NEAR(g_LoadIconX2[23] - g_LoadIconX1[23], 32.0f * CSprite2d::s_gPAR_x, 1.0f);
    EXPECT_NEAR(g_LoadIconY2 - g_LoadIconY1, 32.0f * CSprite2d::s_gPAR_y, 1.0f);
    EXPECT_GT(g_LoadIconX1[0], float(PHYSICAL_SCREEN_WIDTH) * 0.75f);
    EXPECT_GT(g_LoadIconY1, float(PHYSICAL_SCREEN_HEIGHT) * 0.75f);
    BlockedRendering& blocked = BlockedRendering::getInstance();
    ASSERT_TRUE(blocked.holdGraphics("LoadingScreenTest.cpp", __LINE__));
    // With an immediate start each call moves one frame, so 23 calls reach the face-on frame, and
    // the next one turns back to 22.
    for (int call = 0; call < 23; ++call) LoadIconRender();
    EXPECT_EQ(Params.frame, 23);
    LoadIconRender();
    EXPECT_EQ(Params.frame, 22);
    LoadIconFade();
    // Going down from 22 takes 22 calls at one frame each. The calls left over show that the icon
    // then rests edge-on instead of turning again.
    for (int call = 0; call < 60; ++call) LoadIconRender();
    EXPECT_EQ(Params.frame, 0);
    EXPECT_EQ(Params.image, 1);
    EXPECT_EQ(g_FadeLoadIconState, 2);
    blocked.releaseGraphics();
    LoadIconStop();
    // A fade asked with two starts outstanding is not taken.
    LoadIconStart(true, false, false);
    LoadIconStart(true, false, false);
    // With a depth of 2 the fade state stays at -1. Both starts are left open here, and the loop
    // in TearDown stops them.
    LoadIconFade();
    EXPECT_EQ(g_FadeLoadIconState, -1);
}

// A language without pictures of its own, such as Japanese or the unknown 99, falls back to the
// English names, and the wide suffix is still added.
TEST(StrapWarning, NamesFollowTheConsoleLanguage) {
    struct Case {
        uint8_t language;
        bool wide;
        const char* a;
        const char* b;
    };
    const Case cases[] = {
        {SC_LANG_ENGLISH, false, "strap_a_eu_en", "strap_b_eu_en"},
        {SC_LANG_GERMAN, true, "strap_a_eu_ge_wide", "strap_b_eu_ge_wide"},
        {SC_LANG_FRENCH, false, "strap_a_eu_fr", "strap_b_eu_fr"},
        {SC_LANG_SPANISH, false, "strap_a_eu_sp", "strap_b_eu_sp"},
        {SC_LANG_ITALIAN, false, "strap_a_eu_it", "strap_b_eu_it"},
        {SC_LANG_DUTCH, false, "strap_a_eu_du", "strap_b_eu_du"},
        {SC_LANG_JAPANESE, false, "strap_a_eu_en", "strap_b_eu_en"},
        {99, true, "strap_a_eu_en_wide", "strap_b_eu_en_wide"},
    };
    for (const Case& c : cases) {
        char a[51], b[51];
        ASSERT_TRUE(StrapImageName(a, sizeof a, false, c.language, c.wide));
        ASSERT_TRUE(StrapImageName(b, sizeof b, true, c.language, c.wide));
        EXPECT_STREQ(a, c.a);
        EXPECT_STREQ(b, c.b);
    }
    // \"strap_a_eu_en\" needs 14 bytes with its terminator, so 8 must make the call fail.
    char tiny[8];
    EXPECT_FALSE(StrapImageName(tiny, sizeof tiny, false, SC_LANG_ENGLISH, false));
}

TEST(StrapWarning, SkipsOnlyOnceTheFirstPictureHasBeenUpForASecond) {
    // A press held all along: nothing until 500 ms of fade and 1,000 ms of
    // picture A, then the fade to black.
    StrapWarningSteps held(0);
    uint32_t t = 0;
    bool loaded = false;
    // Update stands on the left of the || so that it still runs on every pass after loaded has
    // become true. It returns true on the call that asks for picture B.
    for (; t < 1499; t += 1) loaded = held.Update(t, true) || loaded;
    EXPECT_TRUE(loaded) << "picture B is loaded 10 ms into step 1";
    EXPECT_EQ(held.Step(), 1);
    EXPECT_EQ(held.AlphaA(), 255);
    // At 1,500 ms the skip is only allowed; the step changes on the following Update, at 1,501.
    held.Update(1500, true);
    EXPECT_TRUE(held.CanSkip());
    held.Update(1501, true);
    EXPECT_EQ(held.Step(), 8);
    // The fade began at 1,501 and lasts 500 ms, so 250 ms in it stands at about half of 255, and
    // at 2,001 it is over.
    held.Update(1751, false);
    EXPECT_NEAR(held.FadeAlpha(), 127, 1);
    held.Update(2001, false);
    EXPECT_TRUE(held.Done());

    // Without a press: A, B, A, B for 5 s each, then the fade.
    StrapWarningSteps idle(0);
    int loads = 0;
    // The time limit ends the loop if the steps never finish. The sampled times fall well inside
    // the four showings, away from the changes between pictures.
    for (t = 0; !idle.Done() && t < 30000; t += 5) {
        loads += idle.Update(t, false) ? 1 : 0;
        if (t == 3000) {
            EXPECT_EQ(idle.AlphaA(), 255);
        }
        if (t == 8000) {
            EXPECT_EQ(idle.AlphaB(), 255);
        }
        if (t == 13000) {
            EXPECT_EQ(idle.AlphaA(), 255);
        }
        if (t == 18000) {
            EXPECT_EQ(idle.AlphaB(), 255);
        }
    }
    // Picture B is shown twice but loaded once.
    EXPECT_EQ(loads, 1);
    // Four showings of 5,000 ms with 500 ms of fade at either end make 21,000 ms. The 100 ms above
    // that leave room for changes noticed only at the next 5 ms poll.
    EXPECT_GE(t, 21000u);
    EXPECT_LT(t, 21100u);
}

TEST_F(LoadingScreens, ScriptSplashLoadsOnlyInsideTheDiscRoot) {
    CSplashScreen::SetTexture("ls/loadsc02", "loadsc02");
    EXPECT_NE(CSplashScreen::m_pTexture, nullptr);
    EXPECT_GE(CSplashScreen::m_txdID, 0);
    CSplashScreen::Destroy();
    EXPECT_EQ(CSplashScreen::m_pTexture, nullptr);
    EXPECT_EQ(CSplashScreen::m_txdID, -1);
    // Either name can cause the refusal: the first is the dictionary's path, the second the
    // texture inside it. After a refusal no texture is set and the dictionary id is -1.
    const char* const refused[][2] = {
        {"../TXD/ls/loadsc02", "loadsc02"},
        {"/TXD/ls/loadsc02", "loadsc02"},
        {"ls/loadsc02", "../loadsc02"},
        {"ls/loadsc02aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "loadsc02"},
        {"ls/loadsc02", nullptr},
        {nullptr, "loadsc02"},
    };
    for (const auto& names : refused) {
        CSplashScreen::SetTexture(names[0], names[1]);
        EXPECT_EQ(CSplashScreen::m_pTexture, nullptr) << (names[0] ? names[0] : "null");
        EXPECT_EQ(CSplashScreen::m_txdID, -1);
    }
    // Nothing is loaded at this point, so both calls must cope with a null texture and an id of
    // -1.
    CSplashScreen::Render();
    CSplashScreen::Destroy();
}

// The fade runs from 0.1 s to 0.4 s and is not linear: halfway, at 0.25 s, alpha is still 144,
// three quarters of 192, where a straight line would give 96.
TEST(InputIgnoredIcon, FullForATenthThenFadesOutByPointFour) {
    const struct {
        float seconds;
        int alpha;
    } cases[] = {{0.0f, 192}, {0.1f, 192}, {0.25f, 144}, {0.4f, 0}, {1.0f, 0}};
    for (const auto& c : cases) EXPECT_NEAR(InputIgnoredDisplay::IconAlpha(c.seconds), c.alpha, 1) << c.seconds;
}

TEST(CreditsLines, SixtyLinesWithTheirLookAndNoMore) {
    TextManager::AddText("CRED_NAME", u"Quill Amberlain");
    TextManager::AddText("CRED_YEAR", u"2041 and on");
    Credits::m_numPrintsToDraw = 0;
    // The look goes to the line about to be printed, so it must be set before Print, which fills
    // in the text and moves the count on.
    Credits::SetupCreditFont(CRGBA{200, 10, 10, 255}, 1.5f, JustificationEnum::CENTRE);
    Credits::Print(320.0f, 40.0f, "CRED_NAME", false);
    EXPECT_EQ(Credits::m_numPrintsToDraw, 1);
    EXPECT_EQ(std::u16string(Credits::m_FontInfo[0].text), u"Quill Amberlain");
    EXPECT_EQ(Credits::m_FontInfo[0].scale, 1.5f);
    EXPECT_EQ(Credits::m_FontInfo[0].justification, JustificationEnum::CENTRE);
    // These 60 calls follow one already made. The 61st line finds the list full and is dropped, so
    // entry 59 keeps y = 59.
    for (int i = 1; i < 61; ++i) Credits::Print(0.0f, float(i), "CRED_MISSING", false);
    EXPECT_EQ(Credits::m_numPrintsToDraw, 60);
    EXPECT_EQ(Credits::m_FontInfo[59].y, 59.0f);
    EXPECT_EQ(std::u16string(Credits::m_FontInfo[59].text), std::u16string(TextManager::INVALID_STRING));
    // The count is at 60, so this look belongs to a line that does not exist and must not spill
    // onto the last one.
    Credits::SetupCreditFont(CRGBA{1, 2, 3, 4}, 9.0f, JustificationEnum::RIGHT);
    EXPECT_EQ(Credits::m_FontInfo[59].scale, 1.0f) << "no line past the last gets a look";
    Credits::Render();
    Credits::m_numPrintsToDraw = 0;

    int value = -1;
    EXPECT_TRUE(Credits::FindText("CRED_NAME"));
    EXPECT_FALSE(Credits::FindText("CRED_MISSING"));
    EXPECT_FALSE(Credits::FindText(nullptr));
    // The number is read from the start of the text, and the words after it are ignored: \"2041
    // and on\" gives 2041.
    EXPECT_TRUE(Credits::FindInteger("CRED_YEAR", value));
    EXPECT_EQ(value, 2041);
    EXPECT_FALSE(Credits::FindInteger("CRED_MISSING", value));
    // The text table outlives this test, so the two entries are blanked again.
    TextManager::AddText("CRED_NAME", u"");
    TextManager::AddText("CRED_YEAR", u"");
}

TEST(SampleDiscPictures, EveryDictionaryLoadsWithItsTexture) {
    // This test does not use the fixture, so it prepares the host itself.
    PrepareSkeletonHost();
    for (const formats::SampleDiscFile& file : formats::SampleLoadingScreenFiles()) {
        CTexDictionary* dict = TexDictLoad(file.path.c_str());
        ASSERT_NE(dict, nullptr) << file.path;
        const size_t slash = file.path.find_last_of('/');
        // Takes the part between the last slash and the last dot: \"TXD/ls/loadsc04.txd\" gives
        // \"loadsc04\". Without a slash, npos + 1 wraps to 0 and the name starts at the beginning.
        std::string name = file.path.substr(slash + 1, file.path.find_last_of('.') - slash - 1);
        // The icon's dictionary is the exception: its texture does not carry the file's name.
        if (name == "liNA") name = "GrispB2";
        EXPECT_NE(dict->FindNamedTexture(name.c_str()), nullptr) << file.path;
        CTexDictionary::Destroy(dict);
    }
}

}  // namespace
