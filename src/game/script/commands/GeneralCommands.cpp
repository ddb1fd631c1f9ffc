#include "game/script/commands/GeneralCommands.h"

#include <cmath>
#include <cstdio>

#include "base/Timer.h"
#include "engine/script/LuaParam.h"
#include "engine/input/Pads.h"
#include "engine/script/ScriptVM.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "game/script/commands/CommandNames.h"

namespace {

// UserInput types of the script's own button numbers 24 to 36.
constexpr int kScriptButtonTypes[13] = {4, 5, 7, 9, 6, 8, 10, 11, 12, 13, 14, 6, 8};
constexpr int kFirstScriptButton = 24;

// A number no input type has reads as none rather than as an enumerator the
// pad does not know.
UserInput::Type InputTypeOf(int type) {
    return type >= UserInput::INPUT_NONE && type < UserInput::INPUT_COUNT ? static_cast<UserInput::Type>(type)
                                                                          : UserInput::INPUT_NONE;
}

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
    if (LuaParam::IsNil(L, 0)) return 0;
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
    if (const char* name = GetArchiveEntryName(L, 0, "LaunchScript")) ScriptManager::LoadScript(name, true);
    return 0;
}

int cmdImportScript(lua_State* L) {
    const char* name = LuaParam::GetString(L, 0);
    if (LuaScript::ExecuteFile(L, name != nullptr ? name : "") != 0) ScriptVM::RaiseTop(L);
    return 1;
}

int WiiRemapButtonDef(int button) {
    const int index = button - kFirstScriptButton;
    return index >= 0 && index < 13 ? kScriptButtonTypes[index] : button;
}

int cmdGetTimer(lua_State* L) {
    LuaParam::PushInt(L, static_cast<int>(CTimer::m_snTimeInMilliseconds));
    return 1;
}

int cmdIsButtonPressed(lua_State* L) {
    const int type = WiiRemapButtonDef(LuaParam::GetInt(L, 0));
    LuaParam::PushBool(L, Platform_GetUserInputState(InputTypeOf(type), LuaParam::GetInt(L, 1)) != 0.0f);
    return 1;
}

int cmdDistanceBetweenCoords2d(lua_State* L) {
    const float dx = LuaParam::GetFloat(L, 0) - LuaParam::GetFloat(L, 2);
    const float dy = LuaParam::GetFloat(L, 1) - LuaParam::GetFloat(L, 3);
    LuaParam::PushFloat(L, std::sqrt(dx * dx + dy * dy));
    return 1;
}

int cmdDistanceBetweenCoords3d(lua_State* L) {
    const float dx = LuaParam::GetFloat(L, 0) - LuaParam::GetFloat(L, 3);
    const float dy = LuaParam::GetFloat(L, 1) - LuaParam::GetFloat(L, 4);
    const float dz = LuaParam::GetFloat(L, 2) - LuaParam::GetFloat(L, 5);
    LuaParam::PushFloat(L, std::sqrt(dx * dx + dy * dy + dz * dz));
    return 1;
}
