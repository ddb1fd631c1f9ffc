#pragma once
// The system commands: what the front end and the game loop decided, for the
// start-up and main scripts, and a few system switches.
struct lua_State;

int cmdSystemShouldMovePlayer(lua_State* L);
int cmdSystemResetShouldMovePlayer(lua_State* L);
int cmdSystemGetSavedPositionInformation(lua_State* L);
int cmdSystemAllowMissionManagerToForceRunMissions(lua_State* L);
int cmdSystemShouldEndScript(lua_State* L);
int cmdSystemMarkCollisionForExclusion(lua_State* L);
int cmdSystemIsReady(lua_State* L);
int cmdIsInTitleMenu(lua_State* L);
int cmdSystemBustedAreaTransitionHandled(lua_State* L);
int cmdSystemEnableFrontEndAndSelectScreens(lua_State* L);
int cmdIsDemoBuildEnabled(lua_State* L);
int cmdDemoBuildGetSelectedMission(lua_State* L);
int cmdDemoBuildReturnToMain(lua_State* L);
int cmdHasStoryModeBeenSelected(lua_State* L);
int cmdReturnFromMPGame(lua_State* L);
int cmdSetPlayer1Win(lua_State* L);
int cmdSetPlayer2Win(lua_State* L);
int cmdGetRequestedSubMPGame(lua_State* L);
