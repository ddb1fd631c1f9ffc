/*
 * Draws nothing; the status-bar display only logs that it was called.
 */
#include "script/CheatShowStatusBar.h"

#include "core/CallLog.h"

void CheatShowStatusBar::DrawIfIsActive() {
    calllog::Call("CheatShowStatusBar::DrawIfIsActive");
}
