#pragma once
// The general commands every script needs: the clock, waiting, buttons,
// scripts and threads, distances.
struct lua_State;

// Script button numbers 24 to 36 name input types of their own; every other
// number is the input type itself.
int WiiRemapButtonDef(int button);

int cmdGetTimer(lua_State* L);
int cmdIsButtonPressed(lua_State* L);
int cmdDistanceBetweenCoords2d(lua_State* L);
int cmdDistanceBetweenCoords3d(lua_State* L);

int cmdWait(lua_State* L);
int cmdThreadYield(lua_State* L);
int cmdCreateThread(lua_State* L);
int cmdTerminateThread(lua_State* L);
int cmdTerminateCurrentScript(lua_State* L);
int cmdLaunchScript(lua_State* L);
int cmdImportScript(lua_State* L);
