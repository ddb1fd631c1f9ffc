#pragma once
// The mission commands: fades, success and failure, the manager's own action
// controller, starting missions, each mission's attempt and success counts,
// availability, and names and indexes. Missions are named by their node
// names; an unknown name changes nothing.
#include "game/script/ScriptManager.h"

int cmdMissionDontFadeIn(lua_State* L);
int cmdMissionDontFadeInAfterCompetion(lua_State* L);
int cmdMissionForceCompleted(lua_State* L);
int cmdMissionActive(lua_State* L);
int cmdMissionActiveSpecific(lua_State* L);
int cmdMissionFail(lua_State* L);
int cmdMissionSucceed(lua_State* L);
int cmdMissionPlayActionNode(lua_State* L);
int cmdMissionStopActionController(lua_State* L);
int cmdMissionUpdateActionController(lua_State* L);
int cmdStartMission(lua_State* L);
int cmdIsMissionFromDebug(lua_State* L);
int cmdIsMissionFromRestart(lua_State* L);
int cmdGetMissionAttemptCount(lua_State* L);
int cmdGetMissionSuccessCount(lua_State* L);
int cmdSetMissionSuccessCount(lua_State* L);
int cmdGetMissionCurrentAttemptCount(lua_State* L);
int cmdGetMissionCurrentSuccessCount(lua_State* L);
int cmdIsMissionCompleated(lua_State* L);
int cmdIsMissionAvailable(lua_State* L);
int cmdIsMissionRestartable(lua_State* L);
int cmdIsMissionSimpleFade(lua_State* L);
int cmdIsMissionDebugFailure(lua_State* L);
int cmdIsMissionDebugSuccess(lua_State* L);
int cmdForceStartMission(lua_State* L);
int cmdForceMissionAvailable(lua_State* L);
int cmdMissionAttemptCountInc(lua_State* L);
int cmdMissionSuccessCountInc(lua_State* L);
int cmdTotalMissionSuccessCount(lua_State* L);
int cmdMissionGetIndex(lua_State* L);
int cmdMissionGetName(lua_State* L);
int cmdMissionGetCurrentName(lua_State* L);
int cmdMissionSetCompletedCount(lua_State* L);
int cmdGetMissionCount(lua_State* L);
int cmdForceStartMissionIndex(lua_State* L);
int cmdMissionActiveSpecific2(lua_State* L);
