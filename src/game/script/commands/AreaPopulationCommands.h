#pragma once
// The commands by which scripts steer the ambient population (its turf
// triggers, head counts by ped type, the gender of new peds, the 3D test
// of triggers), clear the world of peds and vehicles, set up and switch the
// patrol paths, and set the punishment system's alert levels and each
// area's authority. A path is named by its pool index; one that names no
// path does nothing.
struct lua_State;

int cmdAreaActivatePopulationTrigger(lua_State* L);
int cmdAreaDeactivatePopulationTrigger(lua_State* L);
// AreaOverridePopulation(total, [count0 ... count11]): absent counts are 0
int cmdAreaOverridePopulation(lua_State* L);
int cmdAreaRevertToDefaultPopulation(lua_State* L);
// AreaOverridePopulationPedType(type, count): the other types keep the
// counts the player's place has now
int cmdAreaOverridePopulationPedType(lua_State* L);
int cmdAreaSetPopulationSexGeneration(lua_State* L);
int cmdAreaDeteriorateAttitudeForPopTriggerPedType(lua_State* L);
int cmdAreaGetPopulationCullDistance(lua_State* L);
int cmdAreaGetPopulationEvaluatesTriggersIn3D(lua_State* L);
int cmdAreaSetPopulationEvaluatesTriggersIn3D(lua_State* L);
// Every ped but the players, the scripts' own and character triggers.
int cmdAreaClearAllPeds(lua_State* L);
// Every vehicle that may go but the player's.
int cmdAreaClearAllVehicles(lua_State* L);

int cmdAreaDisablePatrolPath(lua_State* L);
int cmdAreaEnablePatrolPath(lua_State* L);
int cmdAreaDisableAllPatrolPaths(lua_State* L);
int cmdAreaEnableAllPatrolPaths(lua_State* L);
int cmdAreaInitPatrolPath(lua_State* L);
int cmdAreaSetActivePatrolPathHours(lua_State* L);
int cmdAreaClearPatrolPaths(lua_State* L);
int cmdAreaPatrolPathShowVisionCones(lua_State* L);

// AreaSetPunishmentAlertLevels(l0, l1, l2): only levels 1 and 2 change
int cmdAreaSetPunishmentAlertLevels(lua_State* L);
int cmdAreaResetPunishmentAlertLevels(lua_State* L);
int cmdAreaSetPunishmentPedType(lua_State* L);
int cmdAreaResetPunishmentPedTypes(lua_State* L);
