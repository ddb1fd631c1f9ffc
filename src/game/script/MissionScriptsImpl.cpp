/*
 * Carries out the missions' script requests by name on top of ScriptManager. Most calls look the
 * script up afresh through MissionScriptNamed and act on the LuaScript found, so no script pointer
 * is kept here between calls. A name that finds no script makes the action do nothing and the
 * question answer false.
 */
#include "game/script/MissionScriptsImpl.h"

#include "base/Timer.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "game/script/commands/TextCommands.h"

namespace {
// Null and empty names are turned away before the manager is asked, so callers need only test the
// result.
LuaScript* MissionScriptNamed(const char* name) {
    return name != nullptr && *name != '\0' ? ScriptManager::GetScriptByName(name) : nullptr;
}
}  // namespace

bool MissionScriptsImpl::Load(const char* script, bool startMain) {
    if (script == nullptr || *script == '\0') return false;
    return ScriptManager::LoadScript(script, startMain) != nullptr;
}

bool MissionScriptsImpl::Loaded(const char* script) const { return MissionScriptNamed(script) != nullptr; }

void MissionScriptsImpl::AddThread(const char* script, const char* thread) {
    if (LuaScript* s = MissionScriptNamed(script)) s->AddThread(thread);
}

bool MissionScriptsImpl::ThreadAlive(const char* script, const char* thread) const {
    const LuaScript* s = MissionScriptNamed(script);
    return s != nullptr && s->IsThreadAlive(thread);
}

void MissionScriptsImpl::SetFinishWhenIdle(const char* script, bool on) {
    if (LuaScript* s = MissionScriptNamed(script)) s->SetFinishWhenIdle(on);
}

void MissionScriptsImpl::RemoveAllThreadsQueued(const char* script) {
    if (LuaScript* s = MissionScriptNamed(script)) s->RemoveAllThreadsQueued();
}

void MissionScriptsImpl::Terminate(const char* script) {
    if (LuaScript* s = MissionScriptNamed(script)) s->Terminate(false);
}

void MissionScriptsImpl::StepAll() {
    // The timer moves on before the scripts run, so they see this step's time and not the last
    // one's.
    CTimer::Update();
    ScriptManager::Update();
}

void MissionScriptsImpl::StepOne(const char* script) {
    if (LuaScript* s = MissionScriptNamed(script)) ScriptManager::UpdateScript(s);
}

bool MissionScriptsImpl::IsCurrent(const char* script) const {
    LuaScript* s = MissionScriptNamed(script);
    // Without the null test a missing script would count as current whenever no script is.
    return s != nullptr && ScriptManager::GetCurrentScriptNoAssert() == s;
}

void MissionScriptsImpl::CallMainFunction(const char* function) {
    // Script 0 serves as the main script here.
    LuaScript* main = ScriptManager::GetScript(0);
    if (main == nullptr || function == nullptr) return;
    // The function runs with the main script as the current one, and the previous one, which may
    // be null, is put back afterwards, so a script that calls this through a mission carries on as
    // itself.
    LuaScript* previous = ScriptManager::GetCurrentScriptNoAssert();
    ScriptManager::SetCurrentScript(main);
    main->ExecuteFunctionCall(function, 0, false);
    ScriptManager::SetCurrentScript(previous);
}

void MissionScriptsImpl::GarbageCollect() { ScriptManager::GarbageCollect(); }

MissionScriptsImpl& TheMissionScripts() {
    // Built on the first call and the same object on each later one.
    static MissionScriptsImpl impl;
    return impl;
}

void MissionScriptsImpl::AddTextParametersToHUD(bool small) { AddParametersToHUD(small); }
