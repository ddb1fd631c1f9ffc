/*
 * Logs script-manager start-up and updates; no script is run.
 */
#include "script/ScriptManager.h"

#include "core/CallLog.h"

void ScriptManager::Init() { calllog::Call("ScriptManager::Init"); }

void ScriptManager::Update() { calllog::Call("ScriptManager::Update"); }
