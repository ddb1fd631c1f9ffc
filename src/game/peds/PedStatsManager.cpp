#include "game/peds/PedStatsManager.h"

#include "base/CallLog.h"

void CPedStatsManager::Initialise() {
    calllog::Call("CPedStatsManager::Initialise");
}

void CPedStatsManager::ReloadPedStats() {
    calllog::Call("CPedStatsManager::ReloadPedStats");
}
