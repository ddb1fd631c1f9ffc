#pragma once
// The commands by which scripts switch sets of special entities, reload
// them around the player (with a one-reload override) and place character
// triggers on point lists; their rows stand in the area and ped tables.
struct lua_State;

// AreaLoadSpecialEntities(name, allow)
int cmdAreaLoadSpecialEntities(lua_State* L);
// AreaEnsureSpecialEntitiesAreCreated()
int cmdAreaEnsureSpecialEntitiesAreCreated(lua_State* L);
// AreaEnsureSpecialEntitiesAreCreatedWithOverride(name, kind)
int cmdAreaEnsureSpecialEntitiesAreCreatedWithOverride(lua_State* L);
// PedCharacterTrigger(model, point list (index or name), radius, start
// node, conversation file)
int cmdPedCharacterTrigger(lua_State* L);
