#include "game/script/commands/SpecialEntityCommands.h"

#include "base/Hash.h"
#include "engine/script/LuaParam.h"
#include "game/areas/PointList.h"
#include "game/areas/PointListManager.h"
#include "game/missions/CharacterTriggers.h"
#include "game/script/PersistentEntities.h"

namespace {

constexpr float kDegreesToRadians = 3.14159265f / 180.0f;
// A plain trigger: any attitude from abhorrence up will talk.
constexpr int kAttitudeAbhor = 0;
constexpr int kOperatorGreaterEqual = 5;

}  // namespace

int cmdAreaLoadSpecialEntities(lua_State* L) {
    const char* name = LuaParam::GetString(L, 0);
    if (name == nullptr) return 0;
    const unsigned int key = HashUCstring(name);
    if (LuaParam::GetBool(L, 1, false))
        g_PersistentEntities.AllowSpecialEntities(key);
    else
        g_PersistentEntities.DontAllowSpecialEntities(key);
    return 0;
}

int cmdAreaEnsureSpecialEntitiesAreCreated(lua_State*) {
    g_PersistentEntities.EnsureSpecialEntitiesInMemory();
    return 0;
}

int cmdAreaEnsureSpecialEntitiesAreCreatedWithOverride(lua_State* L) {
    const auto kind = static_cast<SpecialEntityTypeEnum::Enum>(LuaParam::GetInt(L, 1, 0));
    g_PersistentEntities.EntityOverride(LuaParam::GetString(L, 0), kind);
    g_PersistentEntities.EnsureSpecialEntitiesInMemory();
    g_PersistentEntities.EntityOverride(nullptr, SpecialEntityTypeEnum::Never);
    return 0;
}

int cmdPedCharacterTrigger(lua_State* L) {
    const int model = LuaParam::GetInt(L, 0, -1);
    PointList* list = LuaParam::IsString(L, 1) ? g_PointListManager.GetPointList(LuaParam::GetString(L, 1))
                                               : g_PointListManager.GetPointList(LuaParam::GetInt(L, 1, -1));
    WorldPoint* point = list != nullptr ? list->Begin() : nullptr;
    if (model < 0 || point == nullptr) return 0;
    CharacterTriggers::getInstance()->AddCharacterTrigger(
        static_cast<unsigned int>(model), list->m_nAreaCode, point->m_vecPosition, point->m_fYaw * kDegreesToRadians,
        LuaParam::GetFloat(L, 2, 0.0f), LuaParam::GetString(L, 3, ""), LuaParam::GetString(L, 4, ""), kAttitudeAbhor,
        kOperatorGreaterEqual, -1, false, false, 0, nullptr, nullptr, false, -1, false, -1, nullptr);
    return 0;
}
