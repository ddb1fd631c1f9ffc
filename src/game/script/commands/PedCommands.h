#pragma once
// The ped commands: creating, deleting and finding peds by handle, and the
// objectives scripts give them.
struct lua_State;

// Switch the ped's ignore-attacks and ignore-attack-cone flags.
int cmdPedIgnoreAttacks(lua_State* L);
int cmdPedIgnoreAttackCone(lua_State* L);
// A cheap ped's combat part is not updated.
int cmdPedSetCheap(lua_State* L);
