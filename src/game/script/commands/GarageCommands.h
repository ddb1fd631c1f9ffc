#pragma once
// The commands that set up the garages where the player's vehicle is kept.
struct lua_State;

int cmdGarageClearAll(lua_State* L);
int cmdGarageAdd(lua_State* L);
int cmdGaragesSetIsDeactivated(lua_State* L);
int cmdGarageSetStoredVehicle(lua_State* L);
int cmdGarageHasStoredVehicle(lua_State* L);
