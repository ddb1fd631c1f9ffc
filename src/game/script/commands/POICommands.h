#pragma once
// The commands on points of interest, where ambient peds gather: a point
// is named by its index in the static-point pool, and an index that names
// none reads as each command's "nothing" value and changes nothing.
struct lua_State;

// AreaGetScriptedPOIPointToActivate([type]) -> index
int cmdAreaGetScriptedPOIPointToActivate(lua_State* L);
int cmdAreaPOISetActivation(lua_State* L);
// AreaPOICompareName(poi, name) -> bool, without regard to case
int cmdAreaPOICompareName(lua_State* L);
int cmdAreaPOIGetInterestType(lua_State* L);
int cmdAreaPOIGetFaction(lua_State* L);
int cmdAreaPOIGetMaxNumber(lua_State* L);
// AreaPOIGetPosition(poi) -> x, y, z (zeros for no point)
int cmdAreaPOIGetPosition(lua_State* L);
int cmdAreaPOIDeactivated(lua_State* L);
int cmdAreaPOIGetGender(lua_State* L);
int cmdAreaPOIGetActivation(lua_State* L);

int cmdPOISetScriptedPedExitObjective(lua_State* L);
int cmdPOISetSystemEnabled(lua_State* L);
int cmdPOIGroupsEnabled(lua_State* L);
int cmdPOISetDisablePedProduction(lua_State* L);
// POIGetPosXYZ(poi) -> x, y, z (the largest float three times for no point)
int cmdPOIGetPosXYZ(lua_State* L);
// POIClearForPeds(poi, [radius]) -> bool
int cmdPOIClearForPeds(lua_State* L);
int cmdPOIIsValid(lua_State* L);
