#pragma once
// The scripts' commands on authored paths: a path is named by its pool
// index, and an index that names no path does nothing (or answers as if the
// path were empty).
struct lua_State;

// An entity moved along a path is named by a trigger (its prop) or by a
// pool handle and kind, as each command's argument count or kinds tell.
int cmdPAnimFollowPath(lua_State* L);
int cmdIsPathDone(lua_State* L);
int cmdPAnimFollowPathReset(lua_State* L);
int cmdPAnimSetPathFollowSpeed(lua_State* L);
int cmdPAnimGetPathFollowSpeed(lua_State* L);
int cmdPAnimStopFollowPath(lua_State* L);
int cmdPAnimFollowPathSoundLoop(lua_State* L);

int cmdPathGetLastNode(lua_State* L);
int cmdGetPointFromPath(lua_State* L);
