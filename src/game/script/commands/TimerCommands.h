#pragma once
// The mission's measuring tools: the one mission count-down, the objective
// texts, the HUD's generic counter and the game statistics.
struct lua_State;

// Seconds from the game clock's time of day until the given time of day
// (tomorrow's when it has passed today).
int MissionTimerSecondsUntil(int hours, int minutes, int seconds);

int cmdMissionTimerStart(lua_State* L);
int cmdMissionTimerStartFixed(lua_State* L);
int cmdMissionTimerStop(lua_State* L);
int cmdMissionTimerPause(lua_State* L);
int cmdMissionTimerHasFinished(lua_State* L);
int cmdMissionTimerGetTimeRemaining(lua_State* L);

int cmdMissionObjectiveAdd(lua_State* L);
int cmdMissionObjectiveUpdateParam(lua_State* L);
int cmdMissionObjectiveComplete(lua_State* L);
int cmdMissionObjectiveRemove(lua_State* L);
int cmdMissionObjectiveReminderTime(lua_State* L);

int cmdCounterMakeHUDVisible(lua_State* L);
int cmdCounterSetIcon(lua_State* L);
int cmdCounterSetText(lua_State* L);
int cmdCounterClearText(lua_State* L);
int cmdCounterClearIcon(lua_State* L);
int cmdCounterSetMax(lua_State* L);
int cmdCounterGetMax(lua_State* L);
int cmdCounterGetCurrent(lua_State* L);
int cmdCounterSetCurrent(lua_State* L);
int cmdCounterIncrementCurrent(lua_State* L);
int cmdCounterEnableRoll(lua_State* L);
int cmdCounterSetTextColour(lua_State* L);
int cmdCounterUseMeter(lua_State* L);
int cmdCounterSetTextXYOffset(lua_State* L);

int cmdGameGetPedStat(lua_State* L);
int cmdGameSetPedStat(lua_State* L);
int cmdStatSetAsInt(lua_State* L);
int cmdStatSetAsFloat(lua_State* L);
int cmdStatAddToInt(lua_State* L);
int cmdStatAddToFloat(lua_State* L);
int cmdStatGetAsInt(lua_State* L);
int cmdStatGetAsFloat(lua_State* L);
int cmdStatLayoutAddGroup(lua_State* L);
int cmdStatLayoutAddHeading(lua_State* L);
int cmdStatLayoutAddStat(lua_State* L);
int cmdStatGetPrincipalDiffAsInt(lua_State* L);
int cmdStatGetPrincipalDiffAsFloat(lua_State* L);
int cmdStatUpdatePrincipalStats(lua_State* L);
int cmdStatGetNumLayoutItems(lua_State* L);
int cmdStatSetIsTrackingEnabled(lua_State* L);
int cmdStatResetAll(lua_State* L);
int cmdStatGetGameCompletion(lua_State* L);
