#pragma once
// The ways out of a two-player tournament: the question whether to abandon
// it (from the game choice, or from the multiplayer pause menu during a
// game), and the pause menu's actions that quit, restart or resume the
// running game.
#include <cstdint>

#include "game/frontend/FEConfirmScreen.h"
#include "game/frontend/FEText.h"
#include "game/frontend/FrontEndScreen.h"

class FEAbortTournament : public FEConfirmScreen {
public:
    FEAbortTournament() : FEConfirmScreen(FrontEndScreenEnum::FE_ABORT_TOURNAMENT) {}
    void OnEnter() override;
    void OnInput() override;
    void OnUpdateActive() override { DrawConfirm("TPM_EXITTOURNEY_HEAD", "TPM_EXITTOURNEYC", true, &m_Title); }

private:
    FEText m_Title;
};

class FEExitTournament : public FEConfirmScreen {
public:
    FEExitTournament() : FEConfirmScreen(FrontEndScreenEnum::FE_EXIT_TOURNAMENT) {}
    void OnEnter() override;
    void OnInput() override;
    void OnUpdateActive() override { DrawConfirm("TPM_EXITTOURNEY_HEAD", "TPM_EXITTOURNEYC", false, nullptr); }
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
