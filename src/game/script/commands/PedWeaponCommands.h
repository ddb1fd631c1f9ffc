#pragma once
// The ped commands of weapons, ammunition, money and stats: arming and
// disarming, what a ped holds, its inventory snapshot, projectiles and the
// money it carries.
struct lua_State;

int cmdPedOverrideStat(lua_State* L);
int cmdPedSetMoney(lua_State* L);
int cmdPedGetMoney(lua_State* L);
// PedSetWeapon(ped, model, ammo, [select]): the script's count replaces the
// ammunition held; the weapon becomes the one the ped asks for.
int cmdPedSetWeapon(lua_State* L);
int cmdPedSetWeaponNow(lua_State* L);
int cmdPedClearWeapon(lua_State* L);
int cmdPedClearAllWeapons(lua_State* L);
int cmdPedSetRemoveOwnedProj(lua_State* L);
int cmdPedSetProjectileLifetime(lua_State* L);
int cmdPedHasWeapon(lua_State* L);
int cmdPedSetProjDest(lua_State* L);
int cmdPedGetLastHitWeapon(lua_State* L);
int cmdPedDestroyWeapon(lua_State* L);
int cmdPedGetWeapon(lua_State* L);
int cmdPedIsPropAttached(lua_State* L);
int cmdPedGetAmmoCount(lua_State* L);
int cmdPedSaveWeaponInventorySnapshot(lua_State* L);
int cmdPedRestoreWeaponInventorySnapshot(lua_State* L);
int cmdPedDeleteWeaponInventorySnapshot(lua_State* L);
int cmdPedSetWeaponFlag(lua_State* L);
