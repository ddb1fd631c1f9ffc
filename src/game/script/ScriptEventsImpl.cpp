#include "game/script/ScriptEventsImpl.h"

#include "game/script/EventHandling.h"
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

bool CScriptEventsImpl::OnPropEvent(CPropAnim* prop, PropEvent event) {
    using EventHandling::EventTriggers;
    switch (event) {
    case PropEvent::Used: return EventTriggers::TriggerOnPropUsed(prop);
    case PropEvent::Broken: return EventTriggers::TriggerOnPropBroken(prop);
    case PropEvent::DoorOpened: return EventTriggers::TriggerOnPropDoorOpened(prop);
    case PropEvent::DoorClosed: return EventTriggers::TriggerOnPropDoorClosed(prop);
    case PropEvent::Deleted: EventHandling::CPropEventHandlingManifest::OnPropDeleted(prop); return false;
    }
    return false;
}

CScriptEventsImpl& TheScriptEvents() {
    static CScriptEventsImpl events;
    return events;
}
