#include "game/script/ScriptManager.h"

#include "base/CallLog.h"

void ScriptManager::Init() { calllog::Call("ScriptManager::Init"); }

void ScriptManager::Update() { calllog::Call("ScriptManager::Update"); }
