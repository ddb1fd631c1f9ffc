// Text as the renderer lays it out in the sample typeface's metrics: widths
// of words and texts, wrapping and justification, the centre width's cap,
// and the expansion of numbers, money and texts into a format.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "host/Disc.h"

#include "engine/render/Sprite2d.h"
#include "formats/FontFile.h"
#include "base/Timer.h"
#include "game/camera/CameraManager.h"
#include "game/core/GameTime.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "support/Captured.h"
#include "support/TempDir.h"
#include "writers/formats/SampleFont.h"

namespace {

class FontLayout : public testing::Test {
protected:
    void SetUp() override {
        // A three-dot typeface: 'i' one column of ink, 'm' three, the space two.
        formats::FontSource source;
        std::string error;
        std::string text = "dot 4\nspace 2\n";
        for (int code = 32; code <= 126; ++code) {
            const bool narrow = code == 'i' || code == 'l';
            text += "glyph " + std::to_string(code) + "\n";
            for (int row = 0; row < 9; ++row) text += code == 32 ? "...\n" : narrow ? ".#.\n" : "###\n";
        }
        ASSERT_TRUE(formats::ParseFontSource(text, source, error)) << error;
        const std::vector<uint8_t> bytes = formats::WriteFontsFile(formats::BuildSampleFont(source).metrics);
        ASSERT_TRUE(CFont::ReadMetricsFile(bytes.data(), bytes.size(), &error)) << error;
        CFont::Reset();
        CFont::PreciselySetScale(1.0f, 1.0f);
    }
    void TearDown() override { CFont::Shutdown(); }

    // Texel widths of the typeface plus the first font's kerning of 2.
    static constexpr float kWide = 12.0f + 2.0f, kNarrow = 4.0f + 2.0f, kSpace = 8.0f + 2.0f;
};

TEST_F(FontLayout, WordsAndTextsAreMeasuredUpToTheirSpaceOrEnd) {
    EXPECT_FLOAT_EQ(CFont::GetStringWidth(u"mi mm", false), kWide + kNarrow) << "the first word only";
    EXPECT_FLOAT_EQ(CFont::GetStringWidth(u"mi mm", true), kWide + kNarrow + kSpace + 2 * kWide);
    EXPECT_FLOAT_EQ(CFont::GetStringWidth(u"mm ", true), 2 * kWide) << "a trailing space is not counted";
    EXPECT_FLOAT_EQ(CFont::GetStringWidth(u"m~b~m~c10 20 30~", false), 2 * kWide) << "style tokens add nothing";
    EXPECT_FLOAT_EQ(CFont::GetFontHeight(), 36.0f - 2.0f) << "the first font's height and line spacing";
    CFont::PreciselySetScale(0.5f, 2.0f);
    EXPECT_FLOAT_EQ(CFont::GetStringWidth(u"m", false), kWide * 0.5f);
    EXPECT_FLOAT_EQ(CFont::GetFontHeight(), 68.0f);
}

TEST_F(FontLayout, LinesWrapAtWordsAndJustifyAsAsked) {
    const float h = CFont::GetFontHeight();
    // Left: the wrap x stops the second word; a word is never split.
    CFont::SetWrapX(100.0f + 3 * kWide);
    EXPECT_EQ(CFont::GetNumberLines(100.0f, 0.0f, u"mm mm"), 2);
    EXPECT_EQ(CFont::GetNumberLines(100.0f, 0.0f, u"mmmmmmmm"), 1);
    EXPECT_EQ(CFont::GetNumberLines(100.0f, 0.0f, u"m\nm\nm"), 3) << "new lines";
    CRect r = CFont::GetTextRect(100.0f, 50.0f, u"mm mm");
    EXPECT_FLOAT_EQ(r.left, 96.0f);
    EXPECT_FLOAT_EQ(r.right, 100.0f + 2 * kWide + 4.0f);
    EXPECT_FLOAT_EQ(r.top, 50.0f + 2 * h + 4.0f);
    EXPECT_FLOAT_EQ(r.bottom, 46.0f);
    // A text ending in a space lays out as without it.
    const CRect spaced = CFont::GetTextRect(100.0f, 50.0f, u"mm mm ");
    EXPECT_FLOAT_EQ(spaced.right, r.right);
    EXPECT_FLOAT_EQ(spaced.top, r.top);

    // Centred: one word wider than the centre width stays on one line,
    // centred on x.
    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::SetCentreSize(20.0f);
    EXPECT_EQ(CFont::GetNumberLines(300.0f, 0.0f, u"mmmm"), 1);
    r = CFont::GetTextRect(300.0f, 0.0f, u"mmmm");
    EXPECT_FLOAT_EQ(r.left + r.right, 600.0f);
    // Right: lines reach left from x to the right edge.
    CFont::SetJustification(JustificationEnum::RIGHT);
    CFont::SetRightJustifyWrap(300.0f - 2.5f * kWide);
    EXPECT_EQ(CFont::GetNumberLines(300.0f, 0.0f, u"mm mm"), 2);
    EXPECT_FLOAT_EQ(CFont::GetTextRect(300.0f, 0.0f, u"mm mm").right, 304.0f);

    // Full: a wrapped line spreads its spare width over its gaps, reaching
    // the wrap x; the last line is left as it is.
    CFont::SetJustification(JustificationEnum::FULL);
    CFont::SetWrapX(100.0f + 7 * kWide);
    EXPECT_EQ(CFont::GetNumberLines(100.0f, 0.0f, u"m m m m m"), 2);
    EXPECT_FLOAT_EQ(CFont::GetTextRect(100.0f, 0.0f, u"m m m m m").right, 100.0f + 7 * kWide + 4.0f);
    EXPECT_FLOAT_EQ(CFont::GetTextRect(100.0f, 0.0f, u"m m").right, 100.0f + 2 * kWide + kSpace + 4.0f);
}

TEST_F(FontLayout, StyleSettersKeepTheirRules) {
    CFont::SetCentreSize(1000.0f);
    EXPECT_FLOAT_EQ(CFont::Details.centreWidth, 0.85f * float(SCREEN_WIDTH)) << "capped";
    // The names' numbers are not the style's own codes.
    const std::pair<JustificationEnum::Enum, int16_t> codes[] = {{JustificationEnum::LEFT, CFontDetails::kJustifyLeft},
                                                                 {JustificationEnum::RIGHT, CFontDetails::kJustifyRight},
                                                                 {JustificationEnum::CENTRE, CFontDetails::kJustifyCentre},
                                                                 {JustificationEnum::FULL, CFontDetails::kJustifyFull}};
    for (const auto& [name, code] : codes) {
        CFont::SetJustification(name);
        EXPECT_EQ(CFont::Details.justification, code) << name;
    }
    CFont::SetJustification(static_cast<JustificationEnum::Enum>(9));
    EXPECT_EQ(CFont::Details.justification, CFontDetails::kJustifyFull) << "an unknown one changes nothing";
    CFont::Reset();
    EXPECT_EQ(CFont::Details.shadowSize, 2) << "a drop shadow by default";
    CFont::InitPerFrame();
    EXPECT_EQ(CFont::Details.shadowSize, 0) << "none at the start of a frame";
    // Fonts 2 to 7 are chosen only once loaded; none is here.
    CFont::SetFontStyle(3);
    EXPECT_EQ(CFont::Details.font, 0);
}

TEST_F(FontLayout, FormatsExpandTheirParametersInOrder) {
    struct Case {
        const char16_t* format;
        std::vector<float> numbers;
        std::vector<std::u16string> texts;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"~z~", {7}, {}, u"07"},
        {u"~z3~", {7}, {}, u"007"},
        {u"~Z3~", {7}, {}, u"  7"},
        {u"~$~", {1234}, {}, u"$12.34"},
        {u"~$~", {12.99f}, {}, u"$0.12"},
        {u"~f~", {2.5f}, {}, u"2.50"},
        {u"~i~ eels in ~i~", {3.9f, 12}, {}, u"3 eels in 12"},
        {u"at ~a~ by ~s~", {}, {u"the weir", u"noon"}, u"at the weir by noon"},
        {u"no number: ~i~.", {}, {}, u"no number: ."},
        {u"~i~~i~~i~~i~~i~~i~", {1, 2, 3, 4, 5, 6}, {}, u"12345"},
        {u"two~n~lines ~b~bold~b~ ~c200 0 0~red", {}, {}, u"two\nlines ~b~bold~b~ ~c200 0 0~red"},
        {u"unclosed ~i", {1}, {}, u"unclosed ~i"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        for (float n : c.numbers) CFont::AddFormatParamNum(n);
        for (const std::u16string& t : c.texts) CFont::AddFormatNumParam(t.c_str());
        char16_t out[128];
        CFont::FormatText(out, c.format, 128);
        EXPECT_EQ(std::u16string(out), std::u16string(c.expected));
    }
    // The output is cut to its room, always ended.
    char16_t small[4];
    CFont::FormatText(small, u"heron", 4);
    EXPECT_EQ(std::u16string(small), u"her");
}

// The display styles read from the disc's style file: the values a block
// gives, the built-in ones where it leaves a label out or names something
// unknown, and at most five custom styles.
TEST_F(FontLayout, DisplayStylesComeFromTheStyleFile) {
    const std::string before = platform::DiscRoot();
    const TempDir scratch;
    const std::filesystem::path root = scratch.Path();
    std::filesystem::create_directories(root / "Config" / "hdt");
    {
        std::ofstream file(root / "Config" / "hdt" / "font.HDT");
        file << "SubtitleSmall\nBEGIN\n\tHorizontal \"Right\"\n\tVertical \"Top\"\n\tXPos -30\n\tYPos 12\n"
                "\tJustification \"Full\"\n\tScale \"Enormous\"\n\tRed 300\n\tGreen 40\nEND\n"
                "Help\nBEGIN\n\tDrop Shadow TRUE\nEND\n";
        for (int i = 0; i < 6; ++i) file << "Custom\nBEGIN\n\tXPos " << i << "\nEND\n";
    }
    ASSERT_TRUE(platform::DiscMount(root.string()));
    CFileMgr::Initialise();
    CFont::ReLoadFontData();
    const CFontSetup& subtitle = CFont::DisplayStyle(TextDisplayStyleEnum::SUBTITLE_SMALL);
    EXPECT_EQ(subtitle.horizontal, CFontSetup::kEnd);
    EXPECT_EQ(subtitle.vertical, CFontSetup::kStart);
    EXPECT_FLOAT_EQ(subtitle.GetStartX(), float(SCREEN_WIDTH) - 1.0f - 30.0f);
    EXPECT_FLOAT_EQ(subtitle.GetStartY(), 12.0f);
    EXPECT_EQ(subtitle.justification, JustificationEnum::FULL);
    EXPECT_EQ(subtitle.size, TextSizeEnum::GENERIC) << "an unknown size keeps the built-in one";
    EXPECT_EQ(subtitle.colour.red, 255) << "colours are clamped";
    EXPECT_EQ(subtitle.colour.green, 40);
    EXPECT_TRUE(CFont::DisplayStyle(TextDisplayStyleEnum::HELP).dropShadow);
    EXPECT_EQ(CFont::NumCustomStyles(), 5) << "the sixth is not kept";
    // A style's setup makes the current style.
    subtitle.SetupFont();
    EXPECT_EQ(CFont::Details.justification, CFontDetails::kJustifyFull);
    EXPECT_EQ(CFont::Details.colour.green, 40);

    std::filesystem::remove_all(root / "Config");
    platform::DiscMount(before);
    CFileMgr::Initialise();
    CFont::ReLoadFontData();
    EXPECT_EQ(CFont::NumCustomStyles(), 0) << "without the file only the built-in styles";
}

// A clock at a set time, for the time-of-day token.
class FontTestClock final : public IGameTime {
public:
    int ClockHours() const override { return hours; }
    int ClockMinutes() const override { return minutes; }
    int hours = 0, minutes = 0;
};

TEST_F(FontLayout, TimeOfDayAndTutorialBoxTokens) {
    FontTestClock clock;
    SetGameTime(&clock);
    struct Case {
        int hours, minutes;
        const char16_t* expected;
    };
    for (const Case& c : {Case{0, 5, u"at 12:05 am"}, Case{12, 30, u"at 12:30 pm"}, Case{13, 0, u"at 1:00 pm"},
                          Case{11, 59, u"at 11:59 am"}}) {
        clock.hours = c.hours, clock.minutes = c.minutes;
        char16_t out[64];
        CFont::FormatText(out, u"at ~tod~", 64);
        EXPECT_EQ(std::u16string(out), std::u16string(c.expected)) << c.hours << ":" << c.minutes;
    }
    SetGameTime(nullptr);
    CFont::m_bBkgTutorial = false;
    char16_t out[64];
    CFont::FormatText(out, u"~B~Mind the gap", 64);
    EXPECT_EQ(std::u16string(out), u"Mind the gap");
    EXPECT_TRUE(CFont::m_bBkgTutorial) << "asked of the next print";
    CFont::PrintString(10.0f, 10.0f, out);
    EXPECT_FALSE(CFont::m_bBkgTutorial) << "one print takes it";
}

// A text in the UTF-8 form (0xFFFF, then its bytes) formats as its UTF-16.
TEST_F(FontLayout, UtfEightTextsAreDecodedBeforeFormatting) {
    std::u16string packed(1, char16_t(0xFFFF));
    const char bytes[] = "caf\xC3\xA9 ~i~";
    packed.resize(1 + (sizeof bytes + 1) / 2, 0);
    std::memcpy(&packed[1], bytes, sizeof bytes);
    CFont::AddFormatParamNum(3);
    char16_t out[32];
    CFont::FormatText(out, packed.c_str(), 32);
    EXPECT_EQ(std::u16string(out), u"caf\u00e9 3");
}

// In German the tutorial box is wider and higher and the help text 10
// pixels higher; no other style moves.
TEST_F(FontLayout, GermanMovesTheTutorialAndHelpStyles) {
    TextManager::SetLanguage(0);
    Captured([] { CFont::ReLoadFontData(); });
    const CFontSetup before[] = {CFont::DisplayStyle(TextDisplayStyleEnum::TUTORIAL),
                                 CFont::DisplayStyle(TextDisplayStyleEnum::HELP),
                                 CFont::DisplayStyle(TextDisplayStyleEnum::AMBIENT)};
    TextManager::SetLanguage(2);
    Captured([] { CFont::ReLoadFontData(); });
    const CFontSetup& tutorial = CFont::DisplayStyle(TextDisplayStyleEnum::TUTORIAL);
    EXPECT_FLOAT_EQ(tutorial.GetStartY(), before[0].GetStartY() - 25.0f);
    EXPECT_FLOAT_EQ(tutorial.lineWidthNormal, before[0].lineWidthNormal + 20.0f);
    EXPECT_FLOAT_EQ(tutorial.lineWidthWide, before[0].lineWidthWide + 20.0f);
    EXPECT_FLOAT_EQ(CFont::DisplayStyle(TextDisplayStyleEnum::HELP).GetStartY(), before[1].GetStartY() - 10.0f);
    EXPECT_FLOAT_EQ(CFont::DisplayStyle(TextDisplayStyleEnum::AMBIENT).GetStartY(), before[2].GetStartY());
    TextManager::SetLanguage(0);
    Captured([] { CFont::ReLoadFontData(); });
    EXPECT_FLOAT_EQ(CFont::DisplayStyle(TextDisplayStyleEnum::HELP).GetStartY(), before[1].GetStartY());
}

// A damaged style file is named and leaves the styles it did not reach as
// they were built in; it never stops the game.
TEST_F(FontLayout, ADamagedStyleFileKeepsTheBuiltInStyles) {
    const float builtIn = CFont::DisplayStyle(TextDisplayStyleEnum::AMBIENT).GetStartY();
    const std::string before = platform::DiscRoot();
    const TempDir scratch;
    const std::filesystem::path root = scratch.Path() / "disc";
    const std::string cases[] = {
        std::string("\0\xff\x13garbage\0\0", 12),
        "SubtitleSmall\nBEGIN\n\tXPos 7\n",
        "",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        std::filesystem::create_directories(root / "Config" / "hdt");
        std::ofstream(root / "Config" / "hdt" / "font.HDT", std::ios::binary) << bytes;
        ASSERT_TRUE(platform::DiscMount(root.string()));
        CFileMgr::Initialise();
        const std::string said = Captured([] { CFont::ReLoadFontData(); });
        EXPECT_NE(said.find("font.HDT"), std::string::npos) << said;
        EXPECT_FLOAT_EQ(CFont::DisplayStyle(TextDisplayStyleEnum::AMBIENT).GetStartY(), builtIn);
        EXPECT_EQ(CFont::NumCustomStyles(), 0);
        std::filesystem::remove_all(root);
    }
    platform::DiscMount(before);
    CFileMgr::Initialise();
    Captured([] { CFont::ReLoadFontData(); });
}

// The mission title: its time runs only while the screen is not faded; it
// shows whole until its last fade seconds, then fades out along a curve,
// and goes with a fade of the screen once it has been seen.
int g_ErrorMessagePolls = 0;
bool ErrorMessageUpForThreePolls() { return ++g_ErrorMessagePolls <= 3; }

// While the error message is up the frame's text set-up waits, a
// millisecond between looks, and sets the style up once it has gone.
TEST_F(FontLayout, TheFrameSetUpWaitsWhileTheErrorMessageIsUp) {
    g_ErrorMessagePolls = 0;
    CFont::ms_pfnErrorMessageOnScreen = &ErrorMessageUpForThreePolls;
    CFont::Details.shadowSize = 2;
    const auto start = std::chrono::steady_clock::now();
    CFont::InitPerFrame();
    const auto waited = std::chrono::steady_clock::now() - start;
    CFont::ms_pfnErrorMessageOnScreen = nullptr;
    EXPECT_EQ(g_ErrorMessagePolls, 4) << "asked until the message went";
    EXPECT_GE(waited, std::chrono::milliseconds(3));
    EXPECT_EQ(CFont::Details.shadowSize, 0) << "then set up as every frame";
    EXPECT_EQ(CFont::Details.colour.red, 128);
}

TEST_F(FontLayout, TheFullScreenTitleFadesWithItsTimeAndTheScreen) {
    const float savedStep = CTimer::ms_fTimeStep;
    const float savedFade = g_CameraManager.m_fFadeAlpha;
    CTimer::ms_fTimeStep = 25.0f;  // half a second a frame
    g_CameraManager.m_fFadeAlpha = 255.0f;
    CFont::SetUberText("MSN_TITLE", 3.0f, 2.0f);
    CFont::DrawUberText();
    EXPECT_FLOAT_EQ(CFont::UberTextTime(), 3.0f) << "a black screen holds the time";
    EXPECT_FLOAT_EQ(CFont::UberTextAlpha(), 1.0f) << "not yet seen: the screen's fade does not dim it";
    g_CameraManager.m_fFadeAlpha = 0.0f;
    const float expected[] = {1.0f, 1.0f, 1.0f - 0.25f * 0.25f, 1.0f - 0.5f * 0.5f};
    for (float f : expected) {
        CFont::DrawUberText();
        EXPECT_NEAR(CFont::UberTextAlpha(), f, 1e-5f) << "time left " << CFont::UberTextTime();
    }
    CTimer::m_UserPause = true;
    CFont::DrawUberText();
    EXPECT_FLOAT_EQ(CFont::UberTextTime(), 1.0f) << "a paused clock holds it";
    CTimer::m_UserPause = false;
    g_CameraManager.m_fFadeAlpha = 128.0f;
    CFont::DrawUberText();
    EXPECT_NEAR(CFont::UberTextAlpha(), 0.75f * (1.0f - 128.0f / 255.0f), 1e-5f) << "dimmed by the screen's fade";
    g_CameraManager.m_fFadeAlpha = 255.0f;
    CFont::DrawUberText();
    EXPECT_FLOAT_EQ(CFont::UberTextTime(), 0.0f) << "a faded-out screen ends it";
    CFont::SetUberText("", 3.0f, 1.0f);
    CFont::DrawUberText();
    EXPECT_FLOAT_EQ(CFont::UberTextTime(), 0.0f) << "an empty key shows nothing";
    CTimer::ms_fTimeStep = savedStep;
    g_CameraManager.m_fFadeAlpha = savedFade;
}

}  // namespace
