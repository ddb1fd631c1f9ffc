#pragma once
// The mission support commands: area transitions, projectiles, script-held
// animation groups, fires, the story chapter, the game-restart signal,
// weapon tuning, the school day, ped model descriptions, respect, the
// second-mission question, mini-objectives and the mission manager's
// switches; with the two helpers the dodgeball game shares.
#include "base/Vector.h"

struct lua_State;

// Set by the main loop on every restart; returned and cleared by
// "GameRestarted".
extern bool g_GameRestart;

// Removes every pickup and every projectile.
void CDodgeballGame_CleanupObjects();
// The first point of the named point list; the origin when there is no such
// list or it has no point.
CVector G_GetGlobalPoint(const char* name);

int cmdAllowAreaTransitions(lua_State* L);
int cmdCreateProjectile(lua_State* L);
int cmdDestroyProjectile(lua_State* L);
int cmdDumpMemoryHistory(lua_State* L);
int cmdLoadAnimationGroup(lua_State* L);
int cmdUnLoadAnimationGroup(lua_State* L);
int cmdFireCreate(lua_State* L);
int cmdFireDestroy(lua_State* L);
int cmdFireGetHealth(lua_State* L);
int cmdFireSetDamageRadius(lua_State* L);
int cmdFireSetScale(lua_State* L);
int cmdChapterGet(lua_State* L);
int cmdChapterSet(lua_State* L);
int cmdGameRestarted(lua_State* L);
int cmdE3DodgeballHackCleanObjects(lua_State* L);
int cmdDetonateProjectiles(lua_State* L);
int cmdDeleteAllMissionPeds(lua_State* L);
int cmdGetWeaponLOD(lua_State* L);
int cmdSetWeaponLOD(lua_State* L);
int cmdGetCurrentDay(lua_State* L);
int cmdSetCurrentDay(lua_State* L);
int cmdSetupPedObject(lua_State* L);
int cmdLockFPS30(lua_State* L);
int cmdModelInfoPrintStats(lua_State* L);
int cmdModelInfoResetStats(lua_State* L);
int cmdMissionSetAutoRestart(lua_State* L);
int cmdMissionSurpressMissionNameText(lua_State* L);
int cmdWeaponSetRangeMultiplier(lua_State* L);
int cmdMissionAllowAmbientTransitions(lua_State* L);
int cmdMissionAllowConcurrentMissions(lua_State* L);
int cmdMissionStartNextClass(lua_State* L);
int cmdMissionDisablePedType(lua_State* L);
int cmdMissionClearDisablePedTypes(lua_State* L);
int cmdMissionOverrideArrestPoint(lua_State* L);
int cmdMissionOverrideKOPoint(lua_State* L);
int cmdMissionResetRespawnOverrides(lua_State* L);
int cmdMissionInClass(lua_State* L);
int cmdSetFactionRespect(lua_State* L);
int cmdGetFactionRespect(lua_State* L);
int cmdMissionAskUserToStart(lua_State* L);
int cmdMissionGetUserStartResponse(lua_State* L);
int cmdMiniObjectiveSetIsComplete(lua_State* L);
int cmdMiniObjectiveGetIsComplete(lua_State* L);
int cmdMiniObjectiveOnCompletedCallback(lua_State* L);
