#include "game/effects/DefinitionManager.h"

#include "base/CallLog.h"

void DefinitionManager::LoadDefinitionCountFile(const char* file) {
    calllog::Call("DefinitionManager::LoadDefinitionCountFile", file);
}
