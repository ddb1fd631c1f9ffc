#pragma once
// The mission commands a mission script needs to end itself and to learn of
// its restart: "MissionSucceed", "MissionFail", "IsMissionFromRestart",
// "MissionGetCurrentName".
#include "game/script/ScriptManager.h"

int cmdMissionSucceed(lua_State* L);
int cmdMissionFail(lua_State* L);
int cmdIsMissionFromRestart(lua_State* L);
int cmdMissionGetCurrentName(lua_State* L);
