#pragma once
// The ped commands that make, delete, find and count peds, request and
// release models, and turn peds between mission and ambient ones.
struct lua_State;

int cmdPedModelNotNeededAmbient(lua_State* L);
int cmdModelNotNeededAmbient(lua_State* L);
int cmdModelNotNeeded(lua_State* L);
int cmdPedCreateXYZ(lua_State* L);
// Requests the model unless it is requested or loading; pushes whether it
// was loaded already. With keep the script does not own it.
int cmdRequestModel(lua_State* L);
int cmdWeaponRequestModel(lua_State* L);
int cmdWeaponGetType(lua_State* L);
int cmdPedRequestModel(lua_State* L);
// Deletes the ped (never the player) and takes the handle off the script's
// list either way.
int cmdPedDelete(lua_State* L);
// Pushes whether any ped stands in the box, then each one's id.
int cmdPedFindInAreaXYZ(lua_State* L);
int cmdPedFindInAreaObject(lua_State* L);
int cmdPedIsValid(lua_State* L);
int cmdPedSwapModel(lua_State* L);
int cmdPedGetRandomModelId(lua_State* L);
int cmdPedDontCleanup(lua_State* L);
int cmdPedMakeAmbient(lua_State* L);
int cmdPedMakeAmbientKeepResources(lua_State* L);
int cmdPedCreatePoint(lua_State* L);
int cmdPedCreatePOIPoint(lua_State* L);
int cmdPedSetIsStealthMissionPed(lua_State* L);
int cmdPedCreatePointWithAdjustedHeading(lua_State* L);
int cmdPedSetUniqueModelStatus(lua_State* L);
int cmdPedGetUniqueModelStatus(lua_State* L);
int cmdPedMakeMissionChar(lua_State* L);
int cmdPedSetSeasonalModels(lua_State* L);
int cmdPedGetPedCountWithModel(lua_State* L);
int cmdPedFindRandomPed(lua_State* L);
int cmdPedGetNameHashID(lua_State* L);
int cmdPedGetName(lua_State* L);
int cmdPedSpawnRandomPed(lua_State* L);
int cmdPedFindAmbientPedOfModelID(lua_State* L);
int cmdPedFindRandomSpawnPosition(lua_State* L);
int cmdPedAreaClearOfPedsInXYZ(lua_State* L);
