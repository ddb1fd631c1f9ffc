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

// A number, not a string that reads as one: a sound may be named "12".
bool IsNumberArg(lua_State* L, int i) { return ScriptVM::TypeAt(L, i + 1) == ScriptVM::Type::Number; }

CEntity* TriggerProp(lua_State* L) { return g_TriggerManager.GetProp(LuaParam::GetInt(L, 0, -1)); }

// The entity of a pool handle and kind (arguments 0 and 1) when pair,
// else the prop of the trigger in argument 0; the arguments after it start
// at *next.
CEntity* EntityArg(lua_State* L, bool pair, int* next = nullptr) {
    if (next != nullptr) *next = pair ? 2 : 1;
    if (pair) return CPools::GetEntity(LuaParam::GetInt(L, 0, -1), LuaParam::GetInt(L, 1, -1));
    return TriggerProp(L);
}

bool ExactlyTwo(lua_State* L) { return LuaParam::GetParamCount(L) == 2; }

}  // namespace

int cmdPAnimFollowPath(lua_State* L) {
    int next = 1;
    CEntity* entity = EntityArg(L, IsNumberArg(L, 2), &next);
    if (entity == nullptr) return 0;
    g_EntityPathWrappers.SetPathWrapper(entity, PathManager::GetPathWrapper(LuaParam::GetInt(L, next, -1)),
                                        LuaParam::GetBool(L, next + 1, false));
    if (LuaParam::GetParamCount(L) > next + 2) {
        if (ScriptFunction* callback = g_EntityPathWrappers.GetLuaFuncRef(entity))
            LuaParam::GetFunction(L, next + 2, *callback);
    }
    return 0;
}

int cmdIsPathDone(lua_State* L) {
    bool done = false;
    if (CEntity* prop = TriggerProp(L)) {
        const EntityPathWrapper* slot = g_EntityPathWrappers.GetEntityPathWrapper(prop);
        const PathWrapper* wrapper = slot != nullptr ? slot->GetWrapper() : nullptr;
        done = wrapper != nullptr && wrapper->GetPath() != nullptr && wrapper->IsAtEnd();
    }
    LuaParam::PushBool(L, done);
    return 1;
}

int cmdPAnimFollowPathReset(lua_State* L) {
    if (CEntity* entity = EntityArg(L, ExactlyTwo(L))) g_EntityPathWrappers.ResetPathWrapper(entity);
    return 0;
}

int cmdPAnimSetPathFollowSpeed(lua_State* L) {
    int next = 1;
    if (CEntity* entity = EntityArg(L, LuaParam::GetParamCount(L) == 3, &next))
        g_EntityPathWrappers.SetPathWrapperVelocity(entity, LuaParam::GetFloat(L, next, 0.0f));
    return 0;
}

int cmdPAnimGetPathFollowSpeed(lua_State* L) {
    const bool pair = ExactlyTwo(L);
    CEntity* entity = EntityArg(L, pair);
    // A trigger without a prop answers nothing; a handle naming nothing 0.
    if (entity == nullptr && !pair) return 0;
    LuaParam::PushFloat(L, entity != nullptr ? g_EntityPathWrappers.GetPathWrapperVelocity(entity) : 0.0f);
    return 1;
}

int cmdPAnimStopFollowPath(lua_State* L) {
    if (CEntity* entity = EntityArg(L, ExactlyTwo(L))) g_EntityPathWrappers.ClearPathWrapper(entity);
    return 0;
}

// A last boolean argument of true stops the loop instead.
int cmdPAnimFollowPathSoundLoop(lua_State* L) {
    const int count = LuaParam::GetParamCount(L);
    int next = 1;
    CEntity* entity = EntityArg(L, count >= 2 && IsNumberArg(L, 0) && IsNumberArg(L, 1), &next);
    if (entity == nullptr) return 0;
    const bool stop = count > next + 1 && LuaParam::IsBool(L, count - 1) && LuaParam::GetBool(L, count - 1);
    g_EntityPathWrappers.SetLoopingSound(entity, stop ? nullptr : LuaParam::GetString(L, next, nullptr));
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
