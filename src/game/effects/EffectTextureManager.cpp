#include "game/effects/EffectTextureManager.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void EffectTextureManager::LoadTXD(const char* file) {
    MARROWFEN_TRACE("EffectTextureManager::LoadTXD", file);
}
