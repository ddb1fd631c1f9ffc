#pragma once
// The argument conventions of script commands and calls into scripts.
// Argument i is stack position i + 1; numbers pass through float; integers
// round half away from zero. The calls that need the game (functions kept for
// callbacks, vehicles) are declared with the game's script runtime.
#include "base/Vector.h"

struct lua_State;

namespace LuaParam {

int GetParamCount(lua_State* L);
// The rounding of every integer argument.
int RoundToInt(float value);

int GetInt(lua_State* L, int i);
int GetInt(lua_State* L, int i, int dflt);
// IsInt and GetInt in one read: false (out untouched) for no number.
bool GetIntIfNumber(lua_State* L, int i, int& out);
float GetFloat(lua_State* L, int i);
float GetFloat(lua_State* L, int i, float dflt);
const char* GetString(lua_State* L, int i);
const char* GetString(lua_State* L, int i, const char* dflt);
bool GetBool(lua_State* L, int i);
bool GetBool(lua_State* L, int i, bool dflt);
CVector GetVector(lua_State* L, int i);
CVector GetVector(lua_State* L, int i, const CVector& dflt);
void* GetUserData(lua_State* L, int i);
unsigned GetHashID(lua_State* L, int i);

bool IsNil(lua_State* L, int i);
bool IsInt(lua_State* L, int i);
bool IsFloat(lua_State* L, int i);
bool IsString(lua_State* L, int i);
bool IsBool(lua_State* L, int i);
bool IsFunction(lua_State* L, int i);
bool IsHashID(lua_State* L, int i);

void PushInt(lua_State* L, int value);
void PushFloat(lua_State* L, float value);
void PushBool(lua_State* L, bool value);
void PushString(lua_State* L, const char* value);
void PushNil(lua_State* L);
void PushUserData(lua_State* L, void* value);
void PushHashID(lua_State* L, unsigned hash);
// Three results.
void PushVector(lua_State* L, const CVector& v);
void CreateTable(lua_State* L);
void SetTableArrayValue(lua_State* L, int tableIndex, int n);

// The error handler "__onerror", to be pushed below a function to call.
void PushCallFunctionErrorHandler(lua_State* L);
// Protected call of the function below the arguments, the error handler below
// it; afterwards the handler is popped too.
void CallFunction(lua_State* L, int arguments, int results);

}  // namespace LuaParam
