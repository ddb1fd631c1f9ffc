#include "game/effects/GameEffectMatchManager.h"

#include "base/Trace.h"

void GameEffectMatchManager::LoadCollisionMaterialStepEffectFile(const char* file) {
    MARROWFEN_TRACE("GameEffectMatchManager::LoadCollisionMaterialStepEffectFile", file);
}

GameEffectMatchManager::StepEffects GameEffectMatchManager::GetStepEffects(int) { return {}; }
