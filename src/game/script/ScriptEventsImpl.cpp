#include "game/script/ScriptEventsImpl.h"

#include "game/script/EventHandling.h"
#include "game/script/LuaFuncRef.h"
#include "game/script/PersistentEntities.h"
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

void CScriptEventsImpl::ObjectBroken(CObject* object) { EventHandling::EventTriggers::TriggerOnObjectBroken(object); }

void CScriptEventsImpl::PropCreated(CPropAnim* prop) { EventHandling::EventTriggers::TriggerOnPropCreated(prop); }

bool CScriptEventsImpl::ShouldCreatePersistent(int id, unsigned int key) const {
    return PersistentEntities::ShouldBeCreated(id, key);
}

CScriptEventsImpl& TheScriptEvents() {
    static CScriptEventsImpl events;
    return events;
}
