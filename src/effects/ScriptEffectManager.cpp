/*
 * Update and Clear touch no effects; each just logs its own call.
 */
#include "effects/ScriptEffectManager.h"

#include "core/CallLog.h"

void ScriptEffectManager::Update() {
    calllog::Call("ScriptEffectManager::Update");
}

void ScriptEffectManager::Clear() {
    calllog::Call("ScriptEffectManager::Clear");
}
