#pragma once
// The shop commands: the clerk, the camera, the conversation's nodes and the
// goods set up for a visit, the shop started and ended, and its queries.
struct lua_State;

int cmdShopSetShopKeepInfo(lua_State* L);
int cmdShopSetPlayerPos(lua_State* L);
int cmdShopSetCameraPos(lua_State* L);
int cmdShopSetCameraZoomPercentage(lua_State* L);
int cmdShopSetCameraAngleOffset(lua_State* L);
int cmdShopSetConversationTree(lua_State* L);
int cmdShopAddItem(lua_State* L);
int cmdShopStart(lua_State* L);
int cmdShopEnd(lua_State* L);
int cmdShopIsActive(lua_State* L);
int cmdShopSetOnStopShoppingCB(lua_State* L);
int cmdShopGetClerkID(lua_State* L);
int cmdShopSetIsPlayerInShop(lua_State* L);
