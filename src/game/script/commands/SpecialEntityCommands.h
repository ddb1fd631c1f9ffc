#pragma once
// The commands by which scripts switch sets of special entities, reload
// them around the player (with a one-reload override); their rows stand in
// the area table.
struct lua_State;

// AreaLoadSpecialEntities(name, allow)
int cmdAreaLoadSpecialEntities(lua_State* L);
// AreaEnsureSpecialEntitiesAreCreated()
int cmdAreaEnsureSpecialEntitiesAreCreated(lua_State* L);
// AreaEnsureSpecialEntitiesAreCreatedWithOverride(name, kind)
int cmdAreaEnsureSpecialEntitiesAreCreatedWithOverride(lua_State* L);
