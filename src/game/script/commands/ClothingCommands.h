/*
 * Declares the commands in the form Lua expects of a C function: each takes the state holding its
 * arguments and returns how many results it pushed. The forward declaration of lua_State is enough
 * for that, so including this header does not pull in Lua's own.
 */
#pragma once
// The clothing, barber and tattoo commands: what the player owns and wears,
// outfits, locks, the store screens' stock and the player's model.
struct lua_State;

int cmdClothingStoreAdd(lua_State* L);
int cmdBarberShopAdd(lua_State* L);
int cmdBarberShopSetGroupName(lua_State* L);
int cmdTattooStoreAdd(lua_State* L);
int cmdClothingStoreRegisterFeedbackCallback(lua_State* L);
int cmdBarberStoreRegisterFeedbackCallback(lua_State* L);
int cmdTattooStoreRegisterFeedbackCallback(lua_State* L);
int cmdClothingDefineOutfit(lua_State* L);
int cmdClothingSetPlayer(lua_State* L);
int cmdClothingSetPlayerOutfit(lua_State* L);
int cmdClothingSetPlayersHair(lua_State* L);
// Returns two values, a hash and a texture slot, unlike the outfit's getter, which returns the
// hash alone.
int cmdClothingGetPlayer(lua_State* L);
int cmdClothingGetPlayerOutfit(lua_State* L);
int cmdClothingGetPlayersHair(lua_State* L);
int cmdClothingPlayerOwns(lua_State* L);
int cmdClothingIsWearingOutfit(lua_State* L);
int cmdClothingIsWearingAnyOutfit(lua_State* L);
int cmdClothingGivePlayer(lua_State* L);
int cmdClothingRemovePlayer(lua_State* L);
int cmdClothingGivePlayerOutfit(lua_State* L);
int cmdClothingLock(lua_State* L);
int cmdClothingStoreLock(lua_State* L);
int cmdClothingExitButton(lua_State* L);
int cmdClothingBackup(lua_State* L);
int cmdClothingRestore(lua_State* L);
int cmdClothingOverlay(lua_State* L);
int cmdClothingBuildPlayer(lua_State* L);
