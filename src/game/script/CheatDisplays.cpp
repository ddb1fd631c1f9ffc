#include "game/script/CheatDisplays.h"

#include "base/CallLog.h"

void CheatShowInputHistory::DrawIfIsActive() {
    calllog::Call("CheatShowInputHistory::DrawIfIsActive");
}
