/*
 * Each press on the second pad is matched against the stored button sequences, and a sequence that
 * fits calls its cheat's function. HandleUserInput first filters out sticks, other pads and
 * screenshot requests, then reads the pad's history. The cheat function in turn calls
 * DrawCheatActivatedMessage, which copies the text and sets an expiry time; DrawCheatCodeMessages
 * compares that time with the game clock.
 */
#include "game/progress/CheatCodeManager.h"

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInput.h"
#include "game/anim/CutsceneMgr.h"
#include "game/core/GameState.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "game/progress/Cheats.h"

CheatCodeManager g_CheatCodeManager;
char16_t CheatCodeManager::ms_pText[kMessageLength] = {};
float CheatCodeManager::ms_fTextExpiryTime = 0.0f;

namespace {
constexpr uint16_t kEnd = 0xFFFF;
constexpr float kMessageSeconds = 0.5f;

// Game milliseconds as seconds: 12500 gives 12.5.
float CheatClockSeconds() { return float(CTimer::m_snTimeInMilliseconds) / 1000.0f; }
}  // namespace

// Newest first.
const CheatCodeManager::Record CheatCodeManager::pCheatCode[kNumRecords] = {
    {{2, 4, kEnd}, &CheatMaxAmmo::Activate},
    {{4, 6, 2, 6, kEnd}, &CheatInfiniteAmmo::Toggle},
    {{6, 2, 2, 4, kEnd}, &CheatIncreaseCash::Activate},
    {{4, 4, 2, 6, kEnd}, &CheatAllWeapons::Activate},
    {{2, 6, 6, 4, kEnd}, &CheatAllPranks::Activate},
    {{6, 4, 2, kEnd}, &CheatIncreaseHealth::Activate},
    {{2, 2, 6, 4, 6, 2, 4, 4, kEnd}, &CheatAllClothing::Activate},
    {{6, 6, 4, 2, 6, 4, 2, 2, kEnd}, &CheatAllMoves::Activate},
    {{4, 2, 2, 6, 4, 6, 6, 2, kEnd}, &CheatAllGrapples::Activate},
};

bool CheatCodeManager::HandleUserInput(const UserInput& input) {
    if (input.m_Type >= UserInput::INPUT_STICK_X && input.m_Type <= UserInput::INPUT_STICK2_Y) return false;
    if (input.m_Pad != kCheatPad) return false;
    // Minus held from an earlier frame turns the pad's inputs into
    // screenshot requests; its own press is still matched.
    const bool modifierHeld = Platform_GetUserInputState(UserInput::INPUT_MINUS, kCheatPad) > 0.0f &&
                              !Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_MINUS, kCheatPad);
    if (modifierHeld) {
        g_SnaglogTakeScreenShot = true;
        return false;
    }
    if (!(input.m_Value > 0.0f)) return false;
    const Pad* pad = CPads::GetPad(kCheatPad);
    if (pad == nullptr) return false;
    for (int i = 0; i < kNumRecords; ++i) {
        if (!pad->HistoryMatchDigital(pCheatCode[i].codes)) continue;
        // The return comes before the record is stamped, so a sequence completed during a cutscene
        // or a pause neither fires nor counts as a used cheat.
        if (CCutsceneMgr::ms_cutsceneProcessing || CTimer::m_UserPause || CTimer::m_CodePause) return false;
        // Both values must equal those of the last firing to skip the record; the same history
        // position in a later frame does not block it.
        if (m_aLastHistoryIndex[i] == pad->GetHistoryIndex() && m_aLastFrame[i] == CTimer::m_FrameCounter) continue;
        m_aLastHistoryIndex[i] = pad->GetHistoryIndex();
        m_aLastFrame[i] = CTimer::m_FrameCounter;
        m_bCheatUsed = 1;
        pCheatCode[i].activate();
    }
    return false;
}

void CheatCodeManager::Initialise() {
    MARROWFEN_TRACE("CheatCodeManager::Initialise");
    // Reset leaves this flag alone and ends the message only.
    g_CheatCodeManager.m_bCheatUsed = 0;
    ms_fTextExpiryTime = 0.0f;
}

void CheatCodeManager::Reset() { ms_fTextExpiryTime = 0.0f; }

bool CheatCodeManager::IsMessageShowing() { return ms_fTextExpiryTime > CheatClockSeconds(); }

void CheatCodeManager::DrawCheatCodeMessages() {
    if (!IsMessageShowing()) return;
    CFont::Reset();
    CFont::PrintString(0.0f, 0.0f, ms_pText);
    CFont::DrawFonts();
}

void CheatCodeManager::DrawCheatActivatedMessage() {
    const char16_t* text = TextManager::Get("CHEAT1");
    int n = 0;
    // Copying stops after 255 characters to leave room for the terminator. A null text gives an
    // empty message that still counts as showing for half a second.
    if (text != nullptr)
        for (; n < kMessageLength - 1 && text[n] != 0; ++n) ms_pText[n] = text[n];
    ms_pText[n] = 0;
    ms_fTextExpiryTime = CheatClockSeconds() + kMessageSeconds;
}
