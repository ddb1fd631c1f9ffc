/*
 * Opens, polls, closes and draws a modal box. SetDialog stores the keys and controls and starts
 * the user pause; the owner then calls GetDialogResponse until it gives something other than 0,
 * and DrawDialog while the box is open. A press closes the box through Close and is returned by
 * that same poll, while Answer closes it from code and holds the answer for the next poll. Boxes
 * share NumActiveBoxes, so the pause ends when the last one closes.
 */
#include "game/minigames/DialogBoxType.h"

#include <cstring>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SndStream.h"
#include "game/audio/StreamManager.h"
#include "game/camera/CameraManager.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "game/minigames/MinigameLinks.h"
#include "host/Settings.h"

namespace {

constexpr int kNavUp = 12, kNavDown = 13;
constexpr int kMessageMax = 512;

// A null key becomes an empty string. Clearing the whole buffer and copying at most 31 characters
// keeps it terminated; a longer key is cut.
void CopyDialogKey(char* to, const char* from) {
    std::memset(to, 0, DialogBoxType::kKeyLength);
    if (from != nullptr) std::strncpy(to, from, DialogBoxType::kKeyLength - 1);
}

void FrontEndSound(int sound, int player) {
    if (gpScreamer != nullptr) gpScreamer->PlayFrontEndSound(sound, uint8_t(player));
}

// A one-button box has INPUT_NONE as its second control, which must never count as pressed.
bool Pressed(UserInput::Type type, int pad) {
    return type != UserInput::INPUT_NONE && Platform_GetUserInputState_IsBeingPressed(type, pad);
}

void PrintDialogKey(float x, float y, const char* key) {
    char16_t text[kMessageMax];
    CFont::FormatText(text, TextManager::Get(key), kMessageMax);
    CFont::PrintString(x, y, text);
}

}  // namespace

void DialogBoxType::SetDialog(int id, const char* messageKey, const char* footerKey, UserInput::Type confirm,
                              UserInput::Type second) {
    MARROWFEN_TRACE("DialogBoxType::SetDialog", id, messageKey, footerKey, int(confirm), int(second));
    Platform_PadStopAllVibration();
    CTimer::StartUserPause();
    // Counted only when the box was closed, because closing takes off just one; counting a
    // re-opened box twice would leave the clock paused.
    if (!m_bOpen) ++NumActiveBoxes;
    FrontEndSound(kNavDown, 1);
    CopyDialogKey(m_szMessage, messageKey);
    CopyDialogKey(m_szFooter, footerKey);
    m_bOpen = true;
    m_nId = id;
    m_eConfirm = confirm;
    m_eSecond = second;
    // A one-button box stays on 2, so its confirm answers "yes". A question starts on "no", so
    // confirming without moving gives 1.
    m_nChoice = OneButton() ? 2 : 1;
    // A press still held from before must not answer at once.
    Platform_UpdatePads();
    g_CameraManager.SetScreenFade(0.0f, 0, false);
    MinigameLinks().SetMiniGameInfoActive(true);
}

void DialogBoxType::Answer(int response) {
    // For a closed box the count and the pause are left alone, but the answer is still stored
    // below.
    if (m_bOpen) {
        m_bOpen = false;
        // With two boxes open the count goes from 2 to 1 and the pause stays; only the step from 1
        // to 0 releases the clock.
        if (NumActiveBoxes > 0 && --NumActiveBoxes == 0) {
            CTimer::EndUserPause();
            CTimer::Update();
        }
        MinigameLinks().SetMiniGameInfoActive(false);
    }
    m_nLastAnswer = response;
    m_bHeldAnswer = response != 0;
}

// Leaves m_bHeldAnswer alone, since the caller gets the answer as the result of this poll; setting
// it would deliver the answer twice.
int DialogBoxType::Close(int answer, int sound, int player) {
    MinigameLinks().SetMiniGameInfoActive(false);
    FrontEndSound(sound, player);
    Platform_UpdatePads();
    m_bOpen = false;
    m_nLastAnswer = answer;
    if (NumActiveBoxes > 0 && --NumActiveBoxes == 0) {
        CTimer::EndUserPause();
        CTimer::Update();
    }
    return answer;
}

int DialogBoxType::GetDialogResponse() {
    // Tested before the held answer is taken, so an answer given while the menu shows waits for a
    // later poll.
    if (MinigameLinks().MenuShowing()) return 0;
    if (!m_bOpen) {
        if (!m_bHeldAnswer) return 0;
        m_bHeldAnswer = false;
        return m_nLastAnswer;
    }
    const int pads = m_bTwoPlayer ? 2 : 1;
    // The second control is read on every pad before any confirm, so when both are pressed in the
    // same frame the answer is 1.
    for (int pad = 0; pad < pads; ++pad) {
        if (Pressed(m_eSecond, pad)) return Close(1, kNavUp, pad + 1);
    }
    for (int pad = 0; pad < pads; ++pad) {
        if (Pressed(m_eConfirm, pad)) return Close(m_nChoice == 2 ? 2 : 1, kNavDown, pad + 1);
    }
    if (OneButton()) return 0;
    for (int pad = 0; pad < pads; ++pad) {
        const float axis = Platform_GetUserInputState(UserInput::INPUT_STICK_Y, pad);
        // The test of the current choice keeps a held stick from repeating the sound. Pad 1 is
        // read last, so if the pads pull opposite ways its line stays chosen.
        if ((Pressed(UserInput::INPUT_UP, pad) || axis > 0.5f) && m_nChoice != 2) {
            m_nChoice = 2;
            FrontEndSound(kNavUp, pad + 1);
        } else if ((Pressed(UserInput::INPUT_DOWN, pad) || axis < -0.5f) && m_nChoice != 1) {
            m_nChoice = 1;
            FrontEndSound(kNavDown, pad + 1);
        }
    }
    return 0;
}

void DialogBoxType::DrawDialog() {
    if (!m_bOpen) return;
    // Tested on each draw, so music that starts while the box is open is paused too.
    if (sndStream* music = StreamManager::m_Streams[0]; music != nullptr && music->IsPlaying()) music->Pause();
    CTimer::StartUserPause();
    if (m_bHeldAnswer) GetDialogResponse();

    const float w = float(SCREEN_WIDTH), h = float(SCREEN_HEIGHT);
    CTexture* back = m_pBackgrounds[SCGetAspectRatio() == SC_ASPECT_RATIO_16x9 ? 1 : 0];
    if (back != nullptr) {
        CSprite2d::DrawRect(0.0f, 0.0f, w, h, back, CRGBA(255, 255, 255, 255), CVector2D(0.0f, 0.0f),
                            CVector2D(1.0f, 1.0f));
    } else {
        // Without a background texture the screen is darkened and a plain box fills its middle
        // half: on a width of 640 it runs from 160 to 480, with a frame 4 units wide outside it.
        CSprite2d::DrawRect(CRect(0.0f, 0.0f, w, h), CRGBA(16, 16, 16, 192));
        const CRect box(0.25f * w, 0.25f * h, 0.75f * w, 0.75f * h);
        CSprite2d::DrawRect(box, CRGBA(16, 16, 16, 128));
        const CRGBA frame(128, 128, 235, 128);
        CSprite2d::DrawRect(CRect(box.left - 4, box.top - 4, box.right + 4, box.top), frame);
        CSprite2d::DrawRect(CRect(box.left - 4, box.bottom, box.right + 4, box.bottom + 4), frame);
        CSprite2d::DrawRect(CRect(box.left - 4, box.top, box.left, box.bottom), frame);
        CSprite2d::DrawRect(CRect(box.right, box.top, box.right + 4, box.bottom), frame);
    }

    CFont::Reset();
    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::SetScale(TextSizeEnum::GENERIC);
    CFont::SetCentreSize(0.7f * w);
    CFont::SetColor(CRGBA(235, 235, 128, 255));
    char16_t message[kMessageMax];
    CFont::FormatText(message, TextManager::Get(m_szMessage), kMessageMax);
    const CRect extent = CFont::GetTextRect(0.5f * w, 0.0f, message);
    // Centres the message on 0.375 of the height: a text 40 high starts 20 above that line. A
    // one-button box has no choice lines beneath, so its text sits a little lower.
    float y = 0.375f * h - 0.5f * (extent.bottom - extent.top);
    if (OneButton()) y += 0.06f * h;
    CFont::PrintString(0.5f * w, y, message);

    if (!OneButton()) {
        const CRGBA lit(215, 215, 215, 255), dim(100, 100, 100, 255);
        const float upper = 0.5f * h, lower = upper + 24.0f;
        CFont::SetColor(lit);
        // Printed before the two words, at the chosen line, so that YES or NO lands on top of it.
        PrintDialogKey(0.5f * w, m_nChoice == 2 ? upper : lower, "EXIT_HILITE");
        CFont::SetColor(m_nChoice == 2 ? lit : dim);
        PrintDialogKey(0.5f * w, upper, "YES");
        CFont::SetColor(m_nChoice == 1 ? lit : dim);
        PrintDialogKey(0.5f * w, lower, "NO");
    }

    CFont::SetScale(TextSizeEnum::SMALL);
    CFont::SetColor(CRGBA(96, 96, 128, 255));
    // The flag sits in font state that other text shares, so it is cleared again after the footer.
    CFont::Details.flags |= CFontDetails::kOutline;
    PrintDialogKey(0.5f * w, 0.5f * h + 160.0f, m_szFooter);
    CFont::Details.flags &= uint8_t(~CFontDetails::kOutline);
}
