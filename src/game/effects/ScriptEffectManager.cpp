#include "game/effects/ScriptEffectManager.h"

#include "base/Trace.h"

void ScriptEffectManager::Update() {
    MARROWFEN_TRACE("ScriptEffectManager::Update");
}

void ScriptEffectManager::Clear() {}

void ScriptEffectManager::CreateAreaEffects(int area) { MARROWFEN_TRACE("ScriptEffectManager::CreateAreaEffects", area); }
