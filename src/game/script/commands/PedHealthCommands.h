#pragma once
// The ped commands of health: health and its bounds, the special meter,
// damage multipliers, protection flags, damage and hit reactions, and the
// record of the last hit a ped took.
struct lua_State;

int cmdPedIsHit(lua_State* L);
int cmdPedGetWhoHitMeLast(lua_State* L);
int cmdPedGetVehicleWhoHitMeLast(lua_State* L);
int cmdPedGetMaxHealth(lua_State* L);
int cmdPedSetMaxHealth(lua_State* L);
int cmdPedGetHealth(lua_State* L);
// PedSetHealth(ped, value): a value above the maximum raises the maximum.
int cmdPedSetHealth(lua_State* L);
int cmdPedIsDead(lua_State* L);
int cmdPedSetSpecialRate(lua_State* L);
int cmdPedSetSpecial(lua_State* L);
int cmdPedGetSpecial(lua_State* L);
int cmdPedSetInvulnerable(lua_State* L);
int cmdPedSetInvulnerableToPlayer(lua_State* L);
int cmdPedClearHitRecord(lua_State* L);
int cmdPedSetHitRecordDamage(lua_State* L);
int cmdPedGetHitRecordDamage(lua_State* L);
int cmdPedApplyDamage(lua_State* L);
int cmdPedPlayHitReaction(lua_State* L);
int cmdPedGetImmortalFlag(lua_State* L);
int cmdPedSetImmortalFlag(lua_State* L);
int cmdPedSetMissionCritical(lua_State* L);
int cmdPedGetDamageGivenMultiplier(lua_State* L);
int cmdPedSetDamageGivenMultiplier(lua_State* L);
int cmdPedGetDamageTakenMultiplier(lua_State* L);
int cmdPedSetDamageTakenMultiplier(lua_State* L);
int cmdPedSetNoDamageNextFall(lua_State* L);
int cmdPedSetMinHealth(lua_State* L);
