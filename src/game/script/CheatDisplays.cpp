/*
 * The draw call is empty, so calling it changes nothing on screen.
 */
#include "game/script/CheatDisplays.h"

void CheatShowInputHistory::DrawIfIsActive() {}
