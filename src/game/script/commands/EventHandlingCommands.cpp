/*
 * Connects Lua functions to game events and sets how many objects a script may have monitored. A
 * register command finds its target first and gives up quietly if a trigger, prop or ped is
 * missing. If the handler argument is not a function, the old handler is removed; otherwise the
 * target is registered with its manifest and the function is stored in the slot the manifest hands
 * back. Global events skip the registering step, having no object. The table at the end pairs the
 * script-side names with these functions.
 */
#include "game/script/commands/EventHandlingCommands.h"

#include "engine/script/LuaParam.h"
#include "game/script/EventHandling.h"
#include "game/script/ScriptEntities.h"
#include "game/world/Trigger.h"
#include "game/world/TriggerManager.h"

using namespace EventHandling;

namespace {

// Binds argument i as the handler of slot, when there is one.
void Bind(lua_State* L, int i, CLuaFuncRef* slot) {
    if (slot != nullptr) LuaParam::GetFunctionAllowNil(L, i, *slot);
}

// Gives -1 when no script is current, so the manifests still receive an id in that case.
int CurrentScriptId() {
    const LuaScript* script = ScriptManager::GetCurrentScriptNoAssert();
    return script != nullptr ? script->GetID() : -1;
}

int cmdRegisterEventHandler(lua_State* L) {
    CEventHandlingManifest& m = CEventHandlingManifest::m_sEventHandlingManifest;
    const int event = LuaParam::GetInt(L, 0);
    if (!LuaParam::IsFunction(L, 1)) {
        m.DeregisterHandler(event, 0);
        return 0;
    }
    // Two arguments, or a third of 0, choose pool 0; any other third value chooses pool 1. The
    // count is tested first so that a missing third argument is not read.
    const int pool = LuaParam::GetParamCount(L) == 2 || LuaParam::GetInt(L, 2) == 0 ? 0 : 1;
    Bind(L, 1, m.GetHandlerLuaFuncRef(event, pool));
    return 0;
}

int cmdRegisterTriggerEventHandler(lua_State* L) {
    const int count = LuaParam::GetParamCount(L);
    Trigger* trigger = g_TriggerManager.GetTrigger(LuaParam::GetInt(L, 0));
    if (trigger == nullptr || (count != 3 && count != 4)) return 0;
    const int event = LuaParam::GetInt(L, 1);
    if (!LuaParam::IsFunction(L, 2)) {
        CTriggerEventHandlingManifest::Pool(count == 3 ? 1 : 0).DeregisterHandler(trigger, event);
        return 0;
    }
    // Three arguments mean pool 1 here, while the short form of the global command means pool 0. A
    // fourth argument names the pool itself.
    CTriggerEventHandlingManifest::List& list =
        CTriggerEventHandlingManifest::Pool(count == 3 ? 1 : LuaParam::GetInt(L, 3));
    // The slot is asked for after registration succeeds; if the list refuses the trigger, nothing
    // is bound.
    if (list.RegisterObject(trigger)) Bind(L, 2, list.GetHandlerLuaFuncRef(trigger, event));
    return 0;
}


// Binds or removes the handler of one event of a keyed manifest's object.
template <typename Manifest, typename Key>
void RegisterKeyed(lua_State* L, Manifest& m, Key key, int event, int handler) {
    // Removal goes straight to the manifest, without registering the key first.
    if (!LuaParam::IsFunction(L, handler)) {
        m.DeregisterHandler(key, event);
        return;
    }
    if (m.RegisterObject(key)) Bind(L, handler, m.GetHandlerLuaFuncRef(key, event));
}

// A prop is named by the trigger it was placed with.
int cmdRegisterHashEventHandler(lua_State* L) {
    RegisterKeyed(L, CHashEventHandlingManifest::m_sHashEventHandlingManifest, uint32_t(LuaParam::GetHashID(L, 0)),
                  LuaParam::GetInt(L, 1), 2);
    return 0;
}

int cmdRegisterPropEventHandler(lua_State* L) {
    Trigger* trigger = g_TriggerManager.GetTrigger(LuaParam::GetInt(L, 0));
    if (trigger == nullptr || trigger->m_pProp == nullptr) return 0;
    RegisterKeyed(L, CPropEventHandlingManifest::m_sPropEventHandlingManifest, trigger->m_pProp,
                  LuaParam::GetInt(L, 1), 2);
    return 0;
}

int cmdRegisterPedEventHandler(lua_State* L) {
    const int id = LuaParam::GetInt(L, 0);
    // The sign is checked before the cast because -1 would turn into 4294967295 as an unsigned id.
    CPed* ped = id >= 0 ? GetScriptPed(unsigned(id)) : nullptr;
    if (ped == nullptr) return 0;
    RegisterKeyed(L, CPedEventHandlingManifest::m_sPedEventHandlingManifest, ped, LuaParam::GetInt(L, 1), 2);
    return 0;
}

// How many objects of one keyed manifest the current script may monitor;
// a count of 0 or less does nothing.
template <typename Manifest, Manifest* M>
int cmdSetNumberOfHandled(lua_State* L) {
    // The manifest is a template argument, so every instantiation is a plain function that fits
    // the command table.
    const int count = LuaParam::GetInt(L, 0);
    if (count > 0) M->SetNumberOfMonitoredObjects(count, CurrentScriptId());
    return 0;
}

int cmdSetNumberOfHandledTriggerEventObjects(lua_State* L) {
    const int count = LuaParam::GetInt(L, 0);
    const int arguments = LuaParam::GetParamCount(L);
    if (count <= 0 || (arguments != 1 && arguments != 2)) return 0;
    // One argument sizes pool 1, the same pool that a three-argument trigger registration uses.
    CTriggerEventHandlingManifest::Pool(arguments == 1 ? 1 : LuaParam::GetInt(L, 1))
        .SetNumberOfMonitoredObjects(count, CurrentScriptId());
    return 0;
}


}  // namespace

// The pair of nulls ends the list and must stay last, as the array is declared without a size in
// the header.
const SCRIPT_COMMAND gEventHandlingCommandList[] = {
    {"RegisterGlobalEventHandler", cmdRegisterEventHandler},
    {"RegisterTriggerEventHandler", cmdRegisterTriggerEventHandler},
    {"RegisterPropEventHandler", cmdRegisterPropEventHandler},
    {"RegisterHashEventHandler", cmdRegisterHashEventHandler},
    {"RegisterPedEventHandler", cmdRegisterPedEventHandler},
    {"SetNumberOfHandledHashEventObjects",
     cmdSetNumberOfHandled<CHashEventHandlingManifest, &CHashEventHandlingManifest::m_sHashEventHandlingManifest>},
    {"SetNumberOfHandledTriggerEventObjects", cmdSetNumberOfHandledTriggerEventObjects},
    {"SetNumberOfHandledPropEventObjects",
     cmdSetNumberOfHandled<CPropEventHandlingManifest, &CPropEventHandlingManifest::m_sPropEventHandlingManifest>},
    {"SetNumberOfHandledPedEventObjects",
     cmdSetNumberOfHandled<CPedEventHandlingManifest, &CPedEventHandlingManifest::m_sPedEventHandlingManifest>},
    {nullptr, nullptr},
};
