/*
 * Loads no textures; the call and its file name are logged.
 */
#include "effects/EffectTextureManager.h"

#include "core/CallLog.h"

void EffectTextureManager::LoadTXD(const char* file) {
    calllog::Call("EffectTextureManager::LoadTXD", file);
}
