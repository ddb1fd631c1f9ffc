#include "game/progress/Stats.h"

#include "base/Trace.h"

void CStats::Initialise() {
    MARROWFEN_TRACE("CStats::Initialise");
}

void CStats::Shutdown() {}

void CStats::UpdateUnpausedTimers() {
    MARROWFEN_TRACE("CStats::UpdateUnpausedTimers");
}

void CStats::AddToInt(int stat, int amount) { MARROWFEN_TRACE("CStats::AddToInt", stat, amount); }
