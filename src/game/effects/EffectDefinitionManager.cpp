#include "game/effects/EffectDefinitionManager.h"

#include "base/CallLog.h"

void EffectDefinitionManager::FileLoadUniqueEffects(const char* file) {
    calllog::Call("EffectDefinitionManager::FileLoadUniqueEffects", file);
}
