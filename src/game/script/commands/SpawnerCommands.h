#pragma once
// The commands that build and drive the spawners and dockers a script
// owns. A spawner passes to and from scripts as the spawn manager's handle,
// a spawn location as its place in its spawner's list: a stale or foreign
// value finds nothing rather than a freed object.
struct lua_State;

int cmdAreaAddMissionSpawner(lua_State* L);
int cmdAreaAddAmbientSpawner(lua_State* L);
int cmdAreaAddAmbientSpawnPeriod(lua_State* L);
int cmdAreaSetAmbientSpawnerExclusive(lua_State* L);
int cmdAreaAddSpawnLocation(lua_State* L);
int cmdAreaAddPedModelIdToSpawnLocation(lua_State* L);
int cmdAreaAddPedTypeToSpawnLocation(lua_State* L);
int cmdAreaRemoveSpawner(lua_State* L);
int cmdAreaMissionSpawnerExhausted(lua_State* L);
int cmdAreaMissionSpawnerSetAttackTarget(lua_State* L);
int cmdAreaMissionSpawnerSetActivated(lua_State* L);
int cmdAreaMissionSpawnerSetCallback(lua_State* L);
int cmdAreaMissionSpawnerSetExhausted(lua_State* L);
int cmdAreaSpawnerSetSexGeneration(lua_State* L);
int cmdAreaClearSpawners(lua_State* L);
int cmdSpawnerSetOverrideActiveSetting(lua_State* L);
int cmdSpawnerClearOverrideActiveSetting(lua_State* L);
int cmdSpawnerSetActiveWithinRadius(lua_State* L);

// Dockers pass to and from scripts as the dock manager's handle, never
// their address: a gone or foreign value finds nothing.
int cmdAreaAddDocker(lua_State* L);
int cmdAreaAddDockLocation(lua_State* L);
int cmdAreaAddDockPeriod(lua_State* L);
int cmdAreaSetDockerChanceToDock(lua_State* L);
int cmdAreaSetDockerMinsToRunBeforeEnd(lua_State* L);
int cmdAreaSetDockerRunPercentage(lua_State* L);
int cmdAreaSetDockerKidReception(lua_State* L);
int cmdAreaSetDockerPatrolPedReception(lua_State* L);
int cmdAreaSetDockerSexReception(lua_State* L);
int cmdAreaClearDockers(lua_State* L);
int cmdDockerSetOverrideActiveSetting(lua_State* L);
int cmdDockerClearOverrideActiveSetting(lua_State* L);
int cmdDockerSetUseFacingCheck(lua_State* L);
int cmdDockerSetUseHeightCheck(lua_State* L);
int cmdDockerSetMinimumRange(lua_State* L);
int cmdDockerSetMaximumRange(lua_State* L);
