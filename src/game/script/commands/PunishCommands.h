#pragma once
// The commands that read and set the player's punishment points and the
// punishment system's settings: high risk, skipped classes and the points
// scale.
struct lua_State;

int cmdPlayerSetHighRisk(lua_State* L);
int cmdPlayerSetClassSkipCount(lua_State* L);
int cmdPlayerGetPunishmentPoints(lua_State* L);
int cmdPlayerIncPunishmentPoints(lua_State* L);
int cmdPlayerSetPunishmentPoints(lua_State* L);
int cmdPlayerScalePunishmentPoints(lua_State* L);
int cmdPlayerGetNumTimesBusted(lua_State* L);
int cmdPlayerSetMinPunishmentPoints(lua_State* L);
