/*
 * The draw call returns at once without testing whether anything is active.
 */
#include "game/script/CheatShowStatusBar.h"

void CheatShowStatusBar::DrawIfIsActive() {}
