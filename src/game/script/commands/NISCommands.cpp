#include "game/script/commands/NISCommands.h"

#include "base/CallLog.h"

void ResetNISRunning() {
    calllog::Call("ResetNISRunning");
}
