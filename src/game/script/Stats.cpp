/*
 * Each statistics call only passes its own qualified name to the call log.
 */
#include "game/script/Stats.h"

#include "base/CallLog.h"

void CStats::Initialise() {
    calllog::Call("CStats::Initialise");
}

void CStats::Shutdown() {
    calllog::Call("CStats::Shutdown");
}

void CStats::UpdateUnpausedTimers() {
    calllog::Call("CStats::UpdateUnpausedTimers");
}
