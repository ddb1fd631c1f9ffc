#include "game/script/ScriptEventsImpl.h"

#include "game/script/LuaFuncRef.h"
#include "game/script/ScriptManager.h"

void CScriptEventsImpl::CallFunction(NLuaFuncReferences::CLuaFuncRef& function, bool flag) {
    lua_State* state = function.BeginCall();
    if (state == nullptr) return;
    LuaParam::PushBool(state, flag);
    function.EndCall(state, 1);
}

int CScriptEventsImpl::CurrentScriptId() const { return ScriptManager::GetCurrentScriptId(); }

void CScriptEventsImpl::RecordStaticActionTree(const char* name, ActionNode* top) {
    ScriptManager::RecordStaticActionNode(name, top, false);
}

CScriptEventsImpl& TheScriptEvents() {
    static CScriptEventsImpl events;
    return events;
}
