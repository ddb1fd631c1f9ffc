#include "game/peds/PedStatsManager.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

CPedStatProfile* CPedStatsManager::GetPedStatsProfile(const char*) { return nullptr; }

void CPedStatsManager::Initialise() {
    MARROWFEN_TRACE("CPedStatsManager::Initialise");
}

void CPedStatsManager::ReloadPedStats() {
    MARROWFEN_TRACE("CPedStatsManager::ReloadPedStats");
}
