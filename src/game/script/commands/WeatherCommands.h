#pragma once
// The clock, weather and simulation-pause commands: the game clock, its
// speed and pauses, forced weather and snow, freezing the whole simulation
// and the time-of-day override of the day/night blend.
struct lua_State;

int cmdClockSet(lua_State* L);
int cmdClockGet(lua_State* L);
int cmdClockSetTickRate(lua_State* L);
int cmdClockSetEnableMission(lua_State* L);
int cmdWeatherSet(lua_State* L);
int cmdWeatherGet(lua_State* L);
int cmdWeatherRelease(lua_State* L);
int cmdPauseGameClock(lua_State* L);
int cmdUnpauseGameClock(lua_State* L);
int cmdClockIsPaused(lua_State* L);
int cmdPauseSimulation(lua_State* L);
int cmdUnpauseSimulation(lua_State* L);
int cmdNormalizedTimeOverride(lua_State* L);
int cmdNormalizedTimeOverrideSet(lua_State* L);
int cmdWeatherForceSnow(lua_State* L);
