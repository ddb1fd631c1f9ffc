#include "game/progress/UnlockManager.h"

#include "base/Trace.h"

void UnlockManager::Initialise() {
    MARROWFEN_TRACE("UnlockManager::Initialise");
}

void UnlockManager::ReInitialise() {}
