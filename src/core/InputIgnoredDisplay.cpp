/*
 * Reports each request to draw the input-ignored display to the call log.
 */
#include "core/InputIgnoredDisplay.h"

#include "core/CallLog.h"

void InputIgnoredDisplay::DrawInputIgnoredDisplay() {
    calllog::Call("InputIgnoredDisplay::DrawInputIgnoredDisplay");
}
