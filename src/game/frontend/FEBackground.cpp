/*
 * Runs the installed clear function on each active update, if there is one.
 */
#include "game/frontend/FEBackground.h"

void FEBackground::OnUpdateActive() {
    if (ms_pfnClearFrame != nullptr) ms_pfnClearFrame();
}
