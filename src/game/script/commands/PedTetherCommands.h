#pragma once
// The ped commands for tethers and anti-tethers, ally chains and points of
// interest.
struct lua_State;

// PedRecruitAlly(ped, ally, [flag]): the ally follows the ped, whether or not
// it would agree; with the third argument both peds' hand-in-hand flag
// takes its value, and without it the flag stays as it was.
int cmdPedRestrictToTrigger(lua_State* L);
int cmdPedFreeFromTrigger(lua_State* L);
int cmdPedSetPOI(lua_State* L);
int cmdPedClearPOI(lua_State* L);
int cmdPedClearTether(lua_State* L);
int cmdPedSetTetherToXYZ(lua_State* L);
int cmdPedSetTetherToPoint(lua_State* L);
int cmdPedSetTetherToPed(lua_State* L);
int cmdPedSetTetherToProp(lua_State* L);
int cmdPedSetTetherToTrigger(lua_State* L);
int cmdPedSetTetherMoveToTarget(lua_State* L);
int cmdPedSetTetherMoveToCenter(lua_State* L);
int cmdPedSetTetherSpeed(lua_State* L);
int cmdPedClearAntiTether(lua_State* L);
int cmdPedSetAntiTetherToXYZ(lua_State* L);
int cmdPedSetAntiTetherToPoint(lua_State* L);
int cmdPedSetAntiTetherToPed(lua_State* L);
int cmdPedSetAntiTetherToProp(lua_State* L);
int cmdPedSetAntiTetherToTrigger(lua_State* L);
int cmdPedRecruitAlly(lua_State* L);
int cmdPedDismissAlly(lua_State* L);
int cmdPedDismissAllAllies(lua_State* L);
int cmdPedSetAllyAutoEngage(lua_State* L);
int cmdPedSetAllyJump(lua_State* L);
int cmdPedHasAlly(lua_State* L);
int cmdPedHasAllyLeader(lua_State* L);
int cmdPedHasAllyFollower(lua_State* L);
int cmdPedGetAllyLeader(lua_State* L);
int cmdPedGetAllyFollower(lua_State* L);
int cmdPedHasPOI(lua_State* L);
int cmdPedSetAllyBehaviour(lua_State* L);
int cmdPedClearPOIForAllPeds(lua_State* L);
