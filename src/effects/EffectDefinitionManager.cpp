/*
 * Reads no effects; the call and its file name are logged.
 */
#include "effects/EffectDefinitionManager.h"

#include "core/CallLog.h"

void EffectDefinitionManager::FileLoadUniqueEffects(const char* file) {
    calllog::Call("EffectDefinitionManager::FileLoadUniqueEffects", file);
}
