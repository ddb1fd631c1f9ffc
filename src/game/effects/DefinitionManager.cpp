#include "game/effects/DefinitionManager.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void DefinitionManager::LoadDefinitionCountFile(const char* file) {
    MARROWFEN_TRACE("DefinitionManager::LoadDefinitionCountFile", file);
}
