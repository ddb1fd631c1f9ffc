#include "engine/script/LuaScript.h"

#include "base/CallLog.h"

void LuaScript::CloseScriptFile() { calllog::Call("LuaScript::CloseScriptFile"); }
