#include "game/frontend/FETournamentExits.h"

#include "engine/input/UserInput.h"
#include "engine/render/Sprite2d.h"
#include "game/frontend/FEDraw.h"
#include "game/frontend/FETournament.h"
#include "game/frontend/FrontEnd.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"

namespace {


void TournamentMusicOff() {
    if (FrontEnd::ms_Hooks.tournamentMusic != nullptr) FrontEnd::ms_Hooks.tournamentMusic(nullptr, true);
}

// The running game's result no longer counts; its mission passes.
void PassRunningGame(bool endMinigame) {
    FrontEnd::m_Tournament.m_bResultLocked = true;
    if (FrontEnd::ms_Hooks.passTwoPlayerGame != nullptr) FrontEnd::ms_Hooks.passTwoPlayerGame(endMinigame);
}

bool InsideWord(const CVector2D& hot, const char* key, float x, float y) {
    const float w = CFont::GetStringWidth(TextManager::Get(key), true) * CSprite2d::s_gPAR_x;
    const float h = CFont::GetFontHeight() * CSprite2d::s_gPAR_y;
    return hot.x > x - w / 2.0f && hot.x < x + w / 2.0f && hot.y > y - h / 2.0f && hot.y < y + h / 2.0f;
}

}  // namespace

void FETournamentConfirm::ReadFromArchive(Archive& archive) {
    ReadNecessaryData(archive);
    m_Unhighlighted.ReadFromArchive(archive, "ConfirmationStyleUnHighlighted");
    m_Highlighted.ReadFromArchive(archive, "ConfirmationStyleHighlighted");
    m_Warning.ReadFromArchive(archive, "WarningStyle");
    m_WarningPos.ReadFromArchive(archive, "WarningPosInfo");
}

void FETournamentConfirm::DrawConfirm(bool pointer, FEText* title) {
    using namespace FRONTEND_GENERIC_CONSTS;
    const int mid = static_cast<int>(FEDraw::GetScreenWidth() / 2.0f);
    CFont::Details.flags |= CFontDetails::kItalic;
    FEDraw::DrawText(mid, static_cast<int>(kfTitleYPos), "TPM_EXITTOURNEY_HEAD", TextColourEnum::GREYED_OUT,
                     JustificationEnum::CENTRE, TextSizeEnum::SMALL, false);
    CFont::Details.flags &= static_cast<uint8_t>(~CFontDetails::kItalic);
    if (title != nullptr) title->UpdateAndDraw();
    FEDraw::DrawHorizontalSeparator(FEDraw::GetScreenWidth() / 2.0f, kfLineWidth, kfTopContentYPos,
                                    kDefaultHorizontalColour, kfDefaultHorizontalLineWidth);
    CFont::SetCentreSize(FEDraw::GetScreenWidth() - 240.0f);
    FEDraw::DrawText(m_WarningPos, "TPM_EXITTOURNEYC", m_Unhighlighted);
    const CRect& r = FEDraw::ms_RenderedTextRect;
    const int y1 = static_cast<int>((r.bottom > r.top ? r.bottom : r.top) + 10.0f);
    const int y2 = y1 + 2 + static_cast<int>(CFont::GetFontHeight());
    if (pointer) {
        const CVector2D hot = FETournament::HotSpot();
        if (InsideWord(hot, "NO", float(mid), float(y2)))
            m_nChoice = 1;
        else if (InsideWord(hot, "YES", float(mid), float(y1)))
            m_nChoice = 0;
    }
    FEDraw::DrawText(mid, m_nChoice == 1 ? y2 : y1, "FESA_HILITE", m_Highlighted);
    FEDraw::DrawText(mid, y1, "YES", m_nChoice == 0 ? m_Highlighted : m_Unhighlighted);
    FEDraw::DrawText(mid, y2, "NO", m_nChoice == 1 ? m_Highlighted : m_Unhighlighted);
    FEDraw::DrawHelpTextWithBorder("FER_CONTROLS");
}

// ---- abandon from the game choice ------------------------------------------

void FEAbortTournament::OnEnter() {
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
    const auto either = [](UserInput::Type type) { return Pressed(type, 0) || Pressed(type, 1); };
    if (either(UserInput::INPUT_B)) {
        FrontEnd::PlayFrontEndSound(FETournament::kSoundBackCue);
        FETournament::SwitchTo(FrontEndScreenEnum::GAME_TYPE, this);
        return;
    }
    if (either(UserInput::INPUT_UP) && FrontEnd::IsInputReady()) {
        FrontEnd::PlayFrontEndSound(FETournament::kSoundNavUpCue);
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
    if (!either(UserInput::INPUT_A)) return;
    FrontEnd::SetActionPerformed();
    if (m_nChoice == 0) {
        FrontEnd::PlayFrontEndSound(FETournament::kSoundSelectCue);
        FrontEnd::m_bIsInSubMenu = false;
        FrontEnd::m_Tournament.Reset();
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
    if (m_nChoice != 0) return;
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

void FEExitMPGame::OnInput() {
    FrontEnd::PlayFrontEndSound(FETournament::kSoundQuitCue);
    PassRunningGame(false);
    FrontEnd::m_bIsInSubMenu = false;
    FrontEnd::ms_bExitFrontEnd = true;
    FrontEnd::ms_eMPStatus = 3;
    FETournament::BlackScreenNow();
}

void FERestartMPGame::OnEnter() {
    FrontEnd::m_Tournament.m_bResultLocked = true;
    if (FrontEnd::ms_Hooks.restartTwoPlayerGame != nullptr) FrontEnd::ms_Hooks.restartTwoPlayerGame();
    FrontEnd::m_bIsInSubMenu = false;
    FrontEnd::ms_bExitFrontEnd = true;
}

void FEResumeMPGame::OnEnter() {
    FrontEnd::m_bIsInSubMenu = false;
    FrontEnd::ms_bExitFrontEnd = true;
    FrontEnd::ms_bMiniGameInfoActive = false;
}
