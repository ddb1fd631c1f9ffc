#pragma once
// The pause menu's restart question: "NO" first; "YES" raises the front
// end's restart request, which the game loop acts on.
#include "game/frontend/FEConfirmScreen.h"

class FERestart : public FEConfirmScreen {
public:
    FERestart() : FEConfirmScreen(FrontEndScreenEnum::RESTART) {}
    void OnEnter() override { m_nChoice = 1; }
    void OnInput() override;
    void OnUpdateActive() override { DrawConfirm("FEM_RESTART_HEADER", "MEM_RSTRT", false, nullptr); }
};
