#include "game/script/CheatShowStatusBar.h"

#include "base/CallLog.h"

void CheatShowStatusBar::DrawIfIsActive() {
    calllog::Call("CheatShowStatusBar::DrawIfIsActive");
}
