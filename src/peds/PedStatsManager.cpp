/*
 * Initialise and ReloadPedStats each log their name; neither reads any stats.
 */
#include "peds/PedStatsManager.h"

#include "core/CallLog.h"

void CPedStatsManager::Initialise() {
    calllog::Call("CPedStatsManager::Initialise");
}

void CPedStatsManager::ReloadPedStats() {
    calllog::Call("CPedStatsManager::ReloadPedStats");
}
