#pragma once
// The lawn-mowing game's commands: its minimum, second player, lawns and
// score. Each works on the current minigame only when it is that game.
struct lua_State;

int cmdLawnMowingSetMinScore(lua_State* L);
int cmdLawnMowingSetP2(lua_State* L);
int cmdLawnMowingSetP2LawnArea(lua_State* L);
int cmdLawnMowingSetLawnArea(lua_State* L);
int cmdLawnMowingSetTimer(lua_State* L);
int cmdLawnMowingGetPercent(lua_State* L);
