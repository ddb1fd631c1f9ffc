#include "game/script/commands/PathCommands.h"

#include "engine/script/LuaParam.h"
#include "engine/script/ScriptVM.h"
#include "game/ai/EntityPathWrappers.h"
#include "game/ai/Path.h"
#include "game/ai/PathManager.h"
#include "game/ai/PathWrapper.h"
#include "game/ai/PatrolManager.h"
#include "game/areas/TriggerManager.h"
#include "game/core/Pools.h"
#include "game/script/LuaFuncRef.h"
#include "game/script/ScriptManager.h"
#include "game/weapons/PropAnim.h"

namespace {

// The path the argument's index names; null for -1, a negative index, one
// past the pool or a free slot.
const Path* PathArg(lua_State* L, int i) { return PathManager::GetPath(LuaParam::GetInt(L, i, -1)); }

}  // namespace

int cmdAreaDisablePatrolPath(lua_State* L) {
    const Path* path = PathArg(L, 0);
    if (path != nullptr) CPatrolManager::DisablePatrolPath(path);
    LuaParam::PushBool(L, path != nullptr);
    return 1;
}

int cmdAreaEnablePatrolPath(lua_State* L) {
    if (const Path* path = PathArg(L, 0)) CPatrolManager::EnablePatrolPath(path);
    return 0;
}

int cmdAreaDisableAllPatrolPaths(lua_State*) {
    CPatrolManager::Disable();
    return 0;
}

int cmdAreaEnableAllPatrolPaths(lua_State*) {
    CPatrolManager::Enable();
    return 0;
}

int cmdAreaInitPatrolPath(lua_State* L) {
    const Path* path = PathArg(L, 0);
    if (path == nullptr) return 0;
    const bool visionCone = LuaParam::GetParamCount(L) > 4 ? LuaParam::GetBool(L, 4) : true;
    CPatrolManager::InitPath(path, LuaParam::GetInt(L, 1), LuaParam::GetInt(L, 2), LuaParam::GetInt(L, 3), visionCone);
    return 0;
}

int cmdAreaSetActivePatrolPathHours(lua_State* L) {
    if (const Path* path = PathArg(L, 0))
        CPatrolManager::SetPatrolPathHours(path, LuaParam::GetInt(L, 1), LuaParam::GetInt(L, 2));
    return 0;
}

// Within a script only the patrol paths it loaded go; otherwise all of them.
int cmdAreaClearPatrolPaths(lua_State*) {
    const int script = ScriptManager::GetCurrentScriptId();
    if (script != -2)
        CPatrolManager::OnScriptDeletion(script);
    else
        CPatrolManager::ClearPatrolPaths();
    return 0;
}

int cmdAreaPatrolPathShowVisionCones(lua_State* L) {
    CPatrolManager::SetVisionConeOverride(LuaParam::GetBool(L, 0));
    return 0;
}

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
