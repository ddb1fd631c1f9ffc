#pragma once
// The commands scripts use on the world round the player: the area shown
// and its transitions (the script each area loads on entry, the switches
// the transition reads, the area script's signal that it is ready, the fade
// times), the scene loaded round a point, doors and triggers, special
// entities, save points, and the clearing of explosions and projectiles.
//
// A door or trigger argument is a trigger name (string), a name hash or a
// trigger index, tried in that order; a name or hash that names no trigger
// falls back to the door record of that hash.
struct lua_State;

int cmdRegisterAnimProps(lua_State* L);
// AreaLoad(a, b, c) and AreaSetVisible() change nothing.
int cmdAreaLoad(lua_State* L);
int cmdAreaSetVisible(lua_State* L);
// AreaGetVisible() -> area
int cmdAreaGetVisible(lua_State* L);

int cmdAreaIsDoorLocked(lua_State* L);
int cmdAreaSetDoorLocked(lua_State* L);
int cmdAreaIsDoorLockedToPeds(lua_State* L);
int cmdAreaSetDoorLockedToPeds(lua_State* L);
int cmdAreaIsDoorOpen(lua_State* L);
int cmdAreaSetDoorOpen(lua_State* L);
int cmdAreaSetDoorPathableToPeds(lua_State* L);
int cmdAreaSetTriggerMonitoringRules(lua_State* L);
int cmdAreaTriggerIsValid(lua_State* L);
// GetAnchorPosition(trigger) -> x, y, z (zeros for no trigger)
int cmdGetAnchorPosition(lua_State* L);
// GetIsMissionSpecific(trigger) -> bool (false for no trigger)
int cmdGetIsMissionSpecific(lua_State* L);

// AreaLoadCollision(x, y): the collision and placement files round the
// point, loaded before the call returns
int cmdAreaLoadCollision(lua_State* L);
int cmdAreaAddExtraScene(lua_State* L);
int cmdAreaRemoveExtraScene(lua_State* L);
int cmdAreaIsCollisionLoaded(lua_State* L);
int cmdIsStreamingBusy(lua_State* L);
int cmdAreaSetPathableInRadius(lua_State* L);
int cmdAreaSetNodesSwitchedOffInTrigger(lua_State* L);

// AreaLoadSpecialEntities(name, allow)
int cmdAreaLoadSpecialEntities(lua_State* L);
// AreaEnsureSpecialEntitiesAreCreated()
int cmdAreaEnsureSpecialEntitiesAreCreated(lua_State* L);
// AreaEnsureSpecialEntitiesAreCreatedWithOverride(name, kind): the
// override holds for this one reload
int cmdAreaEnsureSpecialEntitiesAreCreatedWithOverride(lua_State* L);

// AreaSignalAreaTransitionReadyToLoad()
int cmdAreaSignalAreaTransitionReadyToLoad(lua_State* L);
// AreaIsLoading() -> bool
int cmdAreaIsLoading(lua_State* L);
// AreaRegisterAreaScript(area, script)
int cmdAreaRegisterAreaScript(lua_State* L);
// AreaDisableCameraControlForTransition(on)
int cmdAreaDisableCameraControlForTransition(lua_State* L);
// AreaForceLoadAreaByAreaTransition(on)
int cmdAreaForceLoadAreaByAreaTransition(lua_State* L);
// AreaTransitionDestination() -> area
int cmdAreaTransitionDestination(lua_State* L);
// AreaCancelStoredTransition(): the next door transition goes where its own
// door leads, not back to where the last one was entered
int cmdAreaCancelStoredTransition(lua_State* L);
int cmdAreaDoorTransitionFix(lua_State* L);
// AreaGetPlayerPositionBeforeStore() -> x, y, z, area, heading
int cmdAreaGetPlayerPositionBeforeStore(lua_State* L);
// AreaGetTransitionTime(which) -> ms: 0 the fade-out, 1 the fade-in, else 0
int cmdAreaGetTransitionTime(lua_State* L);
int cmdAreaSetSavePointLocation(lua_State* L);

int cmdAreaClearAllExplosions(lua_State* L);
// AreaClearAllProjectiles([model])
int cmdAreaClearAllProjectiles(lua_State* L);
