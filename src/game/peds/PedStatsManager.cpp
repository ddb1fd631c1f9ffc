#include "game/peds/PedStatsManager.h"

#include "base/Trace.h"

CPedStatProfile* CPedStatsManager::GetPedStatsProfile(const char*) { return nullptr; }

void CPedStatsManager::Initialise() {
    MARROWFEN_TRACE("CPedStatsManager::Initialise");
}

void CPedStatsManager::ReloadPedStats() {
    MARROWFEN_TRACE("CPedStatsManager::ReloadPedStats");
}
