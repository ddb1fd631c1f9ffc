#include "game/script/commands/GiftRequirementCommands.h"

#include "base/Hash.h"
#include "engine/script/LuaParam.h"
#include "game/peds/Ped.h"
#include "game/progress/GiftRequirements.h"
#include "game/script/ScriptEntities.h"

namespace {

// A mission's upper-case name hash; anything but a string is none (0).
uint32_t MissionArg(lua_State* L, int i) {
    if (LuaParam::GetParamCount(L) <= i || !LuaParam::IsString(L, i)) return 0;
    const char* name = LuaParam::GetString(L, i);
    return name != nullptr ? HashUCstring(name) : 0;
}

}  // namespace

// model, gift, required mission, excluded mission, repeatable, chance and,
// optionally, a second required mission. A full table keeps what it has.
int cmdPedModelCreateGiftRequirement(lua_State* L) {
    CGiftRequirements::GiftRequirementEntry entry;
    entry.m_nModel = LuaParam::GetInt(L, 0, -1);
    entry.m_nGift = static_cast<int16_t>(LuaParam::GetInt(L, 1, 0));
    entry.m_nRequiredMission = MissionArg(L, 2);
    entry.m_nExcludedMission = MissionArg(L, 3);
    entry.m_bRepeatable = LuaParam::GetBool(L, 4, false) ? 1 : 0;
    const int chance = LuaParam::GetInt(L, 5, 100);
    entry.m_nChance = static_cast<int8_t>(chance < 0 ? 0 : chance > 100 ? 100 : chance);
    entry.m_nSecondRequiredMission = MissionArg(L, 6);
    g_GiftRequirements.AddGiftRequirement(entry);
    return 0;
}

int cmdResetGiftRequirements(lua_State*) {
    g_GiftRequirements.Reset();
    return 0;
}
