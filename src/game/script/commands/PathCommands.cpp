#include "game/script/commands/PathCommands.h"

#include "engine/script/LuaParam.h"
#include "engine/script/ScriptVM.h"
#include "game/ai/EntityPathWrappers.h"
#include "game/ai/Path.h"
#include "game/ai/PathManager.h"
#include "game/ai/PathWrapper.h"
#include "game/areas/TriggerManager.h"
#include "game/core/Pools.h"
#include "game/script/LuaFuncRef.h"
#include "game/weapons/PropAnim.h"

namespace {

// The path the argument's index names; null for -1, a negative index, one
// past the pool or a free slot.
const Path* PathArg(lua_State* L, int i) { return PathManager::GetPath(LuaParam::GetInt(L, i, -1)); }

}  // namespace

int cmdPathGetLastNode(lua_State* L) {
    const Path* path = PathArg(L, 0);
    if (path == nullptr || path->Size() == 0)
        LuaParam::PushNil(L);
    else
        LuaParam::PushInt(L, path->Size() - 1);
    return 1;
}

// Coordinates truncated toward zero; a negative index or one past the end
// gives the origin rather than the clamped point GetPoint would.
int cmdGetPointFromPath(lua_State* L) {
    const Path* path = PathArg(L, 0);
    const int index = LuaParam::GetInt(L, 1, -1);
    CVector at(0.0f, 0.0f, 0.0f);
    if (path != nullptr && index >= 0 && index < path->Size()) at = path->GetPoint(index)->m_vecPosition;
    LuaParam::PushInt(L, static_cast<int>(at.x));
    LuaParam::PushInt(L, static_cast<int>(at.y));
    LuaParam::PushInt(L, static_cast<int>(at.z));
    return 3;
}
