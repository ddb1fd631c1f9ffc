/*
 * Script commands that read and change a ped's health, damage settings and last-hit record.
 * Arguments count from 0, and argument 0 names the ped, which is looked up afresh on each call.
 * The returned int is the number of values pushed for the script. When the ped can't be found,
 * setters do nothing, while getters push either a fallback or nothing at all, so scripts may
 * depend on which one a command does. The hit queries share the ped's HitRecord, which the clear
 * command resets.
 */
#include "game/script/commands/PedHealthCommands.h"

#include <cstdint>

#include "engine/script/LuaParam.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFlags.h"
#include "game/script/LuaFuncRef.h"
#include "game/script/ScriptEntities.h"
#include "game/world/HitRecord.h"

namespace {

// Pushed in place of both health and maximum health when there is no ped.
constexpr float kGoneMaxHealth = -100.0f;
// Slightly above zero, so a tiny rounding remainder such as 0.0000005 still counts as dead.
constexpr float kDeadHealth = 0.000001f;
constexpr float kDeathReactionStrength = 100.0f;
constexpr int kNumDamageMultipliers = 10;

int SetHealthPedFlag(lua_State* L, int flag) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_PedFlags.Set(flag, LuaParam::GetBool(L, 1, false));
    return 0;
}

// Null means either no ped or a ped without a record; callers treat both alike.
HitRecord* HitRecordOf(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    return ped != nullptr ? ped->GetHitRecord() : nullptr;
}

void PlayScriptHitReaction(CPed* ped, float strength) {
    ped->PlayHitReaction(strength, 0.0f, nullptr, -1, nullptr, nullptr, nullptr, false, nullptr, false, 0.0f, 0.0f,
                         false, true, false, -1, 0.0f, static_cast<CollisionType>(0));
}

// The ped keeps one damage multiplier each way for weapon hits, the one
// scripts tune; every index of the scripts' ten reaches it. An index outside
// them names nothing.
float* DamageMultiplier(CPed* ped, int index, bool given) {
    // Indexes 0 to 9 pass; -1 and 10 give null. The pointer returned leads into the ped itself, so
    // use it at once and don't keep it.
    if (ped == nullptr || index < 0 || index >= kNumDamageMultipliers) return nullptr;
    return given ? &ped->m_fDamageGivenMultiplier : &ped->m_fDamageTakenMultiplier;
}

int PushDamageMultiplier(lua_State* L, bool given) {
    const float* value = DamageMultiplier(GetPed(L, 0, nullptr), LuaParam::GetInt(L, 1), given);
    if (value == nullptr) return 0;
    LuaParam::PushFloat(L, *value);
    return 1;
}

int SetDamageMultiplier(lua_State* L, bool given) {
    // Since the indexes share one float, setting index 3 to 2.0 and then index 7 to 0.5 leaves 0.5
    // for both.
    if (float* value = DamageMultiplier(GetPed(L, 0, nullptr), LuaParam::GetInt(L, 1), given))
        *value = LuaParam::GetFloat(L, 2);
    return 0;
}

}  // namespace

// The window is taken as 16 bits of milliseconds; argument 1 is not used.
int cmdPedIsHit(lua_State* L) {
    const HitRecord* hit = HitRecordOf(L);
    // The cast wraps: 65536 becomes 0, and 70000 becomes 4464, a window of 4.464 seconds.
    const auto ms = static_cast<uint16_t>(LuaParam::GetInt(L, 2));
    LuaParam::PushBool(L, hit != nullptr && hit->WasHit(static_cast<float>(ms) / 1000.0f));
    return 1;
}

int cmdPedGetWhoHitMeLast(lua_State* L) {
    const HitRecord* hit = HitRecordOf(L);
    const CPed* hitter = hit != nullptr ? hit->m_Hitter.Get() : nullptr;
    if (hitter == nullptr) return 0;
    LuaParam::PushInt(L, static_cast<int>(GetPedID(hitter)));
    return 1;
}

int cmdPedGetVehicleWhoHitMeLast(lua_State* L) {
    const HitRecord* hit = HitRecordOf(L);
    const CPed* hitter = hit != nullptr ? hit->m_Hitter.Get() : nullptr;
    // The vehicle is the one the hitter is in now, not at the time of the hit, so a hitter who has
    // since got out yields nothing.
    if (hitter == nullptr || !hitter->IsInVehicle() || hitter->GetMyVehicle() == nullptr) return 0;
    LuaParam::PushInt(L, CPools::GetVehicleIndex(hitter->GetMyVehicle()));
    return 1;
}

int cmdPedGetMaxHealth(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    LuaParam::PushFloat(L, ped != nullptr ? ped->m_fMaxHealth : kGoneMaxHealth);
    return 1;
}

int cmdPedSetMaxHealth(lua_State* L) {
    // Current health is left as it is, even if it now exceeds the maximum.
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_fMaxHealth = LuaParam::GetFloat(L, 1);
    return 0;
}

int cmdPedGetHealth(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    LuaParam::PushFloat(L, ped != nullptr ? ped->m_fHealth : kGoneMaxHealth);
    return 1;
}

int cmdPedSetHealth(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    const float value = LuaParam::GetFloat(L, 1);
    ped->SetHealth(value);
    // The maximum only ever rises here: with a maximum of 100, setting 150 makes it 150, while
    // setting 60 leaves it at 100.
    if (value > ped->m_fMaxHealth) ped->m_fMaxHealth = value;
    return 0;
}

// Anything that is not a living ped counts as dead.
int cmdPedIsDead(lua_State* L) {
    // The type is tested first, so nil or another non-integer skips the lookup and reports dead.
    const CPed* ped = LuaParam::IsInt(L, 0) ? GetPed(L, 0, nullptr) : nullptr;
    LuaParam::PushBool(L, ped == nullptr || ped->m_bIsDead);
    return 1;
}

int cmdPedSetSpecialRate(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->SetSpecialRate(LuaParam::GetFloat(L, 1));
    return 0;
}

int cmdPedSetSpecial(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->SetSpecial(LuaParam::GetInt(L, 1));
    return 0;
}

int cmdPedGetSpecial(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    LuaParam::PushInt(L, ped->m_nSpecialPoints);
    return 1;
}

int cmdPedSetInvulnerable(lua_State* L) { return SetHealthPedFlag(L, kPedFlagInvulnerable); }
int cmdPedSetInvulnerableToPlayer(lua_State* L) { return SetHealthPedFlag(L, kPedFlagInvulnerableToPlayer); }

int cmdPedClearHitRecord(lua_State* L) {
    if (HitRecord* hit = HitRecordOf(L)) {
        hit->ClearHit();
        // The who-hit-me commands look only at m_Hitter, so it must be emptied here for them to
        // stop reporting the old hitter.
        hit->m_Hitter = nullptr;
    }
    return 0;
}

int cmdPedSetHitRecordDamage(lua_State* L) {
    if (HitRecord* hit = HitRecordOf(L)) hit->m_fDamagePending = LuaParam::GetFloat(L, 1);
    return 0;
}

int cmdPedGetHitRecordDamage(lua_State* L) {
    const HitRecord* hit = HitRecordOf(L);
    if (hit == nullptr) return 0;
    LuaParam::PushFloat(L, hit->m_fDamagePending);
    return 1;
}

// Only damage that kills plays a reaction, the death one.
int cmdPedApplyDamage(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    ped->applyDamage(LuaParam::GetFloat(L, 1), nullptr);
    // Health is read after the damage has been applied. The reaction uses the fixed strength, not
    // the damage amount.
    if (ped->m_fHealth <= kDeadHealth) PlayScriptHitReaction(ped, kDeathReactionStrength);
    return 0;
}

int cmdPedPlayHitReaction(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    const float damage = LuaParam::GetFloat(L, 1);
    ped->applyDamage(damage, nullptr);
    // One number serves as both damage and reaction strength, and the reaction plays whether or
    // not the ped survives.
    PlayScriptHitReaction(ped, damage);
    return 0;
}

int cmdPedGetImmortalFlag(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    LuaParam::PushBool(L, ped != nullptr && ped->m_PedFlags.Get(kPedFlagImmortal));
    return 1;
}

int cmdPedSetImmortalFlag(lua_State* L) { return SetHealthPedFlag(L, kPedFlagImmortal); }

int cmdPedSetMissionCritical(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    const bool on = LuaParam::GetBool(L, 1, false);
    ped->m_PedFlags.Set(kPedFlagMissionCritical, on);
    // A count above 2 means argument 2 was passed. A function is stored as the callback and
    // anything else, such as nil, drops the stored one; a call with just the ped and the switch
    // keeps it.
    if (LuaParam::GetParamCount(L) > 2) {
        if (LuaParam::IsFunction(L, 2))
            LuaParam::GetFunction(L, 2, ped->m_MissionCriticalCallback);
        else
            ped->m_MissionCriticalCallback.Release();
    }
    // Set on every call, so leaving out argument 3 turns the notification off.
    ped->m_PedFlags.Set(kPedFlagCriticalHitNotify, LuaParam::GetBool(L, 3, false));
    // This comes last so that switching off also drops a callback passed in the same call, and no
    // function reference stays held.
    if (!on) ped->m_MissionCriticalCallback.Release();
    return 0;
}

int cmdPedGetDamageGivenMultiplier(lua_State* L) { return PushDamageMultiplier(L, true); }
int cmdPedSetDamageGivenMultiplier(lua_State* L) { return SetDamageMultiplier(L, true); }
int cmdPedGetDamageTakenMultiplier(lua_State* L) { return PushDamageMultiplier(L, false); }
int cmdPedSetDamageTakenMultiplier(lua_State* L) { return SetDamageMultiplier(L, false); }

int cmdPedSetNoDamageNextFall(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) {
        const bool on = LuaParam::GetBool(L, 1, false);
        // The ped flag and the member are written together; change both or they will disagree.
        ped->m_PedFlags.Set(kPedFlagNoPendingFallDamage, on);
        ped->m_bNoDamageOnNextFall = on;
    }
    return 0;
}

int cmdPedSetMinHealth(lua_State* L) {
    // Only the bound is stored; health already below it is not raised here.
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_fMinHealth = LuaParam::GetFloat(L, 1);
    return 0;
}
