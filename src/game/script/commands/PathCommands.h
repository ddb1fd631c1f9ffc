#pragma once
// The scripts' commands on authored paths: a path is named by its pool
// index, and an index that names no path does nothing (or answers as if the
// path were empty).
struct lua_State;


int cmdPathGetLastNode(lua_State* L);
int cmdGetPointFromPath(lua_State* L);
