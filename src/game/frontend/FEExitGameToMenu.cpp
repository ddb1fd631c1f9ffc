/*
 * Calls the quit hook when FERestart's input newly raises the restart request with choice 0.
 */
#include "game/frontend/FEExitGameToMenu.h"

#include "game/frontend/FrontEnd.h"

void FEExitGameToMenu::OnInput() {
    const bool before = FrontEnd::m_bRestartRequested;
    FERestart::OnInput();
    if (!before && FrontEnd::m_bRestartRequested && Choice() == 0 && ms_pfnQuitToTitle != nullptr) ms_pfnQuitToTitle();
}
