#pragma once
// interim(game/script): a reference to a script function and the calls that
// push and call one. The script runtime does not exist yet: a reference is a
// function id and the id of the script that owns it, the runtime's state is
// null, and each push and call names itself with its argument.

struct lua_State;

namespace NLuaFuncReferences {

class CLuaFuncRef {
public:
    // -1 when nothing is referenced.
    int GetLuaFunc() const { return m_nFunc; }
    int GetLuaScriptID() const { return m_nScriptId; }
    lua_State* GetLuaState() const { return nullptr; }
    void Set(int func, int scriptId) {
        m_nFunc = func;
        m_nScriptId = scriptId;
    }
    void Release();

private:
    int m_nFunc = -1;
    int m_nScriptId = -1;
};

}  // namespace NLuaFuncReferences

namespace LuaParam {
void PushCallFunctionErrorHandler(lua_State* state);
void PushFunction(lua_State* state, const NLuaFuncReferences::CLuaFuncRef& ref);
void PushBool(lua_State* state, bool value);
void CallFunction(lua_State* state, int arguments, int results);
}  // namespace LuaParam
