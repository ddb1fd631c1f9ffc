#pragma once
// The object commands, and the four operations other command files and the
// script runtime share: making and deleting a script's object, the one area
// test behind every IsInArea command, and the search of the object pool.
#include "base/Vector.h"
#include "base/containers/DynamicSizeVector.h"
#include "game/script/LuaFuncRef.h"
#include "game/script/ScriptEntities.h"

struct lua_State;
class CObject;

// A mission object of the model at (x, y, z), standing on that height (z at
// or below the world's lowest ground: on the ground there). The model is
// loaded at once when it is not, and listed with the running script then.
// -1 when the model is not described or the object pool is full; the
// caller lists the handle with the script.
int CreateObject(lua_State* L, int model, float x, float y, float z);
// Takes the object out of the world, clears every reference to it and
// deletes it. A handle that names no live object (stale after its slot's
// reuse) does nothing.
void DeleteObject(int handle);
// The entity (a ped in a vehicle by its vehicle) inside the box of half
// sizes round (x, y, z), bounds included; threeD false tests x and y only.
// A corona other than 0 or a radar icon other than -1 places a marker there
// whether or not the entity is inside. False when the handle names nothing.
bool IsObjectInArea(bool threeD, unsigned int handle, EntityTypeEnum type, float x, float y, float z, float halfX,
                    float halfY, float halfZ, int corona, const CVector& rotation, int radarIcon, int markerValue,
                    bool markerFlag, void* markerOwner, bool markerLast);
// The same for an entity already resolved (null: outside).
bool IsEntityInArea(bool threeD, const CEntity* entity, float x, float y, float z, float halfX, float halfY,
                    float halfZ, int corona, const CVector& rotation, int radarIcon, int markerValue, bool markerFlag,
                    void* markerOwner, bool markerLast);
// The handles of the objects inside the box, in slot order, leaving out
// those about to be removed; true when any was found.
bool FindObjectsInArea(DynamicSizeVector<int>* out, float x, float y, float z, float halfX, float halfY,
                       float halfZ);

// The live object of a script's handle (slot and reuse count checked).
CObject* ScriptObject(int handle);

// The script function the ball physics calls when a thrown ball strikes.
extern NLuaFuncReferences::CLuaFuncRef g_BBallCollisionCallback;

int cmdObjectCreateXYZ(lua_State* L);
int cmdObjectCreatePoint(lua_State* L);
int cmdObjectDelete(lua_State* L);
int cmdObjectIsInAreaXYZ(lua_State* L);
int cmdObjectIsInAreaObject(lua_State* L);
int cmdObjectMakeTargetable(lua_State* L);
int cmdObjectFindInArea(lua_State* L);
int cmdObjectIsModel(lua_State* L);
int cmdObjectToggleVulnerability(lua_State* L);
int cmdObjectDontCleanup(lua_State* L);
int cmdObjectNumProjectileImpacts(lua_State* L);
int cmdObjectGetModelIndex(lua_State* L);
int cmdObjectIsDestroyed(lua_State* L);
int cmdObjectTypeIsInTrigger(lua_State* L);
int cmdObjectRemovePickupsInTrigger(lua_State* L);
int cmdSetBBallCollisionCallback(lua_State* L);
int cmdObjectBreak(lua_State* L);
int cmdObjectNameToHashID(lua_State* L);
int cmdCompareHashIDs(lua_State* L);
int cmdObjectHashIDToPoolIndex(lua_State* L);
int cmdObjectTypeSetPickupListOverride(lua_State* L);
int cmdObjectPedNoTarget(lua_State* L);
