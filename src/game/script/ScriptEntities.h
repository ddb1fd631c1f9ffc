#pragma once
// Entities as scripts name them: peds by their script id, vehicles by their
// pool handle (slot x 256 + reuse count); -1 names none.
struct lua_State;
class CPed;
class CVehicle;

// The ped with that script id, or null.
CPed* GetScriptPed(unsigned id);

namespace LuaParam {
// The vehicle for the pool handle GetInt(i); null when the handle is stale.
CVehicle* GetVehicle(lua_State* L, int i);
}  // namespace LuaParam
