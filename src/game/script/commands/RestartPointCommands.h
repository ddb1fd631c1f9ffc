#pragma once
// The restart-point commands: scripts declare where the player wakes up
// after a knock-out, an arrest or a night's sleep, each point taken from
// the first point of a point list of the world data.
struct lua_State;

int cmdAddKORestartPoint(lua_State* L);
int cmdRemoveKORestartPoint(lua_State* L);
int cmdAddArrestRestartPoint(lua_State* L);
int cmdRemoveArrestRestartPoint(lua_State* L);
int cmdSetArrestRestartPointCameraPos(lua_State* L);
int cmdSetKORestartPointCameraPos(lua_State* L);
int cmdSetAsleepRestartPointCameraPos(lua_State* L);
int cmdSetDefaultArrestRestartCameraPos(lua_State* L);
int cmdSetDefaultKORestartCameraPos(lua_State* L);
int cmdSetDefaultAsleepRestartCameraPos(lua_State* L);
int cmdSetDefaultKOPoint(lua_State* L);
int cmdSetDefaultArrestPoint(lua_State* L);
int cmdSetDefaultAsleepPoint(lua_State* L);
int cmdAddInteriorKORestartPoint(lua_State* L);
int cmdAddInteriorArrestRestartPoint(lua_State* L);
int cmdAddInteriorAsleepRestartPoint(lua_State* L);
