/*
 * Translates between C++ values and a script command's stack: getters take a zero-based argument
 * number, pushers leave results for the script. Integer reads go through Number and RoundToInt, so
 * they narrow to float before rounding. The overloads with a default use it for a missing
 * argument, and GetBool's also for an unsuitable one. To call into a script, push the handler, the
 * function and its arguments, then use CallFunction.
 */
#include "engine/script/LuaParam.h"

#include <cstdint>

extern "C" {
#include <lua.h>
}

#include "engine/script/ScriptVM.h"

using ScriptVM::Type;

namespace LuaParam {

// The reads and pushes every command makes go to the Lua API directly: a
// script's frame makes thousands of them.
namespace {
// An explicit nil counts as present, so GetInt(L, i, 7) gives 0 for it and 7 only when the
// argument list ends sooner.
bool Present(lua_State* L, int i) { return i + 1 <= lua_gettop(L); }
float Number(lua_State* L, int i) { return float(lua_tonumber(L, i + 1)); }
}  // namespace

int GetParamCount(lua_State* L) { return lua_gettop(L); }

int RoundToInt(float value) {
    // Saturate instead of overflowing the conversion.
    const float rounded = value >= 0 ? value + 0.5f : value - 0.5f;
    // Written as a negation so that NaN, which fails the comparison, lands here too; value !=
    // value then picks it out and gives 0.
    if (!(rounded > -2147483648.0f)) return value != value ? 0 : INT32_MIN;
    // INT32_MAX has no exact float, so the bound is 2^31, the first float that no longer fits.
    if (rounded >= 2147483648.0f) return INT32_MAX;
    return int(rounded);
}

int GetInt(lua_State* L, int i) { return RoundToInt(Number(L, i)); }
bool GetIntIfNumber(lua_State* L, int i, int& out) {
    const lua_Number n = lua_tonumber(L, i + 1);
    // Zero is also what a value that is no number reads as.
    if (n == 0 && lua_isnumber(L, i + 1) == 0) return false;
    // Narrowed to float first, as GetInt does: 16777217 yields 16777216 from both.
    out = RoundToInt(float(n));
    return true;
}
int GetInt(lua_State* L, int i, int dflt) { return Present(L, i) ? GetInt(L, i) : dflt; }
float GetFloat(lua_State* L, int i) { return Number(L, i); }
float GetFloat(lua_State* L, int i, float dflt) { return Present(L, i) ? GetFloat(L, i) : dflt; }
// Null unless the value is a string or a number. Lua owns the text, so it lasts only while the
// value stays reachable.
const char* GetString(lua_State* L, int i) { return ScriptVM::ToString(L, i + 1); }
const char* GetString(lua_State* L, int i, const char* dflt) { return Present(L, i) ? GetString(L, i) : dflt; }

// A number, or a string that reads as one, counts by its rounded value.
bool GetBool(lua_State* L, int i) {
    // Number 0 is false here though Lua counts it true; 0.4 rounds to 0 and is false, "0.5" rounds
    // to 1 and is true.
    const Type type = ScriptVM::TypeAt(L, i + 1);
    if (type == Type::Number || (type == Type::String && ScriptVM::IsNumber(L, i + 1))) return GetInt(L, i) != 0;
    return ScriptVM::ToBoolean(L, i + 1);
}

// Nil, tables and text such as "yes" give dflt here, where the overload above falls back on Lua's
// own truth test.
bool GetBool(lua_State* L, int i, bool dflt) {
    const Type type = ScriptVM::TypeAt(L, i + 1);
    if (type == Type::Boolean) return ScriptVM::ToBoolean(L, i + 1);
    if (type == Type::Number || (type == Type::String && ScriptVM::IsNumber(L, i + 1))) return GetInt(L, i) != 0;
    return dflt;
}

CVector GetVector(lua_State* L, int i) { return CVector(GetFloat(L, i), GetFloat(L, i + 1), GetFloat(L, i + 2)); }
CVector GetVector(lua_State* L, int i, const CVector& dflt) {
    return CVector(GetFloat(L, i, dflt.x), GetFloat(L, i + 1, dflt.y), GetFloat(L, i + 2, dflt.z));
}

void* GetUserData(lua_State* L, int i) { return ScriptVM::ToUserData(L, i + 1); }
unsigned GetHashID(lua_State* L, int i) {
    return unsigned(reinterpret_cast<uintptr_t>(ScriptVM::ToUserData(L, i + 1)));
}

bool IsNil(lua_State* L, int i) { return ScriptVM::TypeAt(L, i + 1) == Type::Nil; }
bool IsInt(lua_State* L, int i) { return lua_isnumber(L, i + 1) != 0; }
bool IsFloat(lua_State* L, int i) { return lua_isnumber(L, i + 1) != 0; }
bool IsString(lua_State* L, int i) { return ScriptVM::TypeAt(L, i + 1) == Type::String; }
bool IsBool(lua_State* L, int i) { return ScriptVM::TypeAt(L, i + 1) == Type::Boolean; }
bool IsFunction(lua_State* L, int i) { return ScriptVM::TypeAt(L, i + 1) == Type::Function; }
bool IsHashID(lua_State* L, int i) { return ScriptVM::TypeAt(L, i + 1) == Type::LightUserData; }

void PushInt(lua_State* L, int value) { lua_pushnumber(L, double(float(value))); }
void PushFloat(lua_State* L, float value) { lua_pushnumber(L, double(value)); }
void PushBool(lua_State* L, bool value) { lua_pushboolean(L, value ? 1 : 0); }
void PushString(lua_State* L, const char* value) { ScriptVM::PushString(L, value); }
void PushNil(lua_State* L) { ScriptVM::PushNil(L); }
void PushUserData(lua_State* L, void* value) { ScriptVM::PushLightUserData(L, value); }
void PushHashID(lua_State* L, unsigned hash) {
    ScriptVM::PushLightUserData(L, reinterpret_cast<void*>(uintptr_t(hash)));
}
void PushVector(lua_State* L, const CVector& v) {
    PushFloat(L, v.x);
    PushFloat(L, v.y);
    PushFloat(L, v.z);
}
void CreateTable(lua_State* L) { ScriptVM::NewTable(L); }
// Pops the value on top and stores it without metamethods.
void SetTableArrayValue(lua_State* L, int tableIndex, int n) { ScriptVM::RawSetI(L, tableIndex, n); }

void PushCallFunctionErrorHandler(lua_State* L) { ScriptVM::GetGlobal(L, "__onerror"); }

void CallFunction(lua_State* L, int arguments, int results) {
    // Kept as an absolute slot because the call changes the top: with top 5 and one argument, the
    // function is in 4 and the handler in 3.
    const int handler = ScriptVM::GetTop(L) - arguments - 1;
    // A failure leaves its message, which goes with the handler, so failing
    // callbacks cannot grow the stack; results stay.
    if (ScriptVM::PCall(L, arguments, results, handler) != 0) ScriptVM::Pop(L, 1);
    ScriptVM::Remove(L, handler);
}

}  // namespace LuaParam
