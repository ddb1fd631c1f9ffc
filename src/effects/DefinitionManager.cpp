/*
 * Loads no definitions: the request and its file name go to calllog::Call.
 */
#include "effects/DefinitionManager.h"

#include "core/CallLog.h"

void DefinitionManager::LoadDefinitionCountFile(const char* file) {
    calllog::Call("DefinitionManager::LoadDefinitionCountFile", file);
}
