#pragma once
// The commands that lay pickups for a script, ask after them and clear them.
// A pickup a script lays is the script's: it goes when the script ends.
struct lua_State;

int cmdPickupCreateXYZ(lua_State* L);
int cmdPickupGetXYZ(lua_State* L);
int cmdPickupDelete(lua_State* L);
int cmdPickupRequestModel(lua_State* L);
int cmdPickupIsInAreaXYZ(lua_State* L);
int cmdPickupMakeTargetable(lua_State* L);
int cmdPickupFindInArea(lua_State* L);
int cmdPickupIsPickedUp(lua_State* L);
int cmdPickupCreatePoint(lua_State* L);
int cmdPickupCreateFromPed(lua_State* L);
int cmdPickupSetIgnoreRespawnDistance(lua_State* L);
int cmdPickupDestroyTypeInAreaXYZ(lua_State* L);
int cmdPickupRemoveAll(lua_State* L);
