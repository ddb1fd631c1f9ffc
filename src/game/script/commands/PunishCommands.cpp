/*
 * Moves punishment values between script arguments and two stores: the Punish functions hold the
 * settings, the player's ped holds the points and counters. Each command looks the ped up afresh
 * through CWorld::Player, so no pointer outlives a call. Without a suitable ped, setters do
 * nothing and getters push 0. The return value is the number of results pushed for Lua.
 */
#include "game/script/commands/PunishCommands.h"

#include <cstdint>

#include "engine/script/LuaParam.h"
#include "game/peds/PlayerPed.h"
#include "game/script/Punish.h"
#include "game/world/World.h"

namespace {

CPed* PlayerOfRecord() { return CWorld::Player.m_pPed; }

// Null unless the ped passes IsPlayer and really is a CPlayerPed, whose fields the busted count
// and the minimum need.
CPlayerPed* PlayerAsPlayerPed() {
    CPed* ped = PlayerOfRecord();
    return ped != nullptr && ped->IsPlayer() ? dynamic_cast<CPlayerPed*>(ped) : nullptr;
}

}  // namespace

int cmdPlayerSetHighRisk(lua_State* L) {
    // Only the low half of the word counts.
    Punish::SetHighRisk((static_cast<uint32_t>(LuaParam::GetInt(L, 0)) & 0xFFFFu) != 0);
    return 0;
}

int cmdPlayerSetClassSkipCount(lua_State* L) {
    Punish::SetClassSkipCount(LuaParam::GetInt(L, 0));
    return 0;
}

int cmdPlayerGetPunishmentPoints(lua_State* L) {
    const CPed* ped = PlayerOfRecord();
    LuaParam::PushInt(L, ped != nullptr ? ped->m_nPunishmentPoints : 0);
    return 1;
}

int cmdPlayerIncPunishmentPoints(lua_State* L) {
    const int points = LuaParam::GetInt(L, 0);
    if (CPed* ped = PlayerOfRecord()) ped->IncPunishmentPoints(points);
    return 0;
}

int cmdPlayerSetPunishmentPoints(lua_State* L) {
    const int points = LuaParam::GetInt(L, 0);
    if (CPed* ped = PlayerOfRecord()) ped->SetPunishmentPoints(points);
    return 0;
}

int cmdPlayerScalePunishmentPoints(lua_State* L) {
    Punish::SetPunishmentScale(LuaParam::GetFloat(L, 0));
    return 0;
}

int cmdPlayerGetNumTimesBusted(lua_State* L) {
    const CPlayerPed* player = PlayerAsPlayerPed();
    LuaParam::PushInt(L, player != nullptr ? player->m_nBustedCount : 0);
    return 1;
}

int cmdPlayerSetMinPunishmentPoints(lua_State* L) {
    const int points = LuaParam::GetInt(L, 0);
    // Only the low byte is stored, so 300 becomes 44 and -1 becomes 255.
    if (CPlayerPed* player = PlayerAsPlayerPed()) player->m_nMinPunishmentPoints = static_cast<uint8_t>(points & 0xFF);
    return 0;
}

