#pragma once
// Entities as scripts name them: peds by their script id, vehicles by their
// pool handle (slot x 256 + reuse count); -1 names none.
struct lua_State;
class CEntity;
class CPed;
class CVehicle;

// The ped with that script id, or null.
CPed* GetScriptPed(unsigned id);

// The entity of a handle read by its entity type: 0 object (pool slot x 256,
// the reuse count not compared), 1 vehicle, 2 ped, 3 the player (handle
// ignored). A ped in a vehicle gives the vehicle, and none with noPeds set.
// Null for a handle that names nothing or another type.
CEntity* GetEntity(unsigned int handle, int type, bool noPeds, bool cutsceneObjects);

namespace LuaParam {
// The vehicle for the pool handle GetInt(i); null when the handle is stale.
CVehicle* GetVehicle(lua_State* L, int i);
}  // namespace LuaParam
