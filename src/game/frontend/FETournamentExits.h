#pragma once
// The ways out of a two-player tournament: the question whether to abandon
// it (from the game choice, or from the multiplayer pause menu during a
// game), and the pause menu's actions that quit, restart or resume the
// running game.
#include <cstdint>

#include "game/frontend/FELayout.h"
#include "game/frontend/FEText.h"
#include "game/frontend/FrontEndScreen.h"

// The two abandon questions' layout: heading, separator, warning, "YES"
// and "NO", the marker on the answer and the help line.
class FETournamentConfirm : public FrontEndScreen {
public:
    using FrontEndScreen::FrontEndScreen;
    void ReadFromArchive(Archive& archive) override;
    void OnExit() override {}
    // 0 yes, 1 no.
    int Choice() const { return m_nChoice; }

protected:
    // Draws the question; with `pointer` the active pointer chooses among
    // the answers first.
    void DrawConfirm(bool pointer, FEText* title);

    int32_t m_nChoice = 1;
    CTextStyle m_Highlighted{JustificationEnum::CENTRE, TextSizeEnum::MEDIUM, 0.0f, 0.0f, 0.0f,
                             TextColourEnum::HIGHLIGHTED};
    CTextStyle m_Unhighlighted{JustificationEnum::CENTRE, TextSizeEnum::MEDIUM, 0.0f, 0.0f, 0.0f,
                               TextColourEnum::GREYED_OUT};
    CTextStyle m_Warning;  // read, not drawn with
    CPositionInfo m_WarningPos{CPositionInfo::TOP, 0.0f, 150.0f};
};

class FEAbortTournament : public FETournamentConfirm {
public:
    FEAbortTournament() : FETournamentConfirm(FrontEndScreenEnum::FE_ABORT_TOURNAMENT) {}
    void OnEnter() override;
    void OnInput() override;
    void OnUpdateActive() override { DrawConfirm(true, &m_Title); }

private:
    FEText m_Title;
};

class FEExitTournament : public FETournamentConfirm {
public:
    FEExitTournament() : FETournamentConfirm(FrontEndScreenEnum::FE_EXIT_TOURNAMENT) {}
    void OnEnter() override;
    void OnInput() override;
    void OnUpdateActive() override { DrawConfirm(false, nullptr); }
};

class FEExitMPGame : public FrontEndScreen {
public:
    FEExitMPGame() : FrontEndScreen(FrontEndScreenEnum::FE_EXIT_MP_GAME) {}
    void ReadFromArchive(Archive& archive) override { ReadNecessaryData(archive); }
    void OnEnter() override;
    void OnExit() override {}
    void OnInput() override;
    void OnUpdateActive() override {}
};

class FERestartMPGame : public FrontEndScreen {
public:
    FERestartMPGame() : FrontEndScreen(FrontEndScreenEnum::FE_RESTART_MP_GAME) {}
    void ReadFromArchive(Archive& archive) override { ReadNecessaryData(archive); }
    void OnEnter() override;
    void OnExit() override {}
    void OnInput() override {}
    void OnUpdateActive() override {}
};

class FEResumeMPGame : public FrontEndScreen {
public:
    FEResumeMPGame() : FrontEndScreen(FrontEndScreenEnum::FE_RESUME_MP_GAME) {}
    void ReadFromArchive(Archive& archive) override { ReadNecessaryData(archive); }
    void OnEnter() override;
    void OnExit() override {}
    void OnInput() override {}
    void OnUpdateActive() override {}
};
