#pragma once
// A script function kept for a later callback: a record naming the script,
// the thread that was current when it was kept and its registry reference. It
// turns invalid by itself when that script or thread goes away.
#include "engine/script/LuaParam.h"

struct lua_State;
class LuaScript;

namespace NLuaFuncReferences {

class CLuaFuncRef;

struct CLuaFunc {
    int m_nScriptId = -1;
    int m_nThreadId = -1;
    int m_nRef = -1;
    CLuaFuncRef* m_pHolder = nullptr;
    void Release();
};

class CLuaFuncRefManager {
public:
    static constexpr int kMaxFuncs = 1510;
    // False when every record is in use; nothing is kept then.
    static bool RegisterLuaFunc(int scriptId, int threadId, int reference, CLuaFuncRef* holder);
    static void OnScriptDeleted(int scriptId);
    static void OnThreadDeleted(int scriptId, int threadId);
    static void OnReset();
    static int UsedCount();
};

void ReleaseLuaFuncReferences();

class CLuaFuncRef {
public:
    CLuaFuncRef() = default;
    ~CLuaFuncRef() { Release(); }
    // A move takes the record and its back-pointer; the source is left empty.
    CLuaFuncRef(CLuaFuncRef&& other) noexcept { Take(other); }
    CLuaFuncRef& operator=(CLuaFuncRef&& other) noexcept {
        if (this != &other) {
            Release();
            Take(other);
        }
        return *this;
    }
    CLuaFuncRef(const CLuaFuncRef&) = delete;
    CLuaFuncRef& operator=(const CLuaFuncRef&) = delete;

    bool IsValid() const { return m_pFunc != nullptr && m_pFunc->m_pHolder == this; }
    void Release();
    int GetLuaFunc() const { return IsValid() ? m_pFunc->m_nRef : -1; }
    int GetLuaScriptID() const { return IsValid() ? m_pFunc->m_nScriptId : -1; }
    int GetLuaThreadID() const { return IsValid() ? m_pFunc->m_nThreadId : -1; }
    // Where the callback runs: the registering thread's coroutine while it is
    // not suspended, else its script's callback thread; null once the script
    // or the thread is gone.
    lua_State* GetLuaState() const;

    // The whole callback: checks the script (releasing the reference when it
    // has gone), makes it current, pushes the error handler and the function;
    // null when nothing is to be called. Push the arguments, then EndCall.
    lua_State* BeginCall();
    void EndCall(lua_State* state, int arguments);

private:
    friend struct CLuaFunc;
    friend class CLuaFuncRefManager;
    void Take(CLuaFuncRef& other);

    CLuaFunc* m_pFunc = nullptr;
    LuaScript* m_pCallPrevious = nullptr;
};

}  // namespace NLuaFuncReferences

class ScriptFunction;

namespace LuaParam {
// Keeps argument i in ref (releasing what ref held); true.
bool GetFunction(lua_State* L, int i, NLuaFuncReferences::CLuaFuncRef& ref);
// The same for a keeper below the runtime (an objective's callback).
bool GetFunction(lua_State* L, int i, ScriptFunction& kept);
// Nothing for an absent argument; nil releases what ref held.
bool GetFunctionAllowNil(lua_State* L, int i, NLuaFuncReferences::CLuaFuncRef& ref);
void PushFunction(lua_State* L, int reference);
void PushFunction(lua_State* L, const NLuaFuncReferences::CLuaFuncRef& ref);
}  // namespace LuaParam
