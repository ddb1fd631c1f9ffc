#pragma once
// The cutscene commands and the flag of a scripted in-game cut, which the
// rest of the game reads to hold the ambient world back.
struct lua_State;

// 1 between a script's EnterNIS and its ExitNIS, else 0.
int IsNISRunning();
// Clears the flag without telling anyone: a restart or a mission's clean-up
// ends a cut its script left open.
void ResetNISRunning();

int cmdLoadCutscene(lua_State* L);
int cmdLoadCutsceneSound(lua_State* L);
int cmdStartCutscene(lua_State* L);
int cmdStopCutscene(lua_State* L);
int cmdGetCutsceneTime(lua_State* L);
int cmdGetCutsceneRunning(lua_State* L);
int cmdCutSceneSetActionNode(lua_State* L);
int cmdCutSetCutsceneTableSize(lua_State* L);
int cmdCutSetCutsceneName(lua_State* L);
int cmdAddPAnimToNextCutscene(lua_State* L);
int cmdStopAmbientPedAttacks(lua_State* L);
int cmdSetAmbientPedsIgnoreStimuli(lua_State* L);
int cmdEnterNIS(lua_State* L);
int cmdExitNIS(lua_State* L);
int cmdIsCutsceneLoaded(lua_State* L);
