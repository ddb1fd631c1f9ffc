#pragma once
// The pause menu's restart question: "NO" first; "YES" raises the front
// end's restart request, which the game loop acts on. The question to quit
// to the title menu is the same screen with its own texts.
#include "game/frontend/FEConfirmScreen.h"

class FERestart : public FEConfirmScreen {
public:
    FERestart() : FERestart(FrontEndScreenEnum::RESTART, "FEM_RESTART_HEADER", "MEM_RSTRT") {}
    void OnEnter() override { m_nChoice = 1; }
    void OnInput() override;
    void OnUpdateActive() override { DrawConfirm(m_header, m_warning, false, nullptr, m_bWarningStyled); }

protected:
    // The quit question draws its warning in the warning style; the
    // restart's is drawn as an unchosen answer.
    FERestart(FrontEndScreenEnum::Enum id, const char* header, const char* warning, bool warningStyled = false)
        : FEConfirmScreen(id), m_header(header), m_warning(warning), m_bWarningStyled(warningStyled) {}

private:
    const char* m_header;
    const char* m_warning;
    bool m_bWarningStyled;
};
