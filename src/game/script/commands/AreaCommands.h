#pragma once
// The commands by which scripts stage area transitions: the area shown,
// the script each area loads on entry, the switches the transition reads
// (its own fades, a forced reload) and the area script's signal that it is
// ready for the area to load.
struct lua_State;

// AreaGetVisible() -> area
int cmdAreaGetVisible(lua_State* L);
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
// AreaLoadCollision(x, y): the collision and placement files round the
// point, loaded before the call returns
int cmdAreaLoadCollision(lua_State* L);
