/*
 * A draw hook with an empty body: calling it changes nothing.
 */
#include "game/progress/CheatDisplays.h"

void CheatShowInputHistory::DrawIfIsActive() {}
