#include "game/script/LuaFuncRef.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void NLuaFuncReferences::CLuaFuncRef::Release() {
    MARROWFEN_TRACE("CLuaFuncRef::Release", m_nFunc);
    m_nFunc = -1;
    m_nScriptId = -1;
}

void LuaParam::PushCallFunctionErrorHandler(lua_State*) { MARROWFEN_TRACE("LuaParam::PushCallFunctionErrorHandler"); }

void LuaParam::PushFunction(lua_State*, const NLuaFuncReferences::CLuaFuncRef& ref) {
    MARROWFEN_TRACE("LuaParam::PushFunction", ref.GetLuaFunc());
}

void LuaParam::PushBool(lua_State*, bool value) { MARROWFEN_TRACE("LuaParam::PushBool", value); }

void LuaParam::CallFunction(lua_State*, int arguments, int results) {
    MARROWFEN_TRACE("LuaParam::CallFunction", arguments, results);
}
