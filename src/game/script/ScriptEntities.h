#pragma once
// Entities as scripts name them: peds by their id (pool slot + 256 x the
// creation count; the player's is its slot alone), vehicles and objects by
// pool handle (slot x 256 + reuse count); -1 names no ped.
#include <cstdint>

#include "base/Vector.h"
#include "game/core/GameState.h"

struct lua_State;
class CEntity;
class CObject;
class CPed;
class CVehicle;

// How to read a handle passed with it. The default constructor leaves it
// unset; values outside these name nothing.
enum EntityTypeEnum : int32_t {
    kScriptObject = 0,
    kScriptVehicle = 1,
    kScriptPed = 2,
    kScriptPlayer = 3,
    kScriptPropAnim = 5,  // read by the photography helpers only
};


// The ped whose id is the whole handle, the player for type 3 (handle
// ignored, except that -1 names nothing), or null.
CPed* GetPed(unsigned int handle, EntityTypeEnum type);
// The ped of argument i, or the fallback when the argument is not a number.
CPed* GetPed(lua_State* L, int i, CPed* fallback);
// The ped's id; 0 for none.
uint32_t GetPedID(const CPed* ped);
// The ped with that script id, or null.
CPed* GetScriptPed(unsigned id);

// The entity of a handle read by its type: 0 an object (by slot through the
// object pool and the pools chained behind it, or with cutsceneObjects set
// while a cutscene runs, an index into its objects), 1 a vehicle, 2 a ped, 3
// the player. A ped in a vehicle gives the vehicle, and none with noPeds set.
CEntity* GetEntity(unsigned int handle, EntityTypeEnum type, bool noPeds, bool cutsceneObjects);
// Where a ped is for the area and place commands: its vehicle while it
// rides one, else the ped itself.
CEntity* PlaceEntityOf(CPed* ped);
const CEntity* PlaceEntityOf(const CPed* ped);
// The position of the entity; UNINITIALISED_POSITION when the handle names
// nothing (callers resolve the entity first).
CVector GetPosition(unsigned int handle, EntityTypeEnum type);
// The object of an object pool handle (slot and reuse count checked), or null.
CObject* GetObject(int handle);

namespace LuaParam {
// The vehicle for the pool handle GetInt(i); null when the handle is stale.
CVehicle* GetVehicle(lua_State* L, int i);
}  // namespace LuaParam
