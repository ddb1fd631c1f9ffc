/*
 * Defines closing the script file as a call without effect.
 */
#include "engine/script/LuaScript.h"

void LuaScript::CloseScriptFile() {}
