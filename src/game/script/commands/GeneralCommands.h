#pragma once
// interim(game/script/commands): of the 62 command tables only the system
// commands ("Wait" ... "ImportScript") and the event handlers exist, with
// the special-entity and character-trigger commands in a table of their own
// until the mission and ped tables hold them; the others come with the
// command issues.
#include "game/script/ScriptManager.h"

extern const SCRIPT_COMMAND gSystemCommandList[];

// Registers the command tables in their order.
void RegisterScriptCommandTables();

int cmdWait(lua_State* L);
int cmdThreadYield(lua_State* L);
int cmdCreateThread(lua_State* L);
int cmdTerminateThread(lua_State* L);
int cmdTerminateCurrentScript(lua_State* L);
int cmdLaunchScript(lua_State* L);
int cmdImportScript(lua_State* L);
