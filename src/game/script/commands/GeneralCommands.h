#pragma once
// The general commands every script needs: the clock, waiting, buttons,
// scripts and threads, level data, streamed scripts, action trees and
// animation groups, yearbook photos, punishment and population switches.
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

int cmdIsButtonBeingPressed(lua_State* L);
int cmdIsButtonBeingReleased(lua_State* L);
int cmdGetStickValue(lua_State* L);

int cmdDATLoad(lua_State* L);
int cmdDATInit(lua_State* L);
int cmdDATUnload(lua_State* L);

int cmdFlushStreamingContents(lua_State* L);
int cmdRequestActionTree(lua_State* L);
int cmdIsActionTreeLoaded(lua_State* L);
int cmdStreamedScriptRequest(lua_State* L);
int cmdStreamedScriptHasLoaded(lua_State* L);
int cmdLaunchScenarioScript(lua_State* L);
int cmdStreamedScriptLaunch(lua_State* L);
int cmdStreamedScriptTerminate(lua_State* L);
int cmdStreamedScriptRemove(lua_State* L);
int cmdRequestAnimGroup(lua_State* L);
int cmdHasAnimGroupLoaded(lua_State* L);

int cmdRegisterCallbackOnBusted(lua_State* L);
int cmdResetYearbookPhotos(lua_State* L);
int cmdUnlockYearbookPicture(lua_State* L);
int cmdYearbookIsFull(lua_State* L);
int cmdRegisterCallbackOnYearbookPhoto(lua_State* L);
int cmdIsValidYearbookPhotoOfPed(lua_State* L);
int cmdRegisterAsGirlfriend(lua_State* L);

int cmdDisablePunishmentSystem(lua_State* L);
int cmdPunishersRespondToPlayerOnly(lua_State* L);
int cmdStopPedProduction(lua_State* L);
int cmdSetPopulationFastCulling(lua_State* L);
