#pragma once
// The scripts' commands on authored paths and on the patrol paths built on
// them: a path is named by its pool index, and an index that names no path
// does nothing (or answers as if the path were empty).
struct lua_State;

int cmdAreaDisablePatrolPath(lua_State* L);
int cmdAreaEnablePatrolPath(lua_State* L);
int cmdAreaDisableAllPatrolPaths(lua_State* L);
int cmdAreaEnableAllPatrolPaths(lua_State* L);
int cmdAreaInitPatrolPath(lua_State* L);
int cmdAreaSetActivePatrolPathHours(lua_State* L);
int cmdAreaClearPatrolPaths(lua_State* L);
int cmdAreaPatrolPathShowVisionCones(lua_State* L);

int cmdPathGetLastNode(lua_State* L);
int cmdGetPointFromPath(lua_State* L);
