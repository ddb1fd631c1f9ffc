/*
 * Links the game to its scripts in both directions: game events are passed on to the script event
 * triggers and manifests, and requests to load, find, stop or run scripts go to ScriptManager. The
 * methods that call a script function push its arguments on the Lua stack themselves, while the
 * rest mainly forward. Results come back as plain values, so callers learn whether a script was
 * found or loaded without handling it. TheScriptEvents hands out the one shared instance.
 */
#include "game/script/ScriptEventsImpl.h"

#include "base/Trace.h"
#include "game/script/EventHandling.h"
#include "game/script/LuaFuncRef.h"
#include "game/script/LuaScript.h"
#include "game/script/PersistentEntities.h"
#include "game/script/ScriptManager.h"

// BeginCall gives the state to push on, and a null state means there is nothing to call. The count
// given to EndCall must equal the number of values pushed, here one.
void CScriptEventsImpl::CallFunction(NLuaFuncReferences::CLuaFuncRef& function, bool flag) {
    lua_State* state = function.BeginCall();
    if (state == nullptr) return;
    LuaParam::PushBool(state, flag);
    function.EndCall(state, 1);
}

bool CScriptEventsImpl::FunctionValid(const NLuaFuncReferences::CLuaFuncRef& function) const {
    return function.IsValid();
}

// With asItsScript the call is bracketed by the reference's own BeginCall and EndCall. Otherwise
// the stack is built by hand on the reference's state, and no BeginCall or EndCall takes place.
void CScriptEventsImpl::CallFunctionWithInts(NLuaFuncReferences::CLuaFuncRef& function, const int* args, int count,
                                             bool asItsScript) {
    if (asItsScript) {
        lua_State* state = function.BeginCall();
        if (state == nullptr) return;
        for (int i = 0; i < count; ++i) LuaParam::PushInt(state, args[i]);
        function.EndCall(state, count);
        return;
    }
    lua_State* state = function.GetLuaState();
    if (state == nullptr) return;
    // The order matters, as Lua expects a function directly beneath its arguments: for two
    // arguments the stack holds the error handler, the function, args[0] and args[1]. The call
    // asks for no results.
    LuaParam::PushCallFunctionErrorHandler(state);
    LuaParam::PushFunction(state, function);
    for (int i = 0; i < count; ++i) LuaParam::PushInt(state, args[i]);
    LuaParam::CallFunction(state, count, 0);
}

// Unlike the version for ints, this offers no choice and goes through BeginCall and EndCall.
void CScriptEventsImpl::CallFunctionWithNumbers(NLuaFuncReferences::CLuaFuncRef& function, const float* args,
                                                int count) {
    lua_State* state = function.BeginCall();
    if (state == nullptr) return;
    for (int i = 0; i < count; ++i) LuaParam::PushFloat(state, args[i]);
    function.EndCall(state, count);
}

int CScriptEventsImpl::CurrentScriptId() const { return ScriptManager::GetCurrentScriptId(); }

void CScriptEventsImpl::RecordStaticActionTree(const char* name, ActionNode* top) {
    ScriptManager::RecordStaticActionNode(name, top, false);
}

// The result is the trigger's own answer for use, breaking and doors. Deletion goes to the
// manifest instead of a trigger and has no answer to give, so it reports false, as does a value
// outside the cases.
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

void CScriptEventsImpl::BlipRemoved(int blip) { ScriptManager::PurgeBlip(blip); }

void CScriptEventsImpl::ModelKeptByCurrentScript(int model) {
    // Between scripts there is no current one, and the model is then recorded nowhere.
    if (LuaScript* script = ScriptManager::GetCurrentScript()) script->AddModel(model);
}

bool CScriptEventsImpl::PedHit(CPed* victim, CPed* attacker) {
    return EventHandling::EventTriggers::TriggerOnPedHit(victim, attacker);
}

void CScriptEventsImpl::ObjectCreated(CObject* object) { EventHandling::EventTriggers::TriggerOnObjectCreated(object); }

void CScriptEventsImpl::ForgetPed(CPed* ped) { ScriptManager::RemovePed(ped); }
void CScriptEventsImpl::WalkableMeshLoaded(int modelIndex) {
    EventHandling::EventTriggers::TriggerOnWalkableMeshLoaded(static_cast<uint32_t>(modelIndex));
}

bool CScriptEventsImpl::ShouldCreatePersistent(int id, unsigned int key) const {
    return g_PersistentEntities.ShouldBeCreated(id, key);
}

Trigger* CScriptEventsImpl::NthEventTrigger(int n, int pool) {
    return EventHandling::CTriggerEventHandlingManifest::GetNthTrigger(n, pool);
}
bool CScriptEventsImpl::NthTriggerHasPedEvent(int n, int pool) {
    return EventHandling::CTriggerEventHandlingManifest::NthTriggerHasPedEvent(n, pool);
}
bool CScriptEventsImpl::NthTriggerHasProjectileEvent(int n, int pool) {
    return EventHandling::CTriggerEventHandlingManifest::NthTriggerHasProjectileEvent(n, pool);
}

// No result is passed back here, unlike OnPropEvent, and a value outside the three cases does
// nothing.
void CScriptEventsImpl::OnTriggerPedEvent(Trigger* trigger, TriggerEvent event, CPed* ped) {
    using EventHandling::EventTriggers;
    switch (event) {
    case TriggerEvent::PedEntered: EventTriggers::TriggerOnTriggerEnteredByPed(trigger, ped); break;
    case TriggerEvent::PedInside: EventTriggers::TriggerOnTriggerContainsPed(trigger, ped); break;
    case TriggerEvent::PedExited: EventTriggers::TriggerOnTriggerExitedByPed(trigger, ped); break;
    }
}
void CScriptEventsImpl::OnTriggerEnteredByProjectile(Trigger* trigger, CProjectile* projectile) {
    EventHandling::EventTriggers::TriggerOnTriggerEnteredByProjectile(trigger, projectile);
}
void CScriptEventsImpl::TriggerDeleted(Trigger* trigger) {
    EventHandling::CTriggerEventHandlingManifest::OnTriggerDeleted(trigger);
}

// True as soon as ScriptManager finds a script of that name; whether it is executing at the moment
// is not asked.
bool CScriptEventsImpl::ScriptRunning(const char* name) const { return ScriptManager::GetScriptByName(name) != nullptr; }
void CScriptEventsImpl::StopAreaScripts() { ScriptManager::StopAreaScripts(); }
bool CScriptEventsImpl::AreaScriptLoaded() const { return ScriptManager::HasAreaScriptLoaded(); }
bool CScriptEventsImpl::LoadAreaScript(const char* name) { return ScriptManager::LoadAreaScript(name, true) != nullptr; }
void CScriptEventsImpl::ClearStreamedScripts() { ScriptManager::ClearStreamedScripts(); }
void CScriptEventsImpl::CollectGarbage() { ScriptManager::GarbageCollect(); }
// The loaded script itself stays with ScriptManager; the caller learns only whether there is one.
bool CScriptEventsImpl::LoadScript(const char* name) { return ScriptManager::LoadScript(name, true) != nullptr; }
void CScriptEventsImpl::CallScriptFunction(const char* script, const char* function) {
    LuaScript* loaded = ScriptManager::GetScriptByName(script);
    // An unknown script, or a null or empty function name, is ignored without a report. The null
    // test must come before the first character is read.
    if (loaded == nullptr || function == nullptr || function[0] == '\0') return;
    loaded->ExecuteFunctionCall(function, 0, false);
    // The script is updated right after the call is issued, within the same request, rather than
    // being left for a later update.
    ScriptManager::UpdateScript(loaded);
}

CScriptEventsImpl& TheScriptEvents() {
    // Built on the first call and kept until the program ends, so the references handed out stay
    // valid and name the same object.
    static CScriptEventsImpl events;
    return events;
}
