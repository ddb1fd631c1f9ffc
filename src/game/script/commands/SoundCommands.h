/*
 * Declares the sound commands with the signature Lua requires of a C function: arguments are read
 * from the state, and the returned int tells Lua how many results were pushed. Only pointers to
 * lua_State appear here, so its forward declaration is enough and an includer need not take in the
 * Lua headers. The commands are plain global functions with external linkage and one shared
 * signature, so defining a second function of the same name and signature in another source file
 * would clash when the program is linked.
 */
#pragma once
// The scripts' sound effects: one-shots, scripted loops on a point, a ped or
// a prop, scripted world emitters, manual banks, the global sound switches
// and the boxing crowd.
struct lua_State;

int cmdSoundPlay2DWii(lua_State* L);
int cmdSoundPlay2D(lua_State* L);
int cmdSoundPlay3D(lua_State* L);
int cmdSoundPlay3DIgnoreFade(lua_State* L);
int cmdSoundLoadBank(lua_State* L);
int cmdSoundUnLoadBank(lua_State* L);
int cmdSoundStartFireAlarm(lua_State* L);
int cmdSoundStopFireAlarm(lua_State* L);
int cmdSoundPause(lua_State* L);
int cmdSoundContinue(lua_State* L);
int cmdSoundInitScreamer(lua_State* L);
int cmdSoundStopAmbiences(lua_State* L);
int cmdSoundRestartAmbiences(lua_State* L);
int cmdSoundStopPA(lua_State* L);
int cmdSoundRestartPA(lua_State* L);
int cmdSoundLoopPlay2D(lua_State* L);
int cmdSoundLoopPlay3D(lua_State* L);
int cmdSoundLoopStop3D(lua_State* L);
int cmdSoundLoopPlayOnProp(lua_State* L);
int cmdSoundLoopPlayOnPed(lua_State* L);
int cmdSoundSetScriptedAmbience(lua_State* L);
int cmdSoundClearScriptedAmbience(lua_State* L);
int cmdSoundSetAudioFocusPlayer(lua_State* L);
int cmdSoundSetAudioFocusCamera(lua_State* L);
int cmdSoundFadeWithCamera(lua_State* L);
int cmdMusicFadeWithCamera(lua_State* L);
int cmdCutsceneFadeWithCamera(lua_State* L);
int cmdSoundMusicTobrinComeToTheOfficePA(lua_State* L);
int cmdSoundEmitterStart(lua_State* L);
int cmdSoundEmitterStop(lua_State* L);
int cmdSoundEmitterEnable(lua_State* L);
int cmdSoundBoxingCrowdSoundStart(lua_State* L);
int cmdSoundBoxingCrowdSoundKill(lua_State* L);
int cmdSoundBoxingCrowdSoundSetExcitementLevel(lua_State* L);
int cmdSoundBoxingCrowdSoundPlayBoo(lua_State* L);
int cmdSoundBoxingCrowdSoundPlayCheer(lua_State* L);
int cmdSoundMakeEverythingCloser(lua_State* L);
