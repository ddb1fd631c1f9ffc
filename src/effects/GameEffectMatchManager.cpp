/*
 * Reads no step effects; the call and its file name are logged.
 */
#include "effects/GameEffectMatchManager.h"

#include "core/CallLog.h"

void GameEffectMatchManager::LoadCollisionMaterialStepEffectFile(const char* file) {
    calllog::Call("GameEffectMatchManager::LoadCollisionMaterialStepEffectFile", file);
}
