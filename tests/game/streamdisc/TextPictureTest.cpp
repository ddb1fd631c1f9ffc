// Texts as the sample disc's typefaces draw them over the street: the
// string-test card with every glyph of the eight fonts, the test run's
// full-screen title, the town's welcome as small script text, and a
// subtitle with the mission mark's help (the title filled in) in British
// and in German.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/NrRenderer.h"
#include "game/camera/CameraManager.h"
#include "game/hud/Font.h"
#include "game/hud/HUDSmallScriptText.h"
#include "game/hud/HUDText.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "StreetView.h"

namespace {

const CVector kTextEye(-80.0f, -400.0f, 3.0f);
const CVector kTextAt(-90.0f, -395.0f, 1.0f);

class TextPicture : public StreetView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartStreet(&StreetView::StartAnimationModelLists));
        savedFade = g_CameraManager.m_fFadeAlpha;
        Look(kTextEye, kTextAt);
        CFont::Initialize();
        TextManager::Init();
        ASSERT_TRUE(TextManager::Load());
    }
    void TearDown() override {
        CFont::SetUberText("", 0.0f, 0.0f);
        CHud::ClearSmallTextMessage();
        CutsceneSubtitleText().Clear();
        g_CameraManager.m_fFadeAlpha = savedFade;
        if (TextManager::GetLanguage() != 0) {
            TextManager::SetLanguage(0);
            TextManager::Reload();
            CFont::ReLoadFontData();
        }
        TextManager::UnloadCredits();
        TextManager::UnloadConversation();
        CFont::DrawFonts();
        // The fonts' pictures go with the level's dictionaries.
        CFont::Shutdown();
        StreetView::TearDown();
    }
    float savedFade = 0.0f;
};

// Eight rows of 32 codes a font: fonts 0 to 3 on the left, 4 to 7 on the
// right, each glyph from the space to code 287.
TEST_F(TextPicture, TheStringTestCardPrintsEveryGlyphOfTheEightFonts) {
    ASSERT_TRUE(TextManager::LoadTestStrings());
    DrawFrame("text_card_world");
    CSprite2d::DrawRect(CRect(0.0f, 0.0f, 640.0f, 480.0f), CRGBA(24, 28, 40, 255));
    for (int font = 0; font < CFont::kFontStyles; ++font) {
        CFont::LoadFont(font);
        ASSERT_TRUE(CFont::IsFontLoaded(font)) << font;
        CFont::InitPerFrame();
        CFont::SetFontStyle(int16_t(font));
        CFont::Details.colour = CRGBA(240, 236, 220, 255);
        CFont::PreciselySetScale(0.28f, 0.28f);
        CFont::SetWrapX(640.0f);
        const float x = font < 4 ? 6.0f : 326.0f, top = 6.0f + float(font % 4) * 118.0f;
        for (int row = 1; row <= 8; ++row) {
            const std::string key = "STRINGTEST_" + std::to_string(row);
            const char16_t* text = TextManager::Get(key.c_str());
            ASSERT_NE(std::u16string(text), std::u16string(TextManager::INVALID_STRING)) << key;
            CFont::PrintString(x, top + float(row - 1) * 14.0f, text);
        }
        CFont::DrawFonts();
    }
    ExpectStoredPicture("text-string-test-card");
    for (int font = 2; font < CFont::kFontStyles; ++font) CFont::UnloadFont(font);
}

// An outlined text of many glyphs queues sixteen outline copies and itself
// for each line: far more quads than one batch holds, so the buffer is
// drawn in several batches, the text's own copy last, and nothing is left
// for the frame's end.
TEST_F(TextPicture, AnOutlinedTextOfManyGlyphsDrawsEveryCopy) {
    DrawFrame("text_outline_world");
    CFont::InitPerFrame();
    CFont::Reset();
    CFont::PreciselySetScale(0.4f, 0.4f);
    CFont::SetWrapX(600.0f);
    CFont::Details.flags |= CFontDetails::kOutline;
    CFont::SetDropShadow(1, CRGBA(0, 0, 0, 255));
    CFont::Details.colour = CRGBA(250, 220, 90, 255);
    std::u16string text;
    for (int word = 0; word < 12; ++word) text += u"mmmmmmmmmm ";
    const int glyphs = 120;
    const uint32_t before = NrRenderer::ms_uBatchesSent;
    CFont::PrintString(20.0f, 200.0f, text.c_str());
    const uint32_t batches = NrRenderer::ms_uBatchesSent - before;
    const uint32_t quadsPerBatch = NrRenderer::kMaxVertices / 4;
    EXPECT_GE(batches, (uint32_t(glyphs) * 17 + quadsPerBatch - 1) / quadsPerBatch) << "no quad dropped";
    EXPECT_GT(NrRenderer::ms_uLastBatchVertices, 0u) << "the text's own copy drawn last";
    const uint32_t drawn = NrRenderer::ms_uBatchesSent;
    CFont::DrawFonts();
    EXPECT_EQ(NrRenderer::ms_uBatchesSent, drawn) << "the print left nothing queued";
}

TEST_F(TextPicture, TheTestRunsTitleOverTheStreet) {
    g_CameraManager.m_fFadeAlpha = 0.0f;
    CFont::SetUberText("TESTRUN_T", 5.0f, 2.0f);
    DrawFrame("text_title_world");
    CFont::InitPerFrame();
    CFont::DrawUberText();
    EXPECT_FLOAT_EQ(CFont::UberTextAlpha(), 1.0f);
    ExpectStoredPicture("text-mission-title");
}

TEST_F(TextPicture, TheTownsWelcomeAsSmallText) {
    CHud::Initialize();
    CHud::SetSmallTextMessage("TOWN_WELCOME", 4.0f);
    DrawFrame("text_welcome_world");
    CFont::InitPerFrame();
    // The message and the text element only: the rest of the HUD follows
    // the clock the scenes before left.
    HUDSmallScriptText::Get().Draw();
    CutsceneSubtitleText().Draw();
    CFont::DrawFonts();
    ExpectStoredPicture("text-welcome");
}

// The crier's line as a subtitle and the mark's help with the title
// filled in; German moves the help text up and uses its own words.
TEST_F(TextPicture, ASubtitleAndAHelpTextInBritishAndGerman) {
    CHud::Initialize();
    struct Case {
        int language;
        const char* picture;
    };
    for (const Case& c : {Case{0, "text-subtitle-help"}, Case{2, "text-subtitle-help-de"}}) {
        SCOPED_TRACE(c.picture);
        TextManager::SetLanguage(c.language);
        ASSERT_TRUE(TextManager::Reload());
        CFont::ReLoadFontData();
        ASSERT_TRUE(TextManager::LoadConversationText("0-01A_SUB"));
        HUDText& text = CutsceneSubtitleText();
        text.Clear();
        text.SetString(TextDisplayStyleEnum::SUBTITLE_SMALL, "CUT_CRIER_02");
        text.AddParameter(TextDisplayStyleEnum::HELP, "TESTRUN_T");
        text.SetString(TextDisplayStyleEnum::HELP, "MSN_TESTRUN_HELP");
        DrawFrame("text_subtitle_world");
        CFont::InitPerFrame();
        text.Draw();
        CFont::DrawFonts();
        ExpectStoredPicture(c.picture);
    }
}

}  // namespace
