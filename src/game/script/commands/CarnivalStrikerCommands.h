#pragma once
// The strength tester's commands: its meter started, read and tuned.
struct lua_State;

int cmdCarnivalStrikerMeterStart(lua_State* L);
int cmdCarnivalStrikerMeterIsRunning(lua_State* L);
int cmdCarnivalStrikerMeterGetLevel(lua_State* L);
int cmdCarnivalStrikerMeterSetParams(lua_State* L);
