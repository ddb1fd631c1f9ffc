// The completion and grade screens: full-screen announcements that scripts
// raise when something ends, drawn by the frame whether or not a minigame
// exists.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/audio/InteractiveMusic.h"
#include "game/audio/MusicPlayer.h"
#include "game/camera/CameraManager.h"
#include "game/core/MissionProgress.h"
#include "game/hud/Font.h"
#include "game/hud/HUDComponent.h"
#include "game/hud/HUDText.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/minigames/Minigame.h"
#include "game/minigames/MinigameLinks.h"
#include "game/peds/Ped.h"
#include "game/streaming/TxdStore.h"
#include "game/world/World.h"

namespace {

// Shows two kinds of full-screen result: a completion announcement that times itself out, and a
// class grade table that the player closes. SetCompletion stores text keys, pays the money and
// starts ms_fShowCompletionTime; DrawCompletion then counts that time down, holds it while music
// or queued messages need it, and derives the fade of every element from it. AddCompletionMsg must
// follow SetCompletion, which empties the message queue. SetGrades and DrawGrades work the same
// way through ms_bShowingGrades. Texts are kept as keys and formatted again on each draw.
constexpr int kScreenTextMax = 256;
constexpr float kShowTime = 2.0f;
constexpr float kMessageTime = 2.0f;
constexpr int kGradeCheck = 120, kGradeCross = 121;

const char* const kClassNames[10] = {"CN_ART", "CN_CHEM", "CN_ENG",   "CN_MAT",   "CN_BIO",
                                     "CN_GEO", "CN_GYM",  "CN_PHOTO", "CN_SHOP", "CN_MUS"};

// The embossed look: eight copies round the text, then the text.
const struct {
    float dx, dy;
    uint8_t shade;
} kEmboss[8] = {{-2, -2, 235}, {-2, 0, 192}, {0, -2, 192}, {2, -2, 128},
                {-2, 2, 128},  {2, 0, 64},   {0, 2, 64},   {2, 2, 16}};

// The buffer is wiped first and one byte is held back, so the key always ends in a zero; longer
// keys are cut and null gives an empty key. The source must not be the buffer itself, as the wipe
// would erase it.
void CopyScreenKey(char* to, const char* from) {
    std::memset(to, 0, Minigame::kKeyLength);
    if (from != nullptr) std::strncpy(to, from, Minigame::kKeyLength - 1);
}

// Converts the frame's time step to the unit of the screen timers: a step of 50 takes 1.0 off, so
// kShowTime lasts for 100.
float Step() { return CTimer::ms_fTimeStep / 50.0f; }

uint8_t Alpha(float value) { return uint8_t(std::clamp(value, 0.0f, 255.0f)); }

// The number has to be added before FormatText, which uses it up in the text. The out buffer must
// hold kScreenTextMax characters.
void FormatKey(char16_t* out, const char* key, const float* number) {
    if (number != nullptr) CFont::AddFormatParamNum(*number);
    CFont::FormatText(out, TextManager::Get(key), kScreenTextMax);
}

// Callers set the font scale before measuring, so the height fits the text as it will be printed.
float TextHeight(float x, float y, const char16_t* text) {
    const CRect r = CFont::GetTextRect(x, y, text);
    return std::fabs(r.bottom - r.top);
}

// The big script text cleared and the objectives reset; the tutorial box
// reset.
void ClearHudForScreen(bool clearText) {
    if (clearText) {
        MinigameLinks().ResetObjectives();
        if (auto* text = dynamic_cast<HUDText*>(CHud::m_HUDComponentPtrArray[HUDComponentEnum::TEXT])) {
            text->SetString(1, nullptr);
        }
    }
    if (HUDComponent* tutorial = CHud::m_HUDComponentPtrArray[HUDComponentEnum::TUTORIAL]) tutorial->Reset();
}

// If copyShades is given it replaces both darkCopies and copiesAlpha. The coloured text is printed
// last so that it covers the middle of its copies.
void PrintEmbossed(float x, float y, const char16_t* text, float copiesAlpha, bool darkCopies, const CRGBA& colour,
                   const CRGBA* copyShades = nullptr) {
    for (int i = 0; i < 8; ++i) {
        const uint8_t shade = darkCopies ? 16 : kEmboss[i].shade;
        CRGBA c = copyShades != nullptr ? copyShades[i] : CRGBA(shade, shade, shade, Alpha(copiesAlpha));
        CFont::SetColor(c);
        CFont::PrintString(x + kEmboss[i].dx, y + kEmboss[i].dy, text);
    }
    CFont::SetColor(colour);
    CFont::PrintString(x, y, text);
}

}  // namespace

// Starts a fresh announcement and replaces one still on screen. Hold, uber and errand flags are
// cleared here, so a caller that wants them must set them afterwards; a loaded crest is left
// alone.
void Minigame::SetCompletion(const char* heading, const char* subHeading, bool pass, float money, const char* message,
                             const CRGBA* colour, int value) {
    MARROWFEN_TRACE("Minigame::SetCompletion", heading, pass);
    CopyScreenKey(ms_pCompletionHdg, heading);
    CopyScreenKey(ms_pCompletionSubHdg, subHeading);
    ms_bCompletionPass = pass;
    ms_bLessGarish = ms_bHoldCompletion = ms_bUberCompletion = ms_bFadedBehindCompletion = false;
    // A colour from the caller selects the quieter style, which also leaves the big script text,
    // the objectives and the border mode untouched.
    if (colour != nullptr) {
        ms_ColCompletionAnn = *colour;
        ms_bLessGarish = true;
    } else {
        ms_ColCompletionAnn = pass ? CRGBA(166, 147, 63, 210) : CRGBA(115, 32, 32, 255);
    }
    if (!ms_bLessGarish && !pass) g_CameraManager.SetBorderMode(true);
    ms_iCompletionValue = value;
    ms_fCompletionMoney = money;
    if (money != 0.0f) {
        if (CPed* player = FindPlayerPed()) {
            // Paid at once; a loss never leaves less than nothing.
            const double total = double(player->m_nMoneyCents) + double(money);
            player->SetMoneyCarriedInCents(total <= 0.0 ? 0u : uint32_t(std::min(total, 4294967295.0)));
        }
    }
    ms_nCompletionMsgAdds = 0;
    ms_fCompletionMsgTime = 0.0f;
    CopyScreenKey(ms_pCompletionMsg, message);
    ms_fShowCompletionTime = kShowTime;
    ClearHudForScreen(!ms_bLessGarish);
    ms_bCompletionIsErrand = false;
}

// Messages form a stack: DrawCompletion shows the newest and then removes it, so after adding A
// and B, B appears first. Empty keys, and keys beyond kMsgAdds, are dropped without notice.
void Minigame::AddCompletionMsg(const char* key, int colourIndex) {
    if (key == nullptr || key[0] == '\0' || ms_nCompletionMsgAdds >= kMsgAdds) return;
    // Only the four completion colours exist; another index shows green.
    if (colourIndex < 0 || colourIndex > 3) colourIndex = 0;
    CopyScreenKey(ms_pCompletionMsgAdd[ms_nCompletionMsgAdds], key);
    ms_iCompletionMsgCol[ms_nCompletionMsgAdds] = colourIndex;
    ++ms_nCompletionMsgAdds;
    // Restarts the message clock, so a message that was being shown is interrupted and later gets
    // its full time again.
    ms_fCompletionMsgTime = kMessageTime;
}

// Uses the same fade lengths as DrawCompletion. A failure fades over 2.0, the whole of kShowTime,
// so this is true right after SetCompletion; a pass shows for 1.5 before its last 0.5 counts as
// fading.
bool Minigame::IsFadingCompletion() {
    const float fade = ms_bCompletionPass ? 0.5f : 2.0f;
    return ms_fShowCompletionTime != 0.0f && ms_fShowCompletionTime <= fade;
}

void Minigame::ResetCompletion() {
    // A screen with a crest cannot be cut short this way; it runs until DrawCompletion ends it.
    if (ms_pCrestTex != nullptr) return;
    ms_fShowCompletionTime = 0.0f;
    ms_bUberCompletion = false;
    ms_bHoldCompletion = false;
}

void Minigame::LoadCrest() {
    // Loading twice would overwrite the only pointer and dictionary index for the first crest.
    if (ms_pCrestTex != nullptr) return;
    ms_nCrestTxdIndex = LoadDictionary("crest");
    ms_pCrestTex = ReadFrom(ms_nCrestTxdIndex, "crest", "crest_x");
    // Without the texture the dictionary is given back at once, so a null ms_pCrestTex also means
    // that no dictionary is held.
    if (ms_pCrestTex == nullptr) {
        DropDictionary(ms_nCrestTxdIndex);
        ms_nCrestTxdIndex = -1;
    }
}

void Minigame::UnloadCrest() {
    if (ms_pCrestTex != nullptr) ms_pCrestTex->Destroy();
    ms_pCrestTex = nullptr;
    DropDictionary(ms_nCrestTxdIndex);
    ms_nCrestTxdIndex = -1;
}

// Advances the timers as well as drawing, so it should run once per frame. The order matters: the
// time left is settled first, then the fade factor a, then the elements that depend on it.
void Minigame::DrawCompletion() {
    if (ms_fShowCompletionTime == 0.0f) {
        // The crest is released on the draw after the screen ends. A crest loaded while no screen
        // is running is dropped here too, before it is ever shown.
        if (ms_pCrestTex != nullptr) UnloadCrest();
        return;
    }
    // An errand's screen gives way as soon as a mission is running, and skips the closing steps
    // for the camera and the music.
    if (ms_bCompletionIsErrand && MissionProgress().OnMission()) {
        ms_fShowCompletionTime = 0.0f;
        return;
    }
    const float fade = ms_bCompletionPass ? 0.5f : 2.0f;
    const bool sting = MusicPlayer::Player(0).GetCurPriority() == MUSIC_PRIORITY_MISSION_END;
    bool ends = true;
    // While the sting plays or a message is pending, a screen that has reached its fade stays
    // frozen there. A failure starts at 2.0 with a fade of 2.0, so it freezes at once, fully
    // visible.
    if ((sting || ms_fCompletionMsgTime > 0.0f) && ms_fShowCompletionTime <= fade) {
        ends = false;
    } else {
        ms_fShowCompletionTime -= Step();
        // A hold puts the time back to the start of the fade on each draw, so the screen stays at
        // full strength until the flag is cleared.
        if ((ms_bHoldCompletion || ms_fCompletionMsgTime != 0.0f) && ms_fShowCompletionTime <= fade) {
            ms_fShowCompletionTime = fade;
            ends = false;
        }
    }
    if (ends && ms_fShowCompletionTime <= 0.0f) {
        const CPed* player = FindPlayerPed();
        // Only a plain failure with a dead player fades to black here; coloured and uber screens
        // leave the camera as it is.
        if (!ms_bLessGarish && !ms_bCompletionPass && !ms_bUberCompletion && player != nullptr && player->m_bIsDead) {
            g_CameraManager.SetScreenFadeColour(0, 0, 0, 255);
            g_CameraManager.SetScreenFade(1.0f, 1, false);
        }
        ms_bHoldCompletion = false;
        ms_fShowCompletionTime = 0.0f;
        ms_bUberCompletion = false;
        if (InteractiveMusic::WaitingForMissionComplete) {
            InteractiveMusic::WaitingForMissionComplete = false;
            // Music changes stay blocked for at least 800 ms from now; a later limit that is
            // already set is kept.
            InteractiveMusic::NoChangesUntilTime =
                std::max(InteractiveMusic::NoChangesUntilTime, CTimer::m_snTimeInMilliseconds + 800u);
        }
        return;
    }

    // Eases out slowly at first: a pass with 0.25 of its 0.5 left has a = 1 - 0.5 * 0.5 = 0.75.
    float a = ms_fShowCompletionTime > fade ? 1.0f : 1.0f - std::pow(1.0f - ms_fShowCompletionTime / fade, 2.0f);
    if (ms_bUberCompletion) {
        const float fadeAlpha = g_CameraManager.m_fFadeAlpha;
        // Remembers that the camera fade was once complete. Until then the text keeps its strength
        // while the screen darkens; afterwards it fades together with the darkness behind it.
        if (fadeAlpha >= 255.0f) ms_bFadedBehindCompletion = true;
        if (ms_bFadedBehindCompletion && fadeAlpha <= 254.0f) a *= fadeAlpha / 255.0f;
    }
    const float w = float(SCREEN_WIDTH), h = float(SCREEN_HEIGHT);
    const float px = CSprite2d::s_gPAR_x, py = CSprite2d::s_gPAR_y;
    const bool sub = ms_pCompletionSubHdg[0] != '\0';
    const bool crest = ms_pCrestTex != nullptr;
    float y0 = 0.25f * h, y1 = 0.75f * h;
    const float cx = 0.5f * w;
    float messageY = 0.75f * h - 28.0f;
    if (sub) y0 -= 42.0f, y1 -= 42.0f;

    CFont::Reset();
    CFont::SetJustification(JustificationEnum::CENTRE);
    char16_t message[kScreenTextMax] = {};
    if (ms_pCompletionMsg[0] != '\0') {
        const float value = float(ms_iCompletionValue);
        FormatKey(message, ms_pCompletionMsg, &value);
        CFont::ActuallySetScale(0.66f);
        // Pushes the subheading down by the height of the message, which is printed above it.
        y1 += TextHeight(cx, messageY, message);
    }

    // The heading.
    if (ms_bCompletionPass && ms_bLessGarish) {
        // As a falls from 1 to 0, this heading grows from scale 1 to 2 while it fades.
        CFont::ActuallySetScale(1.0f + (1.0f - a));
    } else if (ms_bLessGarish) {
        CFont::ActuallySetScale(1.0f);
    } else {
        // A passing heading shrinks from 1.4 as it fades. The factor 1.399 leaves 0.001 at a = 0,
        // so the scale never becomes zero.
        const float s = ms_bCompletionPass ? 1.4f - 1.399f * (1.0f - a) : 1.4f;
        CFont::PreciselySetScale(1.1f * s * px, s * py);
    }
    CFont::SetCentreSize(ms_bCompletionPass ? 5000.0f : 600.0f);
    char16_t heading[kScreenTextMax];
    FormatKey(heading, ms_pCompletionHdg, nullptr);
    float h0 = ms_bLessGarish ? -162.0f : ms_bCompletionPass ? (crest ? -175.0f : -105.0f) : -155.0f;
    // Half the text height is taken off the offset below y0, so headings of one line or several
    // stay centred on the same height. A failure 40 high lands at y0 + 135.
    h0 += 0.5f * TextHeight(cx, 0.0f, heading);
    CRGBA headingColour = ms_ColCompletionAnn;
    headingColour.alpha = Alpha(headingColour.alpha * a);
    CFont::SetDropShadow(0, CRGBA(16, 16, 16, Alpha(255.0f * a)));
    // The copies take the square of a and so vanish before the coloured heading does.
    PrintEmbossed(cx, y0 - h0, heading, 255.0f * a * a, crest, headingColour);

    const float before = a;
    // Everything below fades faster than the heading: 0.75 becomes about 0.42. The uncubed value
    // is kept for the pale copy behind the money.
    a = a * a * a;
    if (sub) {
        CFont::SetColor(CRGBA(255, 255, 255, Alpha(255.0f * a)));
        if (crest) {
            CFont::ActuallySetScale(0.8f);
        } else {
            CFont::SetScale(TextSizeEnum::GENERIC);
        }
        float sy = crest ? y1 - 28.0f + 15.0f : y1 - 28.0f - 20.0f;
        if (SCREEN_HEIGHT == 528) sy -= 20.0f;
        char16_t subText[kScreenTextMax];
        FormatKey(subText, ms_pCompletionSubHdg, nullptr);
        CFont::PrintString(cx, sy, subText);
    }
    if (crest) {
        const CRect r = CSprite2d::CreateRectBasedOnAlignment(0.0f, -90.0f * py, 128.0f, -128.0f,
                                                              HorizontalEnum::Enum(1), VerticalEnum::Enum(1), false);
        CSprite2d::DrawRect(r, ms_pCrestTex, CRGBA(200, 200, 200, Alpha(255.0f * a)), CVector2D(0.0f, 0.0f),
                            CVector2D(1.0f, 1.0f));
    }
    const bool money = ms_fCompletionMoney != 0.0f;
    const float fontHeight = CFont::GetFontHeight();
    // With no money to show, the message moves up by one line.
    float lineY = money ? messageY : messageY - fontHeight;
    if (message[0] != u'\0') {
        CFont::ActuallySetScale(0.66f);
        CFont::SetColor(CRGBA(220, 220, 220, Alpha(255.0f * a)));
        CFont::SetDropShadow(2, CRGBA(16, 16, 16, Alpha(255.0f * a)));
        CFont::PrintString(cx, lineY, message);
        lineY += fontHeight;
    }
    if (ms_fCompletionMsgTime != 0.0f && ms_nCompletionMsgAdds > 0) {
        const int newest = ms_nCompletionMsgAdds - 1;
        const float u = 1.0f - ms_fCompletionMsgTime / kMessageTime;
        // Quick rise over the first 15 percent, then a longer fall. With 1.85 of 2.0 left, u is
        // 0.075 and m is 0.25; m peaks at 1 when u is 0.15 and is back to 0 at the end.
        const float m = u < 0.15f ? (u / 0.15f) * (u / 0.15f) : 1.0f - std::pow((u - 0.15f) / 0.85f, 2.0f);
        CRGBA c = kCompletionColours[ms_iCompletionMsgCol[newest] & 3];
        c.alpha = Alpha(c.alpha * m * a);
        char16_t extra[kScreenTextMax];
        FormatKey(extra, ms_pCompletionMsgAdd[newest], nullptr);
        CFont::ActuallySetScale(0.66f);
        CFont::SetColor(c);
        CFont::SetDropShadow(2, CRGBA(16, 16, 16, Alpha(255.0f * m * a)));
        CFont::PrintString(cx, lineY, extra);
        ms_fCompletionMsgTime -= Step();
        if (ms_fCompletionMsgTime <= 0.0f) {
            // Removes the message just shown and starts the one beneath it. When the last is gone
            // the time becomes 0, which lets the timer at the top run out again.
            --ms_nCompletionMsgAdds;
            ms_fCompletionMsgTime = ms_nCompletionMsgAdds > 0 ? kMessageTime : 0.0f;
        }
    }
    if (money) {
        const bool gain = ms_fCompletionMoney > 0.0f;
        const std::u16string text = CompletionMoneyText();
        if (ms_bCompletionPass) {
            CFont::ActuallySetScale(0.9f);
        } else {
            CFont::SetScale(TextSizeEnum::GENERIC);
        }
        const float my = ms_bCompletionPass ? y0 + 177.0f * py : y0 + 30.0f;
        CFont::SetDropShadow(0, CRGBA(0, 0, 0, 0));
        // A faint highlight up and to the left, at most 32 in alpha, printed first so that the
        // amount covers it.
        CFont::SetColor(CRGBA(235, 235, 235, Alpha(32.0f * before)));
        CFont::PrintString(cx - 2.0f * px, my - 2.0f * py, text.c_str());
        CFont::SetColor(gain ? CRGBA(34, 93, 66, Alpha(255.0f * a)) : CRGBA(235, 128, 128, Alpha(255.0f * a)));
        CFont::PrintString(cx, my, text.c_str());
    }
    // Takes the shadow off again so that it does not carry over to later text.
    CFont::SetDropShadow(0, CRGBA(0, 0, 0, 0));
}

// The amount in cents is the number of its text, which shows it in dollars
// and cents ("~$~"); a loss shows its size under the loss's text.
std::u16string Minigame::CompletionMoneyText() {
    if (ms_fCompletionMoney == 0.0f) return {};
    const bool gain = ms_fCompletionMoney > 0.0f;
    // The sign is dropped because the choice of text key already tells a gain from a loss.
    const float amount = gain ? ms_fCompletionMoney : -ms_fCompletionMoney;
    char16_t text[kScreenTextMax];
    FormatKey(text, gain ? "M_MONEY_POS" : "M_MONEY_NEG", &amount);
    return text;
}

// The class must already hold its new grade when this is called, since a grade no higher than
// oldGrade counts as failed: 2 before and 3 now is a pass, 2 and 2 a failure.
void Minigame::SetGrades(int classId, int oldGrade, const char* message) {
    MARROWFEN_TRACE("Minigame::SetGrades", classId, oldGrade);
    ms_Class = classId;
    ms_OldGrade = oldGrade;
    CopyScreenKey(ms_pGradesMsg, message);
    ms_bShowingGrades = true;
    MinigameLinks().SetClassFailed(classId, MinigameLinks().ClassGrade(classId) <= oldGrade);
    ms_fGradesExitDelay = 2.0f;
    ClearHudForScreen(true);
}

void Minigame::DrawGrades() {
    if (!ms_bShowingGrades) return;
    if (ms_fGradesExitDelay > 0.0f) {
        // Stops at exactly 0, which the test for closable relies on. Presses of the button are
        // ignored until a later draw finds the delay used up.
        ms_fGradesExitDelay = std::max(0.0f, ms_fGradesExitDelay - Step());
    } else if (Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_A, 0)) {
        ms_bShowingGrades = false;
        return;
    }
    // Read again on every draw, so the verdict follows the class's current grade.
    const bool passed = MinigameLinks().ClassGrade(ms_Class) > ms_OldGrade;
    const bool closable = ms_fGradesExitDelay == 0.0f;
    const float w = float(SCREEN_WIDTH), h = float(SCREEN_HEIGHT);
    const float px = CSprite2d::s_gPAR_x, py = CSprite2d::s_gPAR_y;
    CSprite2d::DrawRect(CRect(0.0f, 0.0f, w, h), CRGBA(16, 16, 16, 100));
    const float y0 = 225.0f;
    float y1 = 365.0f;
    CFont::Reset();
    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::SetCentreSize(0.5f * w - 10.0f);
    CFont::SetScale(TextSizeEnum::GENERIC);
    char16_t text[kScreenTextMax];
    if (ms_pGradesMsg[0] != '\0') {
        FormatKey(text, ms_pGradesMsg, nullptr);
        CFont::SetColor(CRGBA(128, 128, 200, 255));
        CFont::PrintString(320.0f, 315.0f, text);
        // The exit prompt sits below the message, however many lines that takes.
        y1 += TextHeight(320.0f, 315.0f, text);
    }
    if (closable) {
        FormatKey(text, "CLASS_EXIT", nullptr);
        CFont::SetColor(CRGBA(128, 128, 128, 255));
        CFont::PrintString(320.0f, y1 - 25.0f, text);
    }
    // A class outside 0 to 9 borrows the first name, which keeps the array access in range.
    const int cls = ms_Class >= 0 && ms_Class < 10 ? ms_Class : 0;
    FormatKey(text, kClassNames[cls], nullptr);
    CFont::ActuallySetScale(1.0f);
    const CRGBA shades[8] = {{235, 235, 235, 128}, {192, 192, 192, 128}, {192, 192, 192, 128}, {128, 128, 128, 192},
                             {128, 128, 128, 192}, {64, 64, 64, 192},    {64, 64, 64, 192},    {16, 16, 16, 192}};
    PrintEmbossed(320.0f, y0 - 10.0f, text, 0.0f, false, CRGBA(166, 147, 63, 210), shades);

    CSprite2d::DrawRect(CRect(206.5f, 259.0f, 433.5f, 329.0f), CRGBA(16, 16, 16, 100));
    const CRGBA bar(64, 64, 64, 200);
    // Six bars 45 apart, from 207.5 to 432.5, enclose five columns; the digits are centred in them
    // at 230, 275 and so on.
    for (int k = 0; k <= 5; ++k) {
        const float x = 207.5f + 45.0f * float(k);
        CSprite2d::DrawRect(CRect(x - 1.0f, 258.0f, x + 1.0f, 330.0f), bar);
    }
    for (float y : {258.0f, 294.0f, 330.0f}) CSprite2d::DrawRect(CRect(207.5f, y - 1.0f, 432.5f, y + 1.0f), bar);
    CFont::SetScale(TextSizeEnum::GENERIC);
    for (int k = 0; k < 5; ++k) {
        const float x = 230.0f + 45.0f * float(k);
        const char16_t digit[2] = {char16_t(u'1' + k), 0};
        CFont::SetColor(CRGBA(180, 180, 180, 255));
        CFont::PrintString(x, 260.0f, digit);
        // Grades above the one just attempted show a letter. With ms_OldGrade 2, columns 1 and 2
        // get a check, column 3 a check or a cross by the result, and 4 and 5 the letter.
        if (k > ms_OldGrade) {
            FormatKey(text, "GRADE_F", nullptr);
            CFont::PrintString(x, 300.0f, text);
            continue;
        }
        CTexture* mark = CHud::m_HUDTexturePtrs[(k < ms_OldGrade || passed) ? kGradeCheck : kGradeCross];
        const float half = 12.0f * px;
        CSprite2d::DrawRect(x - half, 303.0f, x + half, 303.0f + 24.0f * py, mark, CRGBA(235, 235, 235, 255),
                            CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
    }
    // The verdict is held back until the delay is over and appears together with the exit prompt.
    if (closable) {
        FormatKey(text, passed ? "CLASS_PASS" : "CLASS_FAIL", nullptr);
        CFont::SetScale(TextSizeEnum::LARGE);
        const CRGBA colour = passed ? CRGBA(34, 93, 66, 255) : CRGBA(115, 32, 32, 255);
        PrintEmbossed(320.0f, y0 + 50.0f, text, 255.0f, true, colour);
    }
}
