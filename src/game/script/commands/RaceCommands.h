#pragma once
// The race's commands: a race set up, filled with racers, routes, node
// lists, barriers and boost pads, started, watched and cleaned up, and the
// arcade race's screens.
struct lua_State;

int cmdRaceSetArcade(lua_State* L);
int cmdRaceSetupRace(lua_State* L);
int cmdRaceAddRacer(lua_State* L);
int cmdRaceRemoveRacer(lua_State* L);
int cmdRaceSetRacerStats(lua_State* L);
int cmdRaceStartRace(lua_State* L);
int cmdRaceCleanUpRace(lua_State* L);
int cmdRaceHasFinished(lua_State* L);
int cmdRaceHasRacerFinished(lua_State* L);
int cmdRaceGetRacerLapNum(lua_State* L);
int cmdRaceGetDuration(lua_State* L);
int cmdRaceGetIdOfRacerInPosition(lua_State* L);
int cmdRaceGetPositionInRaceOfRacer(lua_State* L);
int cmdRaceGetRacerRaceTime(lua_State* L);
int cmdRaceAddShortcutPath(lua_State* L);
int cmdRaceAddJumpPath(lua_State* L);
int cmdRaceAddNodeToHighlight(lua_State* L);
int cmdRaceAddNodeToBottleneck(lua_State* L);
int cmdRaceAddJumpNode(lua_State* L);
int cmdRaceHudVisible(lua_State* L);
int cmdRaceClearResults(lua_State* L);
int cmdRaceAddBarrier(lua_State* L);
int cmdRaceDisplayTransition(lua_State* L);
int cmdRaceIsTransitionDisplayed(lua_State* L);
int cmdRaceDestroyTransition(lua_State* L);
int cmdRaceAddBoostPoint(lua_State* L);
int cmdRaceOverridePlayerPos(lua_State* L);
int cmdRaceShowFinishPointOnly(lua_State* L);
