/*
 * Lets scripts arm, disarm and query a ped and set its money, stats and projectile data. Arguments
 * are read from the Lua state by position, starting at 0 with the ped, and a ped that cannot be
 * found makes a setter do nothing and a query push a default. Giving a weapon touches three places
 * that have to agree: the counts in the ped's inventory, the model requested through its action
 * intention, and, for a player, the HUD weapon display. The equipped weapon is a fourth thing,
 * read from the ped itself, and can differ from the request until the ped's selection nodes have
 * run.
 */
#include "game/script/commands/PedWeaponCommands.h"

#include <cstdint>
#include <strings.h>

#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/script/LuaParam.h"
#include "game/hud/Hud.h"
#include "game/hud/HUDWeapons.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFlags.h"
#include "game/script/commands/PedCommandShared.h"
#include "game/streaming/BaseModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponAccessoryContainer.h"
#include "game/weapons/WeaponInventory.h"
#include "game/world/HitRecord.h"

namespace {

// Index into the ped flags, set by cmdPedSetWeaponNow before the weapon is given.
constexpr int kPedFlagSelectWeaponAtOnce = 29;
// Count handed to Remove when a model should go entirely. GiveScriptWeapon asks for the exact
// count held instead.
constexpr int kRemoveAll = 1000;
constexpr float kWeaponControllerNudge = 0.0001f;

// The cast gives null when the slot is empty or holds another component, so callers test the
// result.
HUDWeapons* HudWeaponDisplay() {
    return dynamic_cast<HUDWeapons*>(CHud::m_HUDComponentPtrArray[HUDWeapons::kSlot]);
}

// Peds other than the player leave the display alone, so scripts can arm them without changing
// what the player sees.
void ShowHudWeapon(const CPed& ped, int model) {
    if (!ped.IsPlayer()) return;
    if (HUDWeapons* display = HudWeaponDisplay()) display->SetCurrentWeapon(model);
}

// The weapon the ped's weapon-selection nodes are asked to take up.
void SetRequestedWeapon(CPed& ped, int model) {
    // Without an action intention there is nowhere to keep the request, and the call does nothing.
    if (ActionIntention* intention = ped.GetActionIntention()) intention->m_DesiredWeapon = model;
}

// An unarmed ped gives -1, the same value that stands for no weapon in requests and on the HUD.
int EquippedModel(const CPed& ped) { return ped.m_pWeapon != nullptr ? ped.m_pWeapon->GetModelIndex() : -1; }

// The model whose count is the weapon's ammunition: the one its tuning
// names, else the weapon itself; -1 for a model without tuning.
int AmmunitionModel(int model) {
    const CBaseModelInfo* info = CModelInfo::GetModelInfo(model);
    ObjectButes* butes = info != nullptr ? info->m_pButes : nullptr;
    if (butes == nullptr) return -1;
    butes->InitHidden();
    return butes->m_nWeaponModel >= 0 ? butes->m_nWeaponModel : model;
}

// Shared by both set commands; the ped is already resolved and the remaining arguments are read
// here. Say model 300 names 301 as its ammunition, and the script passes 20 while the ped holds 5
// of 301. One 300 is added if the ped has none, the 5 are removed, 20 are added without selecting
// 301, and 300 becomes the request.
void GiveScriptWeapon(lua_State* L, CPed& ped) {
    const int model = LuaParam::GetInt(L, 1);
    // Model -1 only withdraws the request and blanks the HUD; the inventory keeps its contents.
    if (model == -1) {
        SetRequestedWeapon(ped, -1);
        ShowHudWeapon(ped, -1);
        return;
    }
    const int ammo = AmmunitionModel(model);
    CWeaponInventory* inventory = ped.m_pWeaponInventory;
    if (ammo < 0 || inventory == nullptr) return;
    // The select argument counts only when a fourth argument is passed; otherwise the weapon is
    // selected.
    const bool select = LuaParam::GetParamCount(L) >= 4 ? LuaParam::GetBool(L, 3, true) : true;
    if (ammo != model && inventory->FindGetCount(model) == 0) inventory->Add(model, 1, select, false);
    // Removing what is held first makes the script's number a replacement, not an addition.
    inventory->Remove(ammo, inventory->FindGetCount(ammo));
    // For a weapon that is its own ammunition this is the add that brings it in, so the select
    // choice applies here; separate ammunition is not selected.
    inventory->Add(ammo, static_cast<int16_t>(LuaParam::GetInt(L, 2)), model == ammo && select, false);
    SetRequestedWeapon(ped, model);
    ShowHudWeapon(ped, model);
}

// The equipped weapon goes out of the ped's hands.
void DisarmPed(CPed& ped) { ped.ShutDownCurrentWeapon(); }

// Runs one inventory action for the snapshot commands. The parameter is a plain function pointer,
// so the lambdas passed in cannot capture anything.
int ForPed(lua_State* L, void (*action)(CWeaponInventory&)) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped != nullptr && ped->m_pWeaponInventory != nullptr) action(*ped->m_pWeaponInventory);
    return 0;
}

}  // namespace

int cmdPedOverrideStat(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->SetStat(LuaParam::GetInt(L, 1), LuaParam::GetInt(L, 2));
    return 0;
}

int cmdPedSetMoney(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    const int cents = LuaParam::GetInt(L, 1);
    // A negative amount is ignored and the ped keeps its money; the check also keeps the unsigned
    // cast from turning it into a huge sum.
    if (ped != nullptr && cents >= 0) ped->SetMoneyCarriedInCents(static_cast<uint32_t>(cents));
    return 0;
}

int cmdPedGetMoney(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    LuaParam::PushInt(L, ped != nullptr ? static_cast<int>(ped->m_nMoneyCents) : 0);
    return 1;
}

int cmdPedSetWeapon(lua_State* L) {
    if (CPed* ped = GetPedOrPlayer(L, 0)) GiveScriptWeapon(L, *ped);
    return 0;
}

// Gives the weapon like cmdPedSetWeapon, then plays a selection node itself instead of leaving
// that to the ped's next update. The request must be set before the nodes are matched against the
// ped's context. If the node or controller is absent, the weapon has still been given and
// requested.
int cmdPedSetWeaponNow(lua_State* L) {
    CPed* ped = GetPedOrPlayer(L, 0);
    if (ped == nullptr) return 0;
    ped->m_PedFlags.Set(kPedFlagSelectWeaponAtOnce, true);
    GiveScriptWeapon(L, *ped);
    ActionNode* select = ActionNode::Find("/Global/Weapons/SelectActions", nullptr);
    ActionController* controller = ped->GetActionController();
    if (select == nullptr || controller == nullptr) return 0;
    ActionNode* play = nullptr;
    // The first child that yields a match wins; later children are not tried.
    for (int i = 0; i < select->GetChildCount() && play == nullptr; ++i) {
        ActionNode* child = select->GetChild(i);
        if (child != nullptr) play = child->Match(ped->GetContext());
    }
    if (play == nullptr) play = select->FindFirstPlayable();
    if (play == nullptr) return 0;
    controller->Play(play);
    // A tiny time step straight after Play lets the controller process the new node within this
    // command.
    controller->Update(kWeaponControllerNudge);
    return 0;
}

int cmdPedClearWeapon(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr || ped->m_pWeaponInventory == nullptr) return 0;
    const int model = LuaParam::GetInt(L, 1);
    ped->m_pWeaponInventory->Remove(model, kRemoveAll);
    // Only the request is dropped here; unlike cmdPedDestroyWeapon, this command does not itself
    // shut down the weapon in hand.
    if (EquippedModel(*ped) == model) SetRequestedWeapon(*ped, -1);
    return 0;
}

int cmdPedClearAllWeapons(lua_State* L) {
    CPed* ped = GetPedOrPlayer(L, 0);
    if (ped == nullptr) return 0;
    // The weapon in hand is shut down before the inventory is emptied, and the request is cleared
    // so the ped is not asked to take it up again.
    DisarmPed(*ped);
    if (ped->m_pWeaponInventory != nullptr) ped->m_pWeaponInventory->Clear();
    SetRequestedWeapon(*ped, -1);
    return 0;
}

int cmdPedSetRemoveOwnedProj(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_PedFlags.Set(kPedFlagRemoveProjectiles, LuaParam::GetBool(L, 1, false));
    return 0;
}

int cmdPedSetProjectileLifetime(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_fProjectileLifetime = LuaParam::GetFloat(L, 1);
    return 0;
}

int cmdPedHasWeapon(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    // Tests the weapon in hand, not the inventory. The null check matters for model -1, which
    // would otherwise equal the result for an unarmed ped.
    LuaParam::PushBool(L, ped != nullptr && ped->m_pWeapon != nullptr && EquippedModel(*ped) == LuaParam::GetInt(L, 1));
    return 1;
}

int cmdPedSetProjDest(lua_State* L) {
    if (CPed* ped = GetPedOrPlayer(L, 0))
        ped->m_PedMemory.AddDestPoint(CVector(LuaParam::GetFloat(L, 1), LuaParam::GetFloat(L, 2), LuaParam::GetFloat(L, 3)));
    return 0;
}

// A ped that names nothing was hit by nothing: -1.
int cmdPedGetLastHitWeapon(lua_State* L) {
    CPed* ped = GetPedOrPlayer(L, 0);
    const HitRecord* hit = ped != nullptr ? ped->GetHitRecord() : nullptr;
    LuaParam::PushInt(L, hit != nullptr ? hit->m_DamageType : -1);
    return 1;
}

// Removes the model from the inventory, the hands and the player's HUD. Each place is checked by
// itself: a weapon that is carried but not equipped leaves the hands and the request as they are.
int cmdPedDestroyWeapon(lua_State* L) {
    CPed* ped = GetPedOrPlayer(L, 0);
    if (ped == nullptr) return 0;
    const int model = LuaParam::GetInt(L, 1);
    if (ped->m_pWeaponInventory != nullptr) ped->m_pWeaponInventory->Remove(model, kRemoveAll);
    if (ped->m_pWeapon != nullptr && EquippedModel(*ped) == model) {
        DisarmPed(*ped);
        SetRequestedWeapon(*ped, -1);
    }
    if (!ped->IsPlayer()) return 0;
    HUDWeapons* display = HudWeaponDisplay();
    // The HUD can focus on a model that is not in hand, so its own focus decides whether it is
    // blanked.
    if (display != nullptr && display->GetFocusWeapon() == model) {
        display->SetCurrentWeapon(-1);
        HUDWeapons::WeaponOff();
    }
    return 0;
}

int cmdPedGetWeapon(lua_State* L) {
    const CPed* ped = GetPedOrPlayer(L, 0);
    LuaParam::PushInt(L, ped != nullptr ? EquippedModel(*ped) : -1);
    return 1;
}

int cmdPedIsPropAttached(lua_State* L) {
    const CPed* ped = GetPedOrPlayer(L, 0);
    const char* name = LuaParam::GetString(L, 1);
    const CWeaponAccessoryContainer* accessories = ped != nullptr ? ped->m_pWeaponAccessoryContainer : nullptr;
    bool attached = false;
    if (accessories != nullptr && name != nullptr) {
        // "Any", in whatever letter case, accepts the first filled accessory slot without looking
        // up the model's name.
        const bool any = strcasecmp(name, "Any") == 0;
        for (int i = 0; i < CWeaponAccessoryContainer::kNumSlots && !attached; ++i) {
            const CWeapon* accessory = accessories->GetWeaponAccessory(i);
            if (accessory == nullptr) continue;
            const CBaseModelInfo* info = CModelInfo::GetModelInfo(accessory->GetModelIndex());
            attached = any || (info != nullptr && info->IsModelName(name));
        }
    }
    LuaParam::PushBool(L, attached);
    return 1;
}

int cmdPedGetAmmoCount(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    const CWeaponInventory* inventory = ped != nullptr ? ped->m_pWeaponInventory : nullptr;
    // Counts exactly the model asked for, without going through AmmunitionModel. A weapon with
    // separate ammunition needs the ammunition's model here to learn the rounds left.
    LuaParam::PushInt(L, inventory != nullptr ? inventory->FindGetCount(LuaParam::GetInt(L, 1)) : 0);
    return 1;
}

int cmdPedSaveWeaponInventorySnapshot(lua_State* L) {
    return ForPed(L, [](CWeaponInventory& inventory) { inventory.GenerateSnapshot(); });
}

int cmdPedRestoreWeaponInventorySnapshot(lua_State* L) {
    return ForPed(L, [](CWeaponInventory& inventory) { inventory.RestoreFromSnapshot(); });
}

int cmdPedDeleteWeaponInventorySnapshot(lua_State* L) {
    return ForPed(L, [](CWeaponInventory& inventory) { inventory.DeleteSnapshot(); });
}

// A flag word outside the weapon's words names nothing.
int cmdPedSetWeaponFlag(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    // The flag changes only while the named model is the one in hand; a weapon merely carried is
    // not affected.
    if (ped == nullptr || ped->m_pWeapon == nullptr || EquippedModel(*ped) != LuaParam::GetInt(L, 1)) return 0;
    ped->m_pWeapon->m_weaponFlags.Set(LuaParam::GetInt(L, 2), LuaParam::GetBool(L, 3, false));
    return 0;
}
