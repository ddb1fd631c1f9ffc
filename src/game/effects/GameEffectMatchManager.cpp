#include "game/effects/GameEffectMatchManager.h"

#include "base/CallLog.h"

void GameEffectMatchManager::LoadCollisionMaterialStepEffectFile(const char* file) {
    calllog::Call("GameEffectMatchManager::LoadCollisionMaterialStepEffectFile", file);
}
