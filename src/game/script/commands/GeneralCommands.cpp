#include "game/script/commands/GeneralCommands.h"

#include <cstdio>

#include "base/Timer.h"
#include "engine/script/LuaParam.h"
#include "engine/script/ScriptVM.h"
#include "game/script/commands/EventHandlingCommands.h"
#include "game/script/commands/SpecialEntityCommands.h"

namespace {

// The thread being resumed, when L is its coroutine: only it may yield (a
// callback that yielded would unwind through someone else's frames).
LUA_THREAD* ResumedThread(lua_State* L) {
    LuaScript* script = ScriptManager::GetCurrentScriptNoAssert();
    LUA_THREAD* thread = script != nullptr ? script->GetCurrentThread() : nullptr;
    return thread != nullptr && thread->m_pLua == L ? thread : nullptr;
}

}  // namespace

int cmdWait(lua_State* L) {
    LUA_THREAD* thread = ResumedThread(L);
    if (thread == nullptr) ScriptVM::Error(L, "Wait outside a script thread");
    if (thread->m_nWakeTime != LUA_THREAD::kEndWake) {
        thread->m_nWakeTime = CTimer::m_snTimeInMilliseconds + uint32_t(LuaParam::GetInt(L, 0));
    }
    return ScriptVM::Yield(L, 0);
}

int cmdThreadYield(lua_State* L) {
    if (ResumedThread(L) == nullptr) ScriptVM::Error(L, "ThreadYield outside a script thread");
    return ScriptVM::Yield(L, 0);
}

int cmdCreateThread(lua_State* L) {
    LuaScript* script = ScriptManager::GetCurrentScriptNoAssert();
    lua_State* root = ScriptManager::GetRoot();
    if (script == nullptr || root == nullptr || LuaParam::GetParamCount(L) < 1) {
        LuaParam::PushInt(L, -1);
        return 1;
    }
    char name[LUA_THREAD::kNameLength] = {};
    if (LuaParam::IsString(L, 0)) std::snprintf(name, sizeof(name), "%s", LuaParam::GetString(L, 0));
    ScriptVM::PushValue(L, 1);
    ScriptVM::XMove(L, root, 1);
    LUA_THREAD* thread = script->AddThread(-1, name[0] != '\0' ? name : nullptr);
    ScriptVM::Pop(root, 1);
    if (thread != nullptr) thread->m_bStoppable = true;
    LuaParam::PushInt(L, thread != nullptr ? thread->m_nThreadId : -1);
    return 1;
}

int cmdTerminateThread(lua_State* L) {
    if (LuaScript* script = ScriptManager::GetCurrentScriptNoAssert()) {
        script->TerminateThreadWithID(LuaParam::GetInt(L, 0));
    }
    return 0;
}

int cmdTerminateCurrentScript(lua_State*) {
    if (LuaScript* script = ScriptManager::GetCurrentScriptNoAssert()) script->Terminate(false);
    return 0;
}

int cmdLaunchScript(lua_State* L) {
    ScriptManager::LoadScript(LuaParam::GetString(L, 0), true);
    return 0;
}

int cmdImportScript(lua_State* L) {
    const char* name = LuaParam::GetString(L, 0);
    if (LuaScript::ExecuteFile(L, name != nullptr ? name : "") != 0) ScriptVM::RaiseTop(L);
    return 1;
}

const SCRIPT_COMMAND gSystemCommandList[] = {
    {"Wait", cmdWait},
    {"ThreadYield", cmdThreadYield},
    {"CreateThread", cmdCreateThread},
    {"TerminateThread", cmdTerminateThread},
    {"TerminateCurrentScript", cmdTerminateCurrentScript},
    {"LaunchScript", cmdLaunchScript},
    {"ImportScript", cmdImportScript},
    {nullptr, nullptr},
};

void RegisterScriptCommandTables() {
    ScriptManager::RegisterFunctionList(gEventHandlingCommandList);
    ScriptManager::RegisterFunctionList(gSystemCommandList);
    ScriptManager::RegisterFunctionList(gSpecialEntityCommandList);
}
