#pragma once
// The player commands that create the player, move and turn him, ask where
// he is, what he rides and what money he carries.
struct lua_State;

int cmdPlayerClearLastVehicle(lua_State* L);
int cmdPlayerCreateXYZ(lua_State* L);
int cmdPlayerSetPosXYZ(lua_State* L);
int cmdPlayerSetPosPoint(lua_State* L);
int cmdPlayerGetPosXYZ(lua_State* L);
int cmdPlayerFaceHeading(lua_State* L);
int cmdPlayerIsInTrigger(lua_State* L);
int cmdPlayerIsInVehicle(lua_State* L);
int cmdPlayerIsInAnyVehicle(lua_State* L);
int cmdPlayerPutOnBike(lua_State* L);
int cmdPlayerGetBikeId(lua_State* L);
int cmdPlayerGetLastBikeId(lua_State* L);
int cmdPlayerSetPosSimple(lua_State* L);
int cmdPlayerSetPosXYZArea(lua_State* L);
int cmdPlayerSetPosPointArea(lua_State* L);
int cmdPlayerSetControl(lua_State* L);
int cmdPlayerStopAllActionControllers(lua_State* L);
int cmdPlayerDismountBike(lua_State* L);
int cmdPlayerSwapModel(lua_State* L);
int cmdPlayerIsInAreaXYZ(lua_State* L);
int cmdPlayerIsInAreaObject(lua_State* L);
int cmdPlayerDetachFromVehicle(lua_State* L);
int cmdPlayerFixToBackOfVehicle(lua_State* L);
int cmdPlayerSetTakeDamageWhenAttachedToVehicle(lua_State* L);
int cmdPlayerAddMoney(lua_State* L);
int cmdPlayerSetMoney(lua_State* L);
int cmdPlayerGetMoney(lua_State* L);

// Creates the player at the point (on the ground below it for a z at or
// below the world's lowest ground) and restarts the camera on him.
void LuaCreatePlayer(float x, float y, float z);
