#pragma once
// A script function kept by a folder below the script runtime for a later
// call. The runtime makes the record behind it and hands it over with the
// way to free it; whether it can still run, and the call itself, go through
// the script events, so the keeper never sees the runtime.
namespace NLuaFuncReferences {
class CLuaFuncRef;
}

class ScriptFunction {
public:
    using Deleter = void (*)(NLuaFuncReferences::CLuaFuncRef*);

    ScriptFunction() = default;
    ~ScriptFunction() { Release(); }
    ScriptFunction(ScriptFunction&& other) noexcept : m_pRef(other.m_pRef), m_pDelete(other.m_pDelete) {
        other.m_pRef = nullptr;
    }
    ScriptFunction& operator=(ScriptFunction&& other) noexcept;
    ScriptFunction(const ScriptFunction&) = delete;
    ScriptFunction& operator=(const ScriptFunction&) = delete;

    // Keeps ref (null keeps nothing), freeing what was kept before.
    void Adopt(NLuaFuncReferences::CLuaFuncRef* ref, Deleter free);
    // Frees the record: the function is never called again.
    void Release();
    // Kept, and its script is still there.
    bool IsValid() const;
    // Calls the function with the integer arguments when it is valid.
    // asItsScript: its own script is the current one during the call (and
    // the previous one after); otherwise the current script is left alone.
    void Call(const int* args, int count, bool asItsScript);
    // Calls it with number arguments, its own script current for the call.
    void CallWithNumbers(const float* args, int count);
    NLuaFuncReferences::CLuaFuncRef* Get() const { return m_pRef; }

private:
    NLuaFuncReferences::CLuaFuncRef* m_pRef = nullptr;
    Deleter m_pDelete = nullptr;
};
