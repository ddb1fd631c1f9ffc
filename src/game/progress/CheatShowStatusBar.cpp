/*
 * A draw hook with an empty body: calling it changes nothing.
 */
#include "game/progress/CheatShowStatusBar.h"

void CheatShowStatusBar::DrawIfIsActive() {}
