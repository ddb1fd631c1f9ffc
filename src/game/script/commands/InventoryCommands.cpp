/*
 * Gives, takes, counts and equips what the player carries, for Lua scripts. Most commands first
 * sort the model number into weapon, item or neither. Weapons then go to the player ped's
 * inventory and items to cHUDItems, while a model that is neither changes nothing and counts as 0.
 * The commands for new weapons and ammunition skip the sorting and go straight to the inventory.
 * Ped and inventory are looked up on every call, and either may be missing.
 */
#include "game/script/commands/InventoryCommands.h"

#include "engine/script/LuaParam.h"
#include "game/core/ModelIndices.h"
#include "game/hud/HUDItems.h"
#include "game/hud/HUDWeapons.h"
#include "game/peds/Ped.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponInventory.h"
#include "game/world/World.h"

namespace {

CPed* InventoryPlayerPed() { return CWorld::Player.m_pPed; }

// Null both when there is no player ped and when the ped has no inventory, so callers need just
// one test.
CWeaponInventory* InventoryOfPlayer() {
    CPed* player = InventoryPlayerPed();
    return player != nullptr ? player->m_pWeaponInventory : nullptr;
}

// Before the model lists are read both ends are -1: no model lies between.
bool InModelRange(int model, int first, int last) { return model >= 0 && first >= 0 && model >= first && model <= last; }

}  // namespace

// Empty hands and a missing ped both give -1, which is never a valid model here.
int PlayerHeldWeaponModel() {
    const CPed* player = InventoryPlayerPed();
    return player != nullptr && player->m_pWeapon != nullptr ? player->m_pWeapon->GetModelIndex() : -1;
}

// Weapons are tested first, so a model inside both ranges would count as a weapon.
InventoryKind InventoryKindOf(int model) {
    if (InModelRange(model, MI_FIRSTWEAPON, MI_LASTWEAPON)) return InventoryKind::Weapon;
    if (InModelRange(model, MI_FIRSTOBJECT, MI_LASTOBJECT)) return InventoryKind::Item;
    return InventoryKind::None;
}

// Shared by cmdPlayerHasItem and cmdItemGetCurrentNum, so the two can't disagree about what the
// player has.
int PlayerHeldCount(int model) {
    switch (InventoryKindOf(model)) {
        case InventoryKind::Weapon: {
            const CWeaponInventory* inventory = InventoryOfPlayer();
            return inventory != nullptr ? inventory->FindGetCount(model) : 0;
        }
        case InventoryKind::Item: return cHUDItems::GetNumber(model);
        case InventoryKind::None: break;
    }
    return 0;
}

// Asked by scripts, answered by nothing: they read nil.
int cmdPlayerHasSpace(lua_State*) { return 0; }

int cmdGiveItemToPlayer(lua_State* L) {
    const int model = LuaParam::GetInt(L, 0);
    // The count counts only as the second of exactly two arguments.
    const int count = LuaParam::GetParamCount(L) == 2 ? LuaParam::GetInt(L, 1) : 1;
    switch (InventoryKindOf(model)) {
        case InventoryKind::Weapon:
            if (CWeaponInventory* inventory = InventoryOfPlayer()) inventory->Add(model, count, true, false);
            break;
        case InventoryKind::Item: cHUDItems::AddItem(model, count, true, false); break;
        case InventoryKind::None: break;
    }
    return 0;
}

int cmdPlayerHasItem(lua_State* L) {
    LuaParam::PushBool(L, PlayerHeldCount(LuaParam::GetInt(L, 0)) != 0);
    return 1;
}

int cmdRemovePlayerItem(lua_State* L) {
    const int model = LuaParam::GetInt(L, 0);
    switch (InventoryKindOf(model)) {
        case InventoryKind::Weapon: {
            CWeaponInventory* inventory = InventoryOfPlayer();
            if (inventory == nullptr) break;
            // A weapon in hand is put away before its count drops to 0, so the player isn't left
            // holding something no longer owned. A weapon's model is never negative, so empty
            // hands (-1) can't match.
            if (PlayerHeldWeaponModel() == model) {
                if (HUDWeapons* display = HUDWeapons::Get()) display->SetCurrentWeapon(-1);
                HUDWeapons::WeaponOff();
            }
            inventory->FindSetCount(model, 0, true);
            break;
        }
        case InventoryKind::Item: cHUDItems::RemoveItem(model); break;
        case InventoryKind::None: break;
    }
    return 0;
}

int cmdItemGetCurrentNum(lua_State* L) {
    LuaParam::PushInt(L, PlayerHeldCount(LuaParam::GetInt(L, 0)));
    return 1;
}

// Sets the count outright and doesn't add to it. Unlike cmdRemovePlayerItem, it does nothing about
// a weapon in hand when the count is 0.
int cmdItemSetCurrentNum(lua_State* L) {
    const int model = LuaParam::GetInt(L, 0);
    const int count = LuaParam::GetInt(L, 1);
    switch (InventoryKindOf(model)) {
        case InventoryKind::Weapon:
            if (CWeaponInventory* inventory = InventoryOfPlayer()) inventory->FindSetCount(model, count, true);
            break;
        case InventoryKind::Item: cHUDItems::SetNumber(model, count); break;
        case InventoryKind::None: break;
    }
    return 0;
}

int cmdIsItemAWeapon(lua_State* L) {
    LuaParam::PushBool(L, InventoryKindOf(LuaParam::GetInt(L, 0)) == InventoryKind::Weapon);
    return 1;
}

int cmdGiveWeaponToPlayer(lua_State* L) {
    // The weapon is announced unless a second argument says otherwise.
    const bool show = LuaParam::GetParamCount(L) >= 2 ? LuaParam::GetBool(L, 1) : true;
    if (CWeaponInventory* inventory = InventoryOfPlayer()) inventory->GiveNewWeapon(LuaParam::GetInt(L, 0), show, false);
    return 0;
}

int cmdGiveAmmoToPlayer(lua_State* L) {
    // The model and the amount come first here, so the optional flag is the third argument.
    const bool show = LuaParam::GetParamCount(L) >= 3 ? LuaParam::GetBool(L, 2) : true;
    if (CWeaponInventory* inventory = InventoryOfPlayer())
        inventory->GiveAmmo(LuaParam::GetInt(L, 0), LuaParam::GetInt(L, 1), show, false);
    return 0;
}

// Puts the weapon away without touching its count in the inventory.
int cmdPlayerUnequip(lua_State*) {
    HUDWeapons::WeaponOff();
    return 0;
}

int cmdWeaponEquipped(lua_State* L) {
    const int held = PlayerHeldWeaponModel();
    // A second argument turns the question into whether anything is held.
    LuaParam::PushBool(L, LuaParam::GetParamCount(L) == 1 ? held == LuaParam::GetInt(L, 0) : held != -1);
    return 1;
}
