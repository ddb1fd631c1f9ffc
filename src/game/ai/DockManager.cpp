#include "game/ai/DockManager.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CDockManager::Initialise() {
    MARROWFEN_TRACE("CDockManager::Initialise");
}

void CDockManager::ReInitialise() {}
