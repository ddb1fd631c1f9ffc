#include "game/effects/EffectManager.h"

#include "base/CallLog.h"

void EffectManager::Update() {
    calllog::Call("EffectManager::Update");
}

void EffectManager::Render(bool overlay) {
    calllog::Call("EffectManager::Render", overlay);
}

void EffectManager::KillAllEffects() {
    calllog::Call("EffectManager::KillAllEffects");
}
