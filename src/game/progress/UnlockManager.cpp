#include "game/progress/UnlockManager.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void UnlockManager::Initialise() {
    MARROWFEN_TRACE("UnlockManager::Initialise");
}

void UnlockManager::ReInitialise() {}
