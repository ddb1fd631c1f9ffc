#include "game/flow/InputIgnoredDisplay.h"

void InputIgnoredDisplay::DrawInputIgnoredDisplay() {}
