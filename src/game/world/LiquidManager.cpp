#include "game/world/LiquidManager.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void LiquidManager::LoadLiquidFile(const char* file) {
    MARROWFEN_TRACE("LiquidManager::LoadLiquidFile", file);
}
