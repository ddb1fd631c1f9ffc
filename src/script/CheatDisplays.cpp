/*
 * Draws nothing; the input-history display only logs that it was called.
 */
#include "script/CheatDisplays.h"

#include "core/CallLog.h"

void CheatShowInputHistory::DrawIfIsActive() {
    calllog::Call("CheatShowInputHistory::DrawIfIsActive");
}
