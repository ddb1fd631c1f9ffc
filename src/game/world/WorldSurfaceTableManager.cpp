#include "game/world/WorldSurfaceTableManager.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void WorldSurfaceTableManager::LoadFromFile() {
    MARROWFEN_TRACE("WorldSurfaceTableManager::LoadFromFile");
}
