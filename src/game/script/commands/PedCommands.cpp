#include "game/script/commands/PedCommands.h"

#include "engine/script/LuaParam.h"
#include "game/ai/ObjectiveQueue.h"
#include "game/ai/SimpleObjectives.h"
#include "game/peds/Ped.h"
#include "game/script/ScriptEntities.h"

int cmdPedIsValid(lua_State* L) {
    LuaParam::PushBool(L, LuaParam::IsInt(L, 0) && GetPed(L, 0, nullptr) != nullptr);
    return 1;
}

namespace {

// A script's speed index as a move speed: walk, jog, run, sprint, or -1 for
// index 4; any other value, or none, is the command's default.
float ScriptIntentionSpeed(lua_State* L, int i, float fallback) {
    if (!LuaParam::IsInt(L, i)) return fallback;
    static constexpr float kSpeeds[] = {0.3f, 0.7f, 1.1f, 1.5f, -1.0f};
    const int index = LuaParam::GetInt(L, i, -1);
    return index >= 0 && index < 5 ? kSpeeds[index] : fallback;
}

}  // namespace

int cmdPedWander(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr))
        ped->m_ObjectiveQueue.SetDefaultObjective(new WanderObjective(ped, ScriptIntentionSpeed(L, 1, 0.3f)));
    return 0;
}
