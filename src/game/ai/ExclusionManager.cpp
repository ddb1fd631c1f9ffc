#include "game/ai/ExclusionManager.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void ExclusionManager::Init() {
    MARROWFEN_TRACE("ExclusionManager::Init");
}
