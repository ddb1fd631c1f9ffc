// Texts as the sample disc's typefaces draw them over the street: the
// string-test card with every glyph of the eight fonts, the test run's
// full-screen title, the town's welcome as small script text, and a
// subtitle with the mission mark's help (the title filled in) in British
// and in German; where the small subtitle goes beside the button history
// and the struggle prompt, the texts a completion screen keeps back, and
// the title set while the loading icon turns.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/NrRenderer.h"
#include "game/camera/CameraManager.h"
#include "game/core/GameState.h"
#include "game/core/MinigameService.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/RenderGame.h"
#include "game/hud/Font.h"
#include "game/hud/HUDSmallScriptText.h"
#include "game/hud/HUDText.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "StreetView.h"
#include "support/RenderTestSupport.h"

namespace {

// The rows a drawing lit over a black screen; top -1 when none.
struct LitRows {
    int top = -1, bottom = -1;
};

LitRows RowsLitBy(void (*draw)()) {
    CSprite2d::DrawRect(CRect(0.0f, 0.0f, 640.0f, 480.0f), CRGBA(0, 0, 0, 255));
    const std::vector<uint32_t> black(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);
    CFont::InitPerFrame();
    draw();
    CFont::DrawFonts();
    LitRows rows;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (GXHostEfbColor()[y * 640 + x] != black[size_t(y * 640 + x)]) {
                if (rows.top < 0) rows.top = y;
                rows.bottom = y;
                break;
            }
    return rows;
}

void DrawTextElement() { CutsceneSubtitleText().Draw(); }

// A completion screen as the minigames report it.
class CompletionScreenDouble final : public IMinigameService {
public:
    CompletionScreenDouble() : m_before(MinigameService()) { SetMinigameService(this); }
    ~CompletionScreenDouble() override { SetMinigameService(&m_before); }
    CompletionScreenDouble(const CompletionScreenDouble&) = delete;
    CompletionScreenDouble& operator=(const CompletionScreenDouble&) = delete;
    bool ShowingCompletion() override { return showing; }
    bool CompletionLessGarish() override { return lessGarish; }
    bool showing = false, lessGarish = false;

private:
    IMinigameService& m_before;
};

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

// The small subtitle sits 50 units higher while the button history shows
// and gives way to the struggle prompt.
TEST_F(TextPicture, TheSmallSubtitleMakesRoomForTheButtonHistoryAndHidesBehindTheStrugglePrompt) {
    CHud::Initialize();
    HUDComponent* history = CHud::m_HUDComponentPtrArray[HUDComponentEnum::BUTTON_HISTORY];
    HUDComponent* struggle = CHud::m_HUDComponentPtrArray[HUDComponentEnum::STRUGGLE_BUTTON];
    ASSERT_NE(history, nullptr);
    ASSERT_NE(struggle, nullptr);
    const bool historyWas = history->GetVisibility(), struggleWas = struggle->GetVisibility();
    ASSERT_TRUE(TextManager::LoadConversationText("0-01A_SUB"));
    DrawFrame("text_subtitle_place_world");
    auto subtitle = [](bool withHistory, bool withStruggle) {
        CHud::m_HUDComponentPtrArray[HUDComponentEnum::BUTTON_HISTORY]->SetVisibility(withHistory);
        CHud::m_HUDComponentPtrArray[HUDComponentEnum::STRUGGLE_BUTTON]->SetVisibility(withStruggle);
        CutsceneSubtitleText().SetString(TextDisplayStyleEnum::SUBTITLE_SMALL, "CUT_CRIER_02");
        return RowsLitBy(&DrawTextElement);
    };
    const LitRows alone = subtitle(false, false);
    const LitRows raised = subtitle(true, false);
    const LitRows behind = subtitle(false, true);
    history->SetVisibility(historyWas);
    struggle->SetVisibility(struggleWas);
    ASSERT_GE(alone.top, 0) << "the subtitle is drawn";
    EXPECT_GT(alone.bottom, 240) << "in the lower half";
    EXPECT_NEAR(alone.bottom - raised.bottom, 50.0f * CSprite2d::s_gPAR_y, 1.0f);
    EXPECT_EQ(alone.bottom - alone.top, raised.bottom - raised.top) << "moved, not changed";
    EXPECT_EQ(behind.top, -1) << "nothing while the struggle prompt shows";
}

// A completion screen keeps the large subtitle and the help text back,
// unless it is the less garish kind.
TEST_F(TextPicture, ACompletionScreenHoldsBackLargeSubtitlesAndHelpUnlessLessGarish) {
    CHud::Initialize();
    DrawFrame("text_completion_world");
    CompletionScreenDouble completion;
    struct Case {
        bool showing, lessGarish, drawn;
    };
    const Case cases[] = {{false, false, true}, {true, false, false}, {true, true, true}};
    for (int style : {int(TextDisplayStyleEnum::SUBTITLE_LARGE), int(TextDisplayStyleEnum::HELP)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "style " << style << " showing " << c.showing << " less garish "
                                            << c.lessGarish);
            completion.showing = c.showing;
            completion.lessGarish = c.lessGarish;
            CutsceneSubtitleText().AddParameter(style, "TESTRUN_T");
            CutsceneSubtitleText().SetString(style, "MSN_TESTRUN_HELP");
            EXPECT_EQ(RowsLitBy(&DrawTextElement).top >= 0, c.drawn);
        }
    }
}

// While the loading icon holds the game's frames back, a title is drawn
// in a frame of its own as it is set; otherwise it waits for the frame.
TEST_F(TextPicture, ATitleSetWhileTheLoadingIconTurnsIsDrawnAtOnce) {
    g_CameraManager.m_fFadeAlpha = 0.0f;
    void (*const savedHook)() = CFont::ms_pfnDrawTitleFrameNow;
    CFont::ms_pfnDrawTitleFrameNow = &DrawTitleFrameNow;
    CFont::SetUberText("TESTRUN_T", 5.0f, 2.0f);
    EXPECT_FLOAT_EQ(CFont::UberTextAlpha(), 0.0f) << "no icon: drawn with the next frame";
    // The game's camera, and the icon as it turns: its picture read and
    // the icon on.
    CCamera* const savedCamera = Scene.camera;
    Scene.camera = m_camera;
    const std::unique_ptr<CTexture> coin = rendertest::MakeTexture(8, 8, 0xE0C040FFu);
    VSyncTexture = coin.get();
    g_RenderLoadIconOn = true;
    CFont::SetUberText("TESTRUN_T", 5.0f, 2.0f);
    const float alpha = CFont::UberTextAlpha();
    const bool iconOn = g_RenderLoadIconOn;
    VSyncTexture = nullptr;
    g_RenderLoadIconOn = false;
    Scene.camera = savedCamera;
    CFont::ms_pfnDrawTitleFrameNow = savedHook;
    EXPECT_FLOAT_EQ(alpha, 1.0f) << "drawn as it was set";
    EXPECT_TRUE(iconOn) << "the icon back once the title's frame is shown";
}

}  // namespace
