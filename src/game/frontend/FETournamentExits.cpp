/*
 * Carries out the choices that leave, restart or resume a two-player game. The two question
 * screens keep m_nChoice, where 0 abandons the tournament and 1 keeps it, and act on it when A is
 * pressed. The three action screens ask nothing and do their work in OnEnter or OnInput. All of
 * them report back through FrontEnd's shared flags, and reach the running game through hooks that
 * may be null.
 */
#include "game/frontend/FETournamentExits.h"

#include "engine/input/UserInput.h"
#include "game/frontend/FEDraw.h"
#include "game/frontend/FETournament.h"
#include "game/frontend/FrontEnd.h"

namespace {


void TournamentMusicOff() {
    if (FrontEnd::ms_Hooks.tournamentMusic != nullptr) FrontEnd::ms_Hooks.tournamentMusic(nullptr, true);
}

// The running game's result no longer counts; its mission passes.
void PassRunningGame(bool endMinigame) {
    // Locked before the hook runs, so the result is already closed when the mission passes.
    FrontEnd::m_Tournament.m_bResultLocked = true;
    if (FrontEnd::ms_Hooks.passTwoPlayerGame != nullptr) FrontEnd::ms_Hooks.passTwoPlayerGame(endMinigame);
}

}  // namespace

// ---- abandon from the game choice ------------------------------------------

void FEAbortTournament::OnEnter() {
    // Starts on the choice that keeps the tournament, so pressing A straight away only returns to
    // the game choice.
    m_nChoice = 1;
    m_Title.SetText(FEText::CopyText("TPM_EXITTOURNEY"));
    m_Title.SetTextColor(FEDraw::FontColour(TextColourEnum::YELLOW));
    m_Title.SetTextSize(TextSizeEnum::SMALL);
    m_Title.SetOriginalScale(1.0f);
    m_Title.SetTextPos(0, -203);
    m_Title.SetFont(0);
}

void FEAbortTournament::OnInput() {
    using FETournament::Pressed;
    // Either player may answer here, unlike FEExitTournament, which reads A and B from pad 0
    // alone.
    const auto either = [](UserInput::Type type) { return Pressed(type, 0) || Pressed(type, 1); };
    if (either(UserInput::INPUT_B)) {
        FrontEnd::PlayFrontEndSound(FETournament::kSoundBackCue);
        FETournament::SwitchTo(FrontEndScreenEnum::GAME_TYPE, this);
        // Returning here makes B win over an A pressed in the same frame.
        return;
    }
    if (either(UserInput::INPUT_UP) && FrontEnd::IsInputReady()) {
        FrontEnd::PlayFrontEndSound(FETournament::kSoundNavUpCue);
        // The sound plays even at the end of the list; the repeat delay is started only when the
        // choice really moves.
        if (m_nChoice > 0) {
            --m_nChoice;
            FrontEnd::SetActionPerformedRepeatable();
        }
    } else if (either(UserInput::INPUT_DOWN) && FrontEnd::IsInputReady()) {
        FrontEnd::PlayFrontEndSound(FETournament::kSoundNavDownCue);
        if (m_nChoice < 1) {
            ++m_nChoice;
            FrontEnd::SetActionPerformedRepeatable();
        }
    }
    // Tested after the move, so up and A in one frame take the choice from 1 to 0 and abandon the
    // tournament.
    if (!either(UserInput::INPUT_A)) return;
    FrontEnd::SetActionPerformed();
    if (m_nChoice == 0) {
        FrontEnd::PlayFrontEndSound(FETournament::kSoundSelectCue);
        FrontEnd::m_bIsInSubMenu = false;
        FrontEnd::m_Tournament.Reset();
        // Player 1 gets the active pointer back, whichever player was choosing.
        FETournament::SetActiveCursor(0);
        FrontEnd::ms_bIsIn2PMode = false;
    } else {
        FrontEnd::PlayFrontEndSound(FETournament::kSoundBackCue);
        FETournament::SwitchTo(FrontEndScreenEnum::GAME_TYPE, this);
    }
}

// ---- abandon from the pause menu --------------------------------------------

void FEExitTournament::OnEnter() {
    TournamentMusicOff();
    m_nChoice = 1;
}

void FEExitTournament::OnInput() {
    using FETournament::Pressed;
    if (Pressed(UserInput::INPUT_B, 0)) {
        FrontEnd::SetActionPerformed();
        FrontEnd::m_bIsInSubMenu = false;
    }
    if (FrontEnd::ms_bIsUpDown && FrontEnd::IsInputReady()) {
        if (m_nChoice > 0) {
            --m_nChoice;
            FrontEnd::SetActionPerformedRepeatable();
        }
    } else if (FrontEnd::ms_bIsDownDown && FrontEnd::IsInputReady()) {
        if (m_nChoice < 1) {
            ++m_nChoice;
            FrontEnd::SetActionPerformedRepeatable();
        }
    }
    if (!Pressed(UserInput::INPUT_A, 0)) return;
    FrontEnd::SetActionPerformed();
    FrontEnd::m_bIsInSubMenu = false;
    // Choice 1 ends here: the question closes and the tournament is untouched.
    if (m_nChoice != 0) return;
    // The hook runs before Reset, while the tournament still holds its state. Passing true sets
    // this apart from FEExitMPGame, which passes false for a single game.
    PassRunningGame(true);
    FrontEnd::m_Tournament.Reset();
    FrontEnd::ms_bExitFrontEnd = true;
    FrontEnd::ms_eMPStatus = 4;
    FETournament::SetActiveCursor(0);
    FETournament::BlackScreenNow();
    FrontEnd::ms_bIsIn2PMode = false;
}

// ---- the pause menu's game actions --------------------------------------------

void FEExitMPGame::OnEnter() { TournamentMusicOff(); }

// No button is tested: the first call after entry quits the game. The tournament is not reset and
// ms_bIsIn2PMode stays set, so only the running game is left.
void FEExitMPGame::OnInput() {
    FrontEnd::PlayFrontEndSound(FETournament::kSoundQuitCue);
    PassRunningGame(false);
    FrontEnd::m_bIsInSubMenu = false;
    FrontEnd::ms_bExitFrontEnd = true;
    FrontEnd::ms_eMPStatus = 3;
    FETournament::BlackScreenNow();
}

// Works entirely on entry. The result is locked before the restart hook runs, so the game being
// dropped does not count.
void FERestartMPGame::OnEnter() {
    FrontEnd::m_Tournament.m_bResultLocked = true;
    if (FrontEnd::ms_Hooks.restartTwoPlayerGame != nullptr) FrontEnd::ms_Hooks.restartTwoPlayerGame();
    FrontEnd::m_bIsInSubMenu = false;
    FrontEnd::ms_bExitFrontEnd = true;
}

// Neither locks the result nor calls a hook, so the game goes on and its result still counts.
void FEResumeMPGame::OnEnter() {
    FrontEnd::m_bIsInSubMenu = false;
    FrontEnd::ms_bExitFrontEnd = true;
    FrontEnd::ms_bMiniGameInfoActive = false;
}
