#pragma once
// The ped commands of state and queries: where a ped is (areas, triggers,
// vehicles, rectangles and boxes), what it faces, its position and heading,
// and the per-ped flags scripts switch.
struct lua_State;

int cmdPedSetAsleep(lua_State* L);
int cmdPedGetPosXYZ(lua_State* L);
int cmdPedIsInAreaXYZ(lua_State* L);
int cmdPedIsInAreaObject(lua_State* L);
int cmdPedIsInVehicle(lua_State* L);
int cmdPedIsInAnyVehicle(lua_State* L);
int cmdPedIsStandingOnVehicle(lua_State* L);
int cmdPedIsFacingXYZ(lua_State* L);
int cmdPedIsFacingObject(lua_State* L);
int cmdPedIsOnVehicle(lua_State* L);
int cmdPedSetStationary(lua_State* L);
int cmdPedSetCheering(lua_State* L);
int cmdPedIsModel(lua_State* L);
int cmdPedIsOnScreen(lua_State* L);
int cmdPedIsPlayer(lua_State* L);
int cmdPedIsInTrigger(lua_State* L);
// PedInRectangle(ped, x1, y1, x2, y2): corners in any order, edges inside;
// the sorted corners are kept in g_WrestlingPoint.
int cmdPedInRectangle(lua_State* L);
int cmdPedSetFlag(lua_State* L);
int cmdPedGetFlag(lua_State* L);
int cmdPedSetEntityFlag(lua_State* L);
int cmdPedIgnoreAttackCone(lua_State* L);
int cmdPedSetPunishmentPoints(lua_State* L);
int cmdPedGetHeading(lua_State* L);
int cmdPedCanTeleportOnAreaTransition(lua_State* L);
int cmdPedSetAlwaysStrafe(lua_State* L);
int cmdPedSetEffectedByGravity(lua_State* L);
int cmdPedSetInfiniteSprint(lua_State* L);
int cmdPedGetHeadPos(lua_State* L);
// A cheap ped's combat part is not updated.
int cmdPedSetCheap(lua_State* L);
int cmdPedSetUsesCollisionScripted(lua_State* L);
int cmdPedAllowCollisionResponse(lua_State* L);
int cmdPedGetOffsetInWorldCoords(lua_State* L);
int cmdPedSetScenarioObjFlag(lua_State* L);
int cmdPedGetScenarioObjFlag(lua_State* L);
int cmdPedGetLastVehicle(lua_State* L);
int cmdPedIsFemale(lua_State* L);
int cmdPedIsUsingProp(lua_State* L);
int cmdPedDisableMoveOutOfWay(lua_State* L);
int cmdPedIsPedInBox(lua_State* L);
