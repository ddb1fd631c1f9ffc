/*
 * Logs the statistics life cycle and the unpaused-timer update; no counter or timer is advanced.
 */
#include "script/Stats.h"

#include "core/CallLog.h"

void CStats::Initialise() {
    calllog::Call("CStats::Initialise");
}

void CStats::Shutdown() {
    calllog::Call("CStats::Shutdown");
}

void CStats::UpdateUnpausedTimers() {
    calllog::Call("CStats::UpdateUnpausedTimers");
}
