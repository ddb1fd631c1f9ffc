/*
 * Draws the question of the start-up save check, one frame per call, and hands the buttons back to
 * that check. The check gets here through two hooks, one for a frame and one for the clean-up of
 * the texts. A frame deals with disc errors and resets first, then the pads, and shows either the
 * question that fits the manager's state or the controller notice. What was drawn last is kept in
 * one shared record.
 */
#include "game/flow/SaveCheckScreen.h"

#include "engine/input/Pads.h"
#include "engine/input/UserInput.h"
#include "engine/input/UserInputManager.h"
#include "engine/render/Sprite2d.h"
#include "game/core/GameState.h"
#include "game/flow/Game.h"
#include "game/flow/GameMain.h"
#include "game/flow/RenderGame.h"
#include "game/flow/Resets.h"
#include "game/frontend/FEDraw.h"
#include "game/frontend/WiiLoadSave.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"

namespace savecheck {

namespace {

Shown s_Shown;
// True only when a frame here loaded the frontend texts, so that Finish leaves texts loaded
// elsewhere alone.
bool s_bTextLoaded = false;

float Mid() { return FEDraw::GetScreenWidth() / 2.0f; }
// The answers sit below mid-height: on a screen 448 high the upper one is at 304 and the lower at
// 325.
float Upper() { return FEDraw::GetScreenHeight() / 2.0f + 80.0f; }
float Lower() { return FEDraw::GetScreenHeight() / 2.0f + 101.0f; }

void Print(float y, const char* key, TextColourEnum::Enum colour, TextSizeEnum::Enum size = TextSizeEnum::MEDIUM) {
    FEDraw::DrawText(int(Mid()), int(y), key, colour, JustificationEnum::CENTRE, size, false);
}

// The message above the answers, at most as low as the screen's upper part.
void Message(const char* key, int number, bool hasNumber) {
    s_Shown.message = key;
    CFont::SetCentreSize(FEDraw::GetScreenWidth() - 240.0f);
    FEDraw::SetupFont(TextColourEnum::DARK, JustificationEnum::CENTRE, TextSizeEnum::MEDIUM, false);
    const float f = CFont::GetFontHeight();
    if (hasNumber) CFont::AddFormatParamNum(float(number));
    char16_t text[512];
    CFont::FormatText(text, TextManager::Get(key), 512);
    CRect r;
    FEDraw::GetActualTextRect(r, int(Mid()), int(FEDraw::GetScreenHeight() / 2.0f - 120.0f), text,
                              TextColourEnum::DARK, JustificationEnum::CENTRE, TextSizeEnum::GENERIC, false);
    const float h = r.bottom > r.top ? r.bottom - r.top : r.top - r.bottom;
    const float top = Upper();
    // The text ends half a line above the upper answer, so a long message grows upwards. On a
    // screen 448 high with a 20-high font, a 60-high text gives 304 - 10 - 60 = 234, which is cut
    // to 104; a 220-high text gives 74 and stays there.
    float y = top - f / 2.0f - h;
    if (y > FEDraw::GetScreenHeight() / 2.0f - 120.0f) y = FEDraw::GetScreenHeight() / 2.0f - 120.0f;
    FEDraw::DrawActualText(int(Mid()), int(y), text, TextColourEnum::DARK, JustificationEnum::CENTRE,
                           TextSizeEnum::MEDIUM, false);
    FEDraw::DrawHelpTextWithBorder("MC_CONFIRM");
}

void YesNo(int option) {
    s_Shown.upper = "YES";
    s_Shown.lower = "NO";
    s_Shown.option = option;
    CFont::SetCentreSize(FEDraw::GetScreenWidth() - 240.0f);
    // Drawn before both answers so that they lie on top of it; option 1 marks the upper row, any
    // other value the lower.
    Print(option == 1 ? Upper() : Lower(), "FESA_HILITE", TextColourEnum::WHITE);
    Print(Lower(), "NO", option == 0 ? TextColourEnum::WHITE : TextColourEnum::DARK);
    Print(Upper(), "YES", option == 1 ? TextColourEnum::WHITE : TextColourEnum::DARK);
}

void DeviceFull(int option) {
    // The choice changes the key itself, not just the colour, so the record takes the key that is
    // really printed.
    s_Shown.upper = option == 1 ? "CWSSQ" : "CWSUQ";
    s_Shown.lower = option == 0 ? "RETMEN2_WII" : "RETMENU_WII";
    s_Shown.option = option;
    CFont::SetCentreSize(FEDraw::GetScreenWidth() - 40.0f);
    Print(Upper(), s_Shown.upper, option == 1 ? TextColourEnum::WHITE : TextColourEnum::DARK);
    Print(Lower(), s_Shown.lower, option == 0 ? TextColourEnum::WHITE : TextColourEnum::DARK);
}

void ControllerScreen() {
    s_Shown = Shown{"NOCONTE"};
    CSprite2d::DrawRect(0.0f, 0.0f, FEDraw::GetScreenWidth(), FEDraw::GetScreenHeight(), nullptr,
                        CRGBA(0, 0, 0, 255), CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
    CFont::Reset();
    CFont::SetDropShadow(0, CRGBA(0, 0, 0, 0));
    CFont::SetScale(TextSizeEnum::LARGE);
    CFont::SetCentreSize(FEDraw::GetScreenWidth() - 100.0f);
    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::SetColor(CRGBA(235, 235, 235, 255));
    char16_t text[512];
    CFont::FormatText(text, TextManager::Get("NOCONTE"), 512);
    const CRect r = CFont::GetTextRect(Mid(), 50.0f, text);
    const float h = r.bottom > r.top ? r.bottom - r.top : r.top - r.bottom;
    CFont::PrintString(Mid(), FEDraw::GetScreenHeight() / 2.0f - h / 2.0f, text);
    CFont::DrawFonts();
}

// The question of the check's state, as the check will answer it.
void Question(const CWiiLoadSave& m) {
    // Cleared first, so that a question without answers leaves none from an earlier frame; below,
    // the first state that matches wins.
    s_Shown = Shown{};
    const int option = m.m_nStartOption;
    if (m.m_bNandDamaged) {
        Message("NAND_08_WII", 0, false);
        return;
    }
    // A full device whose need was not measured falls through to the cases below; a measured need
    // of 0 gets the text without a number.
    if (m.m_iError == CWiiLoadSave::kErrorNoRoom && m.m_nNeededBlocks != CWiiLoadSave::kNoMeasure) {
        DeviceFull(option);
        if (m.m_nNeededBlocks != 0)
            Message("ERR_FULL", int(m.m_nNeededBlocks), true);
        else
            Message("ERR_FULL_P", 0, false);
        return;
    }
    if (m.m_iError == CWiiLoadSave::kErrorConfirmMenu) {
        YesNo(option);
        Message("CONF_WM_WII", int(m.m_nNeededBlocks), false);
        return;
    }
    if (m.m_bDataDamaged) {
        s_Shown.upper = "OKS";
        CFont::SetCentreSize(FEDraw::GetScreenWidth() - 240.0f);
        Print(Upper(), "OKS", TextColourEnum::WHITE);
        Message("NAND_07_WII", 0, false);
        return;
    }
    YesNo(option);
    FEDraw::SetupFont(TextColourEnum::DARK, JustificationEnum::CENTRE, TextSizeEnum::MEDIUM, false);
    Print(Upper() - CFont::GetFontHeight() * 1.5f, "RETRY_Q", TextColourEnum::DARK);
    const char* error = m.ErrorKey();
    s_Shown.message = error;
    CFont::SetCentreSize(FEDraw::GetScreenWidth() - 240.0f);
    Print(FEDraw::GetScreenHeight() / 2.0f - 120.0f, error, TextColourEnum::DARK, TextSizeEnum::GENERIC);
    FEDraw::DrawHelpTextWithBorder("MC_CONFIRM");
}

void Finish() {
    if (s_bTextLoaded) TextManager::UnloadFrontend();
    s_bTextLoaded = false;
}

}  // namespace

const Shown& LastShown() { return s_Shown; }

// Draws without beginning a frame or reading the pads; the next drawing overwrites the record
// returned.
const Shown& DrawQuestion(const CWiiLoadSave& manager) {
    Question(manager);
    return s_Shown;
}

// False means the controller notice was shown, and then a, up and down are left unwritten.
bool Frame(CWiiLoadSave& m, bool* a, bool* up, bool* down) {
    // The usual paths ask nothing: no frame of their own.
    if (m.StartupMessageKey() == nullptr) return true;
    // The disc-error screen can run many frames of its own, so it has to be over before this frame
    // begins.
    CGame::HandleDVDErrors(false);
    handleResets();
    Platform_UpdatePads();
    if (!TextManager::IsLoaded(TextManager::kFrontend)) s_bTextLoaded = TextManager::LoadFrontendText("Frontend");
    const bool began = DoQvlStuffStartOfFrame(0, 0, 0, 0, 0, 0, 255, false, 0, 0, int16_t(SCREEN_WIDTH),
                                              int16_t(SCREEN_HEIGHT), true);
    CFont::InitPerFrame();
    const bool fine = !Platform_PadGetDisplayMsgNoController() && !Platform_PadGetDisplayMsgObsoleteController() &&
                      Platform_PadGetPadStateStable();
    if (fine) {
        *a = Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_A, 0);
        *up = g_UserInputManager.IsUpPressed();
        *down = g_UserInputManager.IsDownPressed();
        // Shows m_nStartOption as it stood before these presses: they are only reported to the
        // caller, so a move appears in a later frame at the earliest.
        Question(m);
    } else {
        ControllerScreen();
    }
    // Only a frame that began is ended, but the wait below comes either way and paces the caller.
    if (began) DoQvlStuffEndOfFrame(true);
    WaitVBlank();
    return fine;
}

void InstallSaveCheckScreen() {
    CWiiLoadSave::ms_StartupHooks.frame = &Frame;
    CWiiLoadSave::ms_StartupHooks.finish = &Finish;
}

}  // namespace savecheck
