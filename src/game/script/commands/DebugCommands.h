#pragma once
// The debug output and build-system logging commands: the game keeps them
// callable and silent.
struct lua_State;

// Does nothing, returns nothing.
int cmdDebugNothing(lua_State* L);
// Does nothing, returns one nil (the debug menu rows).
int cmdDebugNothingNil(lua_State* L);
