#pragma once
// The ped commands: creating, deleting and finding peds by handle, and the
// objectives scripts give them.
struct lua_State;

int cmdPedIsValid(lua_State* L);
int cmdPedWander(lua_State* L);
