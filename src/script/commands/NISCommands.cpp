/*
 * Logs the request to reset the NIS running state; no flag is written.
 */
#include "script/commands/NISCommands.h"

#include "core/CallLog.h"

void ResetNISRunning() {
    calllog::Call("ResetNISRunning");
}
