#pragma once
// The pause menu's restart question: "NO" first; "YES" raises the front
// end's restart request, which the game loop acts on.
#include "game/frontend/FEScreenInterim.h"

class FERestart : public FrontEndScreen {
public:
    FERestart() : FrontEndScreen(FrontEndScreenEnum::RESTART) {}
    void OnEnter() override { m_Choice = 1; }
    void OnExit() override {}
    void OnInput() override;
    void OnUpdateActive() override;
    // 0 "YES", 1 "NO".
    int Choice() const { return m_Choice; }

private:
    int32_t m_Choice = 1;
};
