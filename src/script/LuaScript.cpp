/*
 * Logs the request to close the script file; no file is touched.
 */
#include "script/LuaScript.h"

#include "core/CallLog.h"

void LuaScript::CloseScriptFile() { calllog::Call("LuaScript::CloseScriptFile"); }
