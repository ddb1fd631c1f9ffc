#include "game/flow/InputIgnoredDisplay.h"

#include "base/CallLog.h"

void InputIgnoredDisplay::DrawInputIgnoredDisplay() {
    calllog::Call("InputIgnoredDisplay::DrawInputIgnoredDisplay");
}
