/*
 * Answers script calls without effect, returning no value or one nil.
 */
#include "game/script/commands/DebugCommands.h"

#include "engine/script/LuaParam.h"

int cmdDebugNothing(lua_State*) { return 0; }

int cmdDebugNothingNil(lua_State* L) {
    LuaParam::PushNil(L);
    return 1;
}
