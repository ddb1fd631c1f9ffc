#pragma once
// interim(game/script/commands): of the mission commands only those a mission
// script needs to end itself and to learn of its restart exist:
// "MissionSucceed", "MissionFail", "MissionIsFromRestart",
// "MissionGetCurrentName".
#include "game/script/ScriptManager.h"

extern const SCRIPT_COMMAND gMissionCommandList[];

int cmdMissionSucceed(lua_State* L);
int cmdMissionFail(lua_State* L);
int cmdMissionIsFromRestart(lua_State* L);
int cmdMissionGetCurrentName(lua_State* L);
