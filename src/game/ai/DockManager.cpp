#include "game/ai/DockManager.h"

#include "base/Trace.h"

void CDockManager::Initialise() {
    MARROWFEN_TRACE("CDockManager::Initialise");
}

void CDockManager::ReInitialise() {}
