#include "game/effects/EffectTextureManager.h"

#include "base/CallLog.h"

void EffectTextureManager::LoadTXD(const char* file) {
    calllog::Call("EffectTextureManager::LoadTXD", file);
}
