#include "game/effects/EffectManager.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void EffectManager::Update() {
    MARROWFEN_TRACE("EffectManager::Update");
}

void EffectManager::Render(bool overlay) {}

void EffectManager::KillAllEffects() {}

void EffectManager::CreateEffectAt(uint16_t id, const CVector&) { MARROWFEN_TRACE("EffectManager::CreateEffectAt", id); }
