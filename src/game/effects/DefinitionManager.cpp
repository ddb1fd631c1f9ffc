#include "game/effects/DefinitionManager.h"

#include "base/Trace.h"

void DefinitionManager::LoadDefinitionCountFile(const char* file) {
    MARROWFEN_TRACE("DefinitionManager::LoadDefinitionCountFile", file);
}
