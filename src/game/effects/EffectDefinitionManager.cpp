#include "game/effects/EffectDefinitionManager.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void EffectDefinitionManager::FileLoadUniqueEffects(const char* file) {
    MARROWFEN_TRACE("EffectDefinitionManager::FileLoadUniqueEffects", file);
}
