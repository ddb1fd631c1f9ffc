#include "game/world/SurfaceHardnessManager.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void SurfaceHardnessManager::LoadFromFile(const char* file) {
    MARROWFEN_TRACE("SurfaceHardnessManager::LoadFromFile", file);
}
