#include "game/visuals/DecalManager.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void DecalManager::StartUp() {
    MARROWFEN_TRACE("DecalManager::StartUp");
}

void DecalManager::RemoveAllDecals() {}
