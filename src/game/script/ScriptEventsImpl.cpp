#include "game/script/ScriptEventsImpl.h"

#include "game/script/LuaFuncRef.h"
#include "game/script/ScriptManager.h"

void CScriptEventsImpl::CallFunction(NLuaFuncReferences::CLuaFuncRef& function, bool flag) {
    if (function.GetLuaFunc() == -1) return;
    if (ScriptManager::GetScriptByID(function.GetLuaScriptID()) == nullptr) {
        function.Release();
        return;
    }
    lua_State* state = function.GetLuaState();
    LuaParam::PushCallFunctionErrorHandler(state);
    LuaParam::PushFunction(state, function);
    LuaParam::PushBool(state, flag);
    LuaParam::CallFunction(state, 1, 0);
}

int CScriptEventsImpl::CurrentScriptId() const { return ScriptManager::GetCurrentScriptId(); }

void CScriptEventsImpl::RecordStaticActionTree(const char* name, ActionNode* top) {
    ScriptManager::RecordStaticActionNode(name, top, false);
}

CScriptEventsImpl& TheScriptEvents() {
    static CScriptEventsImpl events;
    return events;
}
