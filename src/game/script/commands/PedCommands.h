#pragma once
// The ped commands: creating, deleting and finding peds by handle.
struct lua_State;

int cmdPedIsValid(lua_State* L);
