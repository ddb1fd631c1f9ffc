#include "game/script/commands/ShopCommands.h"

#include <cstdint>

#include "engine/script/LuaParam.h"
#include "game/areas/PointList.h"
#include "game/areas/PointListManager.h"
#include "game/core/ScriptFunction.h"
#include "game/progress/Shop.h"
#include "game/script/LuaFuncRef.h"
#include "game/script/ScriptEntities.h"

namespace {

cShop& TheShop() { return cShop::getInstance(); }

// A heading in degrees in x, as the shop keeps orientations.
CVector HeadingVector(float degrees) { return CVector(degrees, 0.0f, 0.0f); }

const char* TextArg(lua_State* L, int i) { return LuaParam::IsString(L, i) ? LuaParam::GetString(L, i) : ""; }

// The first point of the point list argument i names; null for a list that
// names none or has no point, which leaves the shop as it is.
const WorldPoint* ShopListFirstPoint(lua_State* L, int i) {
    PointList* list = g_PointListManager.GetPointList(LuaParam::GetInt(L, i));
    return list != nullptr ? list->Begin() : nullptr;
}

}  // namespace

int cmdShopSetShopKeepInfo(lua_State* L) {
    const int model = LuaParam::GetInt(L, 0);
    const WorldPoint* point = ShopListFirstPoint(L, 1);
    if (model < 0 || point == nullptr) return 0;
    TheShop().SetShopKeepInfo(static_cast<uint32_t>(model), point->m_vecPosition, HeadingVector(point->m_fYaw));
    return 0;
}

int cmdShopSetPlayerPos(lua_State* L) {
    if (const WorldPoint* point = ShopListFirstPoint(L, 0))
        TheShop().SetPlayerInfo(point->m_vecPosition, HeadingVector(point->m_fYaw));
    return 0;
}

int cmdShopSetCameraPos(lua_State* L) {
    if (const WorldPoint* point = ShopListFirstPoint(L, 0)) TheShop().SetCameraPos(point->m_vecPosition);
    return 0;
}

int cmdShopSetCameraZoomPercentage(lua_State* L) {
    TheShop().SetCameraZoomPercentage(LuaParam::GetFloat(L, 0));
    return 0;
}

int cmdShopSetCameraAngleOffset(lua_State* L) {
    TheShop().SetCameraAngleOffset(LuaParam::GetFloat(L, 0));
    return 0;
}

int cmdShopSetConversationTree(lua_State* L) {
    // The seventh text is given but not kept.
    TheShop().SetConversationTree(TextArg(L, 0), TextArg(L, 1), TextArg(L, 2), TextArg(L, 3), TextArg(L, 4),
                                  TextArg(L, 5), TextArg(L, 7));
    return 0;
}

int cmdShopAddItem(lua_State* L) {
    // The shelf is kept in a signed byte.
    const int shelf = static_cast<int8_t>(LuaParam::GetInt(L, 0) & 0xFF);
    const int model = LuaParam::GetInt(L, 1);
    const WorldPoint* point = ShopListFirstPoint(L, 2);
    // An item needs its model and its place on the shelf.
    if (model < 0 || point == nullptr) return 0;
    cShopItem* item = TheShop().AddItem(shelf, static_cast<uint32_t>(model), point->m_vecPosition,
                                        HeadingVector(point->m_fYaw), LuaParam::GetInt(L, 3), LuaParam::GetInt(L, 4),
                                        LuaParam::GetInt(L, 6, 1));
    if (item != nullptr && LuaParam::IsFunction(L, 5)) LuaParam::GetFunction(L, 5, item->m_BuyCallback);
    return 0;
}

int cmdShopStart(lua_State* L) {
    // Without a type the shop is a normal one.
    const int type = LuaParam::GetParamCount(L) >= 1 && !LuaParam::IsNil(L, 0) ? LuaParam::GetInt(L, 0) : 0;
    TheShop().StartShop(type);
    return 0;
}

int cmdShopEnd(lua_State*) {
    TheShop().EndShop();
    return 0;
}

int cmdShopIsActive(lua_State* L) {
    LuaParam::PushBool(L, TheShop().IsActive());
    return 1;
}

int cmdShopSetOnStopShoppingCB(lua_State* L) {
    ScriptFunction kept;
    if (LuaParam::IsFunction(L, 0)) LuaParam::GetFunction(L, 0, kept);
    TheShop().SetOnStopShoppingCB(static_cast<ScriptFunction&&>(kept));
    return 0;
}

int cmdShopGetClerkID(lua_State* L) {
    const CPed* clerk = TheShop().GetClerk();
    LuaParam::PushInt(L, clerk != nullptr ? static_cast<int>(GetPedID(clerk)) : 0);
    return 1;
}

int cmdShopSetIsPlayerInShop(lua_State* L) {
    TheShop().SetIsPlayerInShop(LuaParam::GetBool(L, 0));
    return 0;
}
