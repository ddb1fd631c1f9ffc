#include "game/effects/EffectTextureManager.h"

#include "base/Trace.h"

void EffectTextureManager::LoadTXD(const char* file) {
    MARROWFEN_TRACE("EffectTextureManager::LoadTXD", file);
}
