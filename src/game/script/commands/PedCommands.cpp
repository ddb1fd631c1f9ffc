#include "game/script/commands/PedCommands.h"

#include "engine/script/LuaParam.h"
#include "game/script/ScriptEntities.h"

int cmdPedIsValid(lua_State* L) {
    LuaParam::PushBool(L, LuaParam::IsInt(L, 0) && GetPed(L, 0, nullptr) != nullptr);
    return 1;
}
