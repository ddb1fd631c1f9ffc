#pragma once
// The inventory commands: the player's weapons and carried items given,
// counted and taken by model. A model of the weapon range is kept by his
// weapon inventory, one of the object range by the HUD's item list; any
// other model names nothing (except for the weapon and ammunition gifts,
// which hand it to the weapon inventory as it is).
struct lua_State;

int cmdPlayerHasSpace(lua_State* L);
int cmdGiveItemToPlayer(lua_State* L);
int cmdPlayerHasItem(lua_State* L);
int cmdRemovePlayerItem(lua_State* L);
int cmdItemGetCurrentNum(lua_State* L);
int cmdItemSetCurrentNum(lua_State* L);
int cmdIsItemAWeapon(lua_State* L);
int cmdGiveWeaponToPlayer(lua_State* L);
int cmdGiveAmmoToPlayer(lua_State* L);
int cmdPlayerUnequip(lua_State* L);
int cmdWeaponEquipped(lua_State* L);

// Which store keeps a model.
enum class InventoryKind { None, Weapon, Item };
InventoryKind InventoryKindOf(int model);

// The model of the weapon in the player's hand, -1 for none.
int PlayerHeldWeaponModel();

// How many of the model the player holds in the store that keeps it; 0 for
// a model neither keeps or without a player.
int PlayerHeldCount(int model);
