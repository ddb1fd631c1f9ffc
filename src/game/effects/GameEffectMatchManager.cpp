#include "game/effects/GameEffectMatchManager.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void GameEffectMatchManager::LoadCollisionMaterialStepEffectFile(const char* file) {
    MARROWFEN_TRACE("GameEffectMatchManager::LoadCollisionMaterialStepEffectFile", file);
}
