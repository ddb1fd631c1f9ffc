#include "game/effects/ScriptEffectManager.h"

#include "base/CallLog.h"

void ScriptEffectManager::Update() {
    calllog::Call("ScriptEffectManager::Update");
}

void ScriptEffectManager::Clear() {
    calllog::Call("ScriptEffectManager::Clear");
}
