/*
 * Owns one script function record together with its deleter, and passes each call to the installed
 * script events after checking validity.
 */
#include "game/core/ScriptFunction.h"

#include "game/core/ScriptEvents.h"

ScriptFunction& ScriptFunction::operator=(ScriptFunction&& other) noexcept {
    if (this != &other) {
        Release();
        m_pRef = other.m_pRef;
        m_pDelete = other.m_pDelete;
        // Leaves a single owner; otherwise both destructors would free the record.
        other.m_pRef = nullptr;
    }
    return *this;
}

void ScriptFunction::Adopt(NLuaFuncReferences::CLuaFuncRef* ref, Deleter free) {
    Release();
    // Refusing a null deleter lets Release call m_pDelete unchecked.
    if (ref == nullptr || free == nullptr) return;
    m_pRef = ref;
    m_pDelete = free;
}

void ScriptFunction::Release() {
    NLuaFuncReferences::CLuaFuncRef* ref = m_pRef;
    // Cleared before the deleter runs, so a nested Release finds nothing to free.
    m_pRef = nullptr;
    if (ref != nullptr) m_pDelete(ref);
}

bool ScriptFunction::IsValid() const { return m_pRef != nullptr && ScriptEvents().FunctionValid(*m_pRef); }

void ScriptFunction::Call(const int* args, int count, bool asItsScript) {
    if (IsValid()) ScriptEvents().CallFunctionWithInts(*m_pRef, args, count, asItsScript);
}

void ScriptFunction::CallWithNumbers(const float* args, int count) {
    if (IsValid()) ScriptEvents().CallFunctionWithNumbers(*m_pRef, args, count);
}
