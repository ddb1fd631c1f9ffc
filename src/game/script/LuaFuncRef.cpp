/*
 * Keeps Lua functions alive for later callbacks by pairing each CLuaFuncRef with a record in one
 * shared, fixed-size table. The LuaParam readers take a registry reference from an argument and
 * register it under the script and thread that are current; holder and record then point at each
 * other. Releasing either side clears both, which is how the end of a script or thread empties
 * references held elsewhere. To run a callback, BeginCall picks a Lua state and pushes the
 * function, the caller pushes the arguments, and EndCall makes the call.
 */
#include "game/script/LuaFuncRef.h"

#include <vector>

#include "base/Trace.h"
#include "engine/script/ScriptVM.h"
#include "game/core/ScriptFunction.h"
#include "game/script/ScriptManager.h"

namespace NLuaFuncReferences {

namespace {

// Allocated on first use and kept for the program's life.
std::vector<CLuaFunc>& Table() {
    // The table never grows, so the raw record pointers in the holders stay good. It is never
    // deleted because static holders, such as the event manifests, still look at their records
    // when destroyed at exit.
    static std::vector<CLuaFunc>* table = new std::vector<CLuaFunc>(CLuaFuncRefManager::kMaxFuncs);
    return *table;
}

}  // namespace

void CLuaFunc::Release() {
    if (m_pHolder == nullptr) return;
    MARROWFEN_TRACE("CLuaFuncRef::Release", m_nRef);
    // One registry serves every thread; a function kept with no current
    // thread is released through the root state as well.
    if (lua_State* root = ScriptManager::GetRoot(); root != nullptr && ScriptManager::GetScriptByID(m_nScriptId)) {
        ScriptVM::Unref(root, m_nRef);
    }
    // Script id, reference and holder must all be reset, because RegisterLuaFunc takes only a
    // record with all three clear.
    m_nScriptId = -1;
    m_nThreadId = -1;
    m_nRef = -1;
    m_pHolder->m_pFunc = nullptr;
    m_pHolder = nullptr;
}

bool CLuaFuncRefManager::RegisterLuaFunc(int scriptId, int threadId, int reference, CLuaFuncRef* holder) {
    for (CLuaFunc& f : Table()) {
        if (f.m_pHolder != nullptr || f.m_nScriptId != -1 || f.m_nRef != -1) continue;
        f.m_nScriptId = scriptId;
        f.m_nThreadId = threadId;
        f.m_nRef = reference;
        f.m_pHolder = holder;
        holder->m_pFunc = &f;
        return true;
    }
    // With no free record the reference still belongs to the caller, which has to unref it as Keep
    // does.
    return false;
}

void CLuaFuncRefManager::OnScriptDeleted(int scriptId) {
    for (CLuaFunc& f : Table()) {
        if (f.m_pHolder != nullptr && f.m_nScriptId == scriptId) f.Release();
    }
}

void CLuaFuncRefManager::OnThreadDeleted(int scriptId, int threadId) {
    for (CLuaFunc& f : Table()) {
        if (f.m_pHolder != nullptr && f.m_nScriptId == scriptId && f.m_nThreadId == threadId) f.Release();
    }
}

void CLuaFuncRefManager::OnReset() {
    for (CLuaFunc& f : Table()) f.Release();
}

int CLuaFuncRefManager::UsedCount() {
    int n = 0;
    for (const CLuaFunc& f : Table()) n += f.m_pHolder != nullptr ? 1 : 0;
    return n;
}

void ReleaseLuaFuncReferences() { CLuaFuncRefManager::OnReset(); }

void CLuaFuncRef::Release() {
    // The holder check keeps a stale pointer from freeing a record that now serves another
    // reference.
    if (m_pFunc != nullptr && m_pFunc->m_pHolder == this) {
        m_pFunc->Release();
    }
    m_pFunc = nullptr;
}

// Expects this reference to be empty already; otherwise its old record would stay in use with no
// way back to it.
void CLuaFuncRef::Take(CLuaFuncRef& other) {
    m_pFunc = other.m_pFunc;
    other.m_pFunc = nullptr;
    if (m_pFunc != nullptr) m_pFunc->m_pHolder = this;
}

lua_State* CLuaFuncRef::GetLuaState() const {
    if (!IsValid()) return nullptr;
    LuaScript* script = ScriptManager::GetScriptByID(m_pFunc->m_nScriptId);
    if (script == nullptr) return nullptr;
    lua_State* co = m_pFunc->m_nThreadId >= 0 ? script->GetLua(m_pFunc->m_nThreadId) : nullptr;
    // Thread -1 means none was current at registration, and the script's callback state serves
    // instead. A real thread id that no longer resolves gives null, so the callback does not run.
    if (m_pFunc->m_nThreadId >= 0 && co == nullptr) return nullptr;
    // A suspended coroutine must not run the callback: a yield inside it
    // would unwind through the suspended frames.
    if (co == nullptr || ScriptVM::IsSuspended(co)) return script->GetCallbackState();
    return co;
}

lua_State* CLuaFuncRef::BeginCall() {
    if (!IsValid()) return nullptr;
    LuaScript* script = ScriptManager::GetScriptByID(m_pFunc->m_nScriptId);
    lua_State* state = script != nullptr ? GetLuaState() : nullptr;
    if (state == nullptr) {
        // A callback whose script or thread is gone can never run again, so its record is freed
        // here.
        Release();
        return nullptr;
    }
    // The script current until now is saved for EndCall to restore, so each non-null result needs
    // its EndCall.
    m_pCallPrevious = ScriptManager::GetCurrentScriptNoAssert();
    ScriptManager::SetCurrentScript(script);
    LuaParam::PushCallFunctionErrorHandler(state);
    LuaParam::PushFunction(state, m_pFunc->m_nRef);
    return state;
}

void CLuaFuncRef::EndCall(lua_State* state, int arguments) {
    LuaParam::CallFunction(state, arguments, 0);
    ScriptManager::SetCurrentScript(m_pCallPrevious);
    m_pCallPrevious = nullptr;
}

}  // namespace NLuaFuncReferences

namespace LuaParam {

using NLuaFuncReferences::CLuaFuncRef;
using NLuaFuncReferences::CLuaFuncRefManager;

namespace {
bool Keep(lua_State* L, int reference, CLuaFuncRef& ref) {
    LuaScript* script = ScriptManager::GetScriptByState(L);
    if (script == nullptr) {
        // On both failures the new reference is given back, or the function would stay in the
        // registry with nothing to release it.
        if (lua_State* root = ScriptManager::GetRoot()) ScriptVM::Unref(root, reference);
        return false;
    }
    if (!CLuaFuncRefManager::RegisterLuaFunc(script->GetID(), script->GetCurrentThreadID(), reference, &ref)) {
        ScriptVM::Unref(L, reference);
        return false;
    }
    return true;
}
}  // namespace

bool GetFunction(lua_State* L, int i, CLuaFuncRef& ref) {
    // Arguments count from 0 and stack slots from 1, so argument 2 is slot 3.
    ScriptVM::PushValue(L, i + 1);
    const int reference = ScriptVM::Ref(L);
    // ref must be empty before Keep links it to a new record. If Keep fails it stays empty
    // although the result is true, so IsValid is the test for success.
    ref.Release();
    Keep(L, reference, ref);
    return true;
}

bool GetFunction(lua_State* L, int i, ScriptFunction& kept) {
    auto* ref = new CLuaFuncRef;
    GetFunction(L, i, *ref);
    // The deleter goes along with the pointer; deleting the CLuaFuncRef releases its record
    // through the destructor.
    kept.Adopt(ref, [](CLuaFuncRef* r) { delete r; });
    return true;
}

bool GetFunctionAllowNil(lua_State* L, int i, CLuaFuncRef& ref) {
    // An absent argument returns before the release, so ref keeps its function: with two arguments
    // on the stack, i = 2 asks for slot 3 and stops here.
    if (i + 1 > ScriptVM::GetTop(L)) return false;
    ScriptVM::PushValue(L, i + 1);
    const int reference = ScriptVM::Ref(L);
    ref.Release();
    if (reference == ScriptVM::kNoRef) return false;
    return Keep(L, reference, ref);
}

void PushFunction(lua_State* L, int reference) { ScriptVM::PushRef(L, reference); }
void PushFunction(lua_State* L, const CLuaFuncRef& ref) { ScriptVM::PushRef(L, ref.GetLuaFunc()); }

}  // namespace LuaParam
