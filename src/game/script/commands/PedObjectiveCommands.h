/*
 * Declares the handlers in the form Lua expects of a C function: arguments are read from the
 * state, and the result is the number of values pushed. Only a forward declaration of lua_State is
 * needed, so including this does not pull in the Lua headers.
 */
#pragma once
// The ped commands that give peds objectives (move, face, follow paths,
// flee, enter and leave vehicles, jump and climb, use props, play catch) or
// move and turn them at once.
struct lua_State;

int cmdPedRemoveCurrentObjective(lua_State* L);
int cmdPedClearObjectives(lua_State* L);
int cmdPedStop(lua_State* L);
int cmdPedFaceHeading(lua_State* L);
int cmdPedFaceXYZ(lua_State* L);
int cmdPedFaceObject(lua_State* L);
int cmdPedFollowPath(lua_State* L);
int cmdPedResumePath(lua_State* L);
int cmdPedFleeOnPathOnBike(lua_State* L);
// The one command here that returns a value to the script, and only while its flight is the
// current objective.
int cmdPedFleeOnBikeGetNextNode(lua_State* L);
int cmdPedFleeOnRoadOnBike(lua_State* L);
int cmdPedFollowObject(lua_State* L);
int cmdPedFollowFocus(lua_State* L);
int cmdPedMoveToXYZ(lua_State* L);
int cmdPedMoveToPoint(lua_State* L);
int cmdPedMoveToObject(lua_State* L);
int cmdPedSetPosXYZ(lua_State* L);
int cmdPedSetPosPoint(lua_State* L);
int cmdPedEnterVehicle(lua_State* L);
int cmdPedExitVehicle(lua_State* L);
// Takes no ped handle; its first argument is already the heading.
int cmdPlayerFaceHeadingNow(lua_State* L);
int cmdPedPlayCatch(lua_State* L);
int cmdPedPassBall(lua_State* L);
int cmdPedReceiveBall(lua_State* L);
int cmdPedWarpIntoCar(lua_State* L);
int cmdPedWarpOutOfCar(lua_State* L);
int cmdPedPickup(lua_State* L);
int cmdPedPutOnBike(lua_State* L);
int cmdPedFlee(lua_State* L);
int cmdPedFaceObjectNow(lua_State* L);
int cmdPedJump(lua_State* L);
int cmdPedClimbWall(lua_State* L);
int cmdPedClimbLadder(lua_State* L);
int cmdPedPathNodeReachedDistance(lua_State* L);
int cmdPedOnBikePathSmoothing(lua_State* L);
int cmdPedSetObjectiveRemovedCallback(lua_State* L);
int cmdPedUseProp(lua_State* L);
int cmdPedClearObjective(lua_State* L);
int cmdPedSetWorldAnchor(lua_State* L);
int cmdPedWander(lua_State* L);
