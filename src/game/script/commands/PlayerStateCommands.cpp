/*
 * Gives scripts access to the player's condition and standing: health, weapons, physical state,
 * saved values, grades, upgrades and social actions. Some of this lives on the ped, which may be
 * null, and some in the player record, which exists without one, so a command may do its record
 * half when there is no ped. The social commands share one step that turns an action number into a
 * table index, and the ped's tables must not be touched when it gives -1.
 */
#include "game/script/commands/PlayerStateCommands.h"

#include <cstdint>
#include <cstring>

#include "engine/actiontree/ActionIntention.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/script/LuaParam.h"
#include "game/ai/PedSocial.h"
#include "game/ai/SocialOverrideNodes.h"
#include "game/hud/HUDDetention.h"
#include "game/hud/HUDEntityHealth.h"
#include "game/hud/HUDWeapons.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFlags.h"
#include "game/progress/PlayerInfo.h"
#include "game/progress/UnlockManager.h"
#include "game/script/LuaFuncRef.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptEntities.h"
#include "game/script/ScriptManager.h"
#include "game/script/commands/CommandNames.h"
#include "game/script/commands/GeneralCommands.h"
#include "game/script/commands/InventoryCommands.h"
#include "game/script/commands/PedCombatCommands.h"
#include "game/weapons/WeaponInventory.h"
#include "game/weapons/WeaponInventoryItem.h"
#include "game/world/World.h"

namespace {

// The player states of a pass-out, asleep in a mission or off one.
constexpr int kStateKilled = 1;
// These values are compared with m_nRestartReason: cmdPlayerKilled writes the first, and
// cmdPlayerFellAsleep looks for the two sleep states.
constexpr int kStateAsleepInMission = 6;
constexpr int kStateAsleep = 7;

// The social actions the player's prompts offer, by their HUD number.
constexpr int kFirstSocialAction = 23;
constexpr int kLastSocialAction = 35;

// The buffers upgrade names are copied into: longer names are refused.
constexpr size_t kUnlockNameBuffer = 24;
constexpr size_t kHasUnlockedNameBuffer = 36;

CPlayerInfo& StateRecord() { return CWorld::Player; }
CPed* StatePlayerPed() { return CWorld::Player.m_pPed; }

// The index of a social action in the per-action tables, -1 outside them.
int PlayerSocialIndex(int action) {
    // Action 23 gives 0 and action 35 gives 12, while 22 and 36 give -1. The tables indexed with
    // this need 13 entries.
    return action >= kFirstSocialAction && action <= kLastSocialAction ? action - kFirstSocialAction : -1;
}

// Class numbers share their upper bound with the script save slots, so changing
// kNumScriptSaveSlots also changes which grades are accepted.
bool InClassGradeRange(int slot) { return slot >= 0 && slot < CPlayerInfo::kNumScriptSaveSlots; }

// Argument i as an upgrade name that fits its buffer; null otherwise.
const char* UpgradeNameArg(lua_State* L, int i, size_t buffer) {
    if (!LuaParam::IsString(L, i)) return nullptr;
    const char* name = LuaParam::GetString(L, i);
    // Strictly less, because the terminator needs a place too. Callers treat null as no name and
    // do nothing or answer false.
    return name != nullptr && std::strlen(name) < buffer ? name : nullptr;
}

}  // namespace

int cmdPlayerGetHealth(lua_State* L) {
    const CPed* player = StatePlayerPed();
    LuaParam::PushFloat(L, player != nullptr ? player->m_fHealth : 0.0f);
    return 1;
}

int cmdPlayerSetHealth(lua_State* L) {
    if (CPed* player = StatePlayerPed()) player->SetHealth(LuaParam::GetFloat(L, 0));
    return 0;
}

int cmdPlayerSetInvulnerable(lua_State* L) {
    // Only this one flag changes. It stays as set until something clears it, so a script that
    // turns it on has to turn it off again.
    if (CPed* player = StatePlayerPed()) player->m_PedFlags.Set(kPedFlagInvulnerable, LuaParam::GetBool(L, 0));
    return 0;
}

int cmdPlayerActivateCombatSphere(lua_State* L) {
    if (CPed* player = StatePlayerPed()) player->m_PedFlags.Set(kPedFlagCombatSphereForced, LuaParam::GetBool(L, 0));
    return 0;
}

int cmdPlayerSetWeapon(lua_State* L) {
    CPed* player = StatePlayerPed();
    CWeaponInventory* inventory = player != nullptr ? player->m_pWeaponInventory : nullptr;
    if (inventory == nullptr) return 0;
    const int model = LuaParam::GetInt(L, 0);
    // The count is cut to a signed 16-bit number: 65535 arrives as -1 and 70000 as 4464.
    const int count = static_cast<int16_t>(LuaParam::GetInt(L, 1) & 0xFFFF);
    const bool show = LuaParam::GetParamCount(L) >= 3 ? LuaParam::GetBool(L, 2) : true;
    // A weapon already carried has its count replaced, not increased; only a new one is added.
    // Holding 3 and setting 5 leaves 5.
    if (inventory->Find(model) >= 0) {
        inventory->FindSetCount(model, count, show);
    } else {
        inventory->Add(model, count, show, false);
    }
    // The inventory is changed first, so the weapon is already there when he is asked to hold it
    // and the display is told to show it.
    if (ActionIntention* intention = player->GetActionIntention()) intention->m_DesiredWeapon = model;
    if (HUDWeapons* display = HUDWeapons::Get()) display->SetCurrentWeapon(model);
    return 0;
}

int cmdPedAttackPlayer(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    CPed* player = StatePlayerPed();
    // The attack's own settings are read from argument 1 onward by the shared helper. Both peds
    // must exist.
    if (ped != nullptr && player != nullptr) QueueScriptAttack(L, 1, *ped, player);
    return 0;
}

int cmdPlayerGetPedIndex(lua_State* L) {
    LuaParam::PushInt(L, 0);
    return 1;
}

// The first-person view is not the scripts' to switch.
int cmdPlayerSetEnableFirstPerson(lua_State* L) {
    (void)LuaParam::GetBool(L, 0);
    return 0;
}

int cmdPlayerLockButtonInputsExcept(lua_State* L) {
    const bool lock = LuaParam::GetBool(L, 0);
    int allowed[CPlayerInfo::kNumButtonExemptions] = {};
    int count = 0;
    const int given = LuaParam::GetParamCount(L);
    // The exempted inputs follow the lock flag, so reading starts at argument 1. When unlocking,
    // the loop does not run and an empty list is passed.
    for (int i = 1; lock && i < given && count < CPlayerInfo::kNumButtonExemptions; ++i) {
        const int input = WiiRemapButtonDef(LuaParam::GetInt(L, i));
        // The record keeps one flag per input type: other numbers name none.
        if (input >= 0 && input < CPlayerInfo::kNumButtonExemptions) allowed[count++] = input;
    }
    StateRecord().LockButtons(lock, allowed, count);
    return 0;
}

int cmdDetentionMeterSetVisibility(lua_State* L) {
    HUDDetention::Get().SetVisibility(LuaParam::GetBool(L, 0));
    return 0;
}

int cmdPlayerIgnoreTargeting(lua_State* L) {
    HUDEntityHealth::Get().m_bIgnoreTarget = LuaParam::GetBool(L, 0);
    return 0;
}

int cmdPlayerHasWeapon(lua_State* L) {
    const int held = PlayerHeldWeaponModel();
    // The test for -1 keeps an empty hand from matching a script that passes -1 as the model.
    LuaParam::PushBool(L, held != -1 && held == LuaParam::GetInt(L, 0));
    return 1;
}

// Slots outside 0 to 28 are ignored when written and read as -1.
int cmdPlayerSetScriptSavedData(lua_State* L) {
    StateRecord().SetUnlockPlayerUpgrade(LuaParam::GetInt(L, 0), LuaParam::GetInt(L, 1));
    return 0;
}

int cmdPlayerGetScriptSavedData(lua_State* L) {
    LuaParam::PushInt(L, StateRecord().GetUnlockPlayerUpgrade(LuaParam::GetInt(L, 0)));
    return 1;
}

// Class numbers outside 0 to 28 name no class; the record keeps the grades
// of the classes it saves.
int cmdPlayerSetGrade(lua_State* L) {
    const int subject = LuaParam::GetInt(L, 0);
    // The range is checked before the record is called, so a class number such as -1 or 29 changes
    // nothing.
    if (InClassGradeRange(subject)) StateRecord().SetClassGrade(subject, LuaParam::GetInt(L, 1));
    return 0;
}

int cmdPlayerKilled(lua_State*) {
    if (CPed* player = StatePlayerPed()) player->OnDeath(false, false);
    // The reason is written after the death is handled, and it is written even without a ped.
    StateRecord().m_nRestartReason = kStateKilled;
    return 0;
}

int cmdPlayerChangePhysicalState(lua_State* L) {
    // True moves the state one step up and false one step down: from 2 it goes to 3 or to 1.
    const int state = StateRecord().GetPhysicalState() + (LuaParam::GetBool(L, 0) ? 1 : -1);
    StateRecord().SetPhysicalState(static_cast<char>(state));
    return 0;
}

int cmdPlayerGetPhysicalState(lua_State* L) {
    LuaParam::PushInt(L, StateRecord().GetPhysicalState());
    return 1;
}

int cmdPlayerResetPhysicalState(lua_State*) {
    StateRecord().SetPhysicalState(0);
    return 0;
}

int cmdPlayerRefreshPhysicalState(lua_State*) {
    StateRecord().RefreshPhysicalState();
    return 0;
}

int cmdPlayerIsInStealthProp(lua_State* L) {
    const CPed* player = StatePlayerPed();
    LuaParam::PushBool(L, player != nullptr && player->m_bInStealthProp);
    return 1;
}

int cmdPlayerUnlockUpgrade(lua_State* L) {
    // A name that is missing, too long or not a string unlocks nothing, and the script is not
    // told.
    if (const char* name = UpgradeNameArg(L, 0, kUnlockNameBuffer)) UnlockManager::UnlockUpgrade(name);
    return 0;
}

int cmdPlayerHasUnlockedUpgrade(lua_State* L) {
    const char* name = UpgradeNameArg(L, 0, kHasUnlockedNameBuffer);
    // A name that fails the length check answers false, the same as an upgrade not yet unlocked.
    LuaParam::PushBool(L, name != nullptr && UnlockManager::HasUnlockedUpgrade(name));
    return 1;
}

// An empty file name empties the node (the script's end reads its own tree
// back into it); any other must name a tree inside the archive.
int cmdPlayerSocialOverrideLoad(lua_State* L) {
    const int index = PlayerSocialIndex(LuaParam::GetInt(L, 0));
    if (index < 0) return 0;
    // The type is checked before the first character is read, so an argument that is not a string
    // is not taken for an empty name and goes to the file name check instead.
    const bool empty = LuaParam::IsString(L, 1) && LuaParam::GetString(L, 1)[0] == '\0';
    const char* file = empty ? "" : GetActionTreeFileName(L, 1, "PlayerSocialOverrideLoad");
    if (file == nullptr) return 0;
    ActionNodeFileReference* node = socialoverride::FindOverrideNode(true, index);
    if (node == nullptr) return 0;
    // The old tree is dropped before the node gets its new file name, and reading comes last
    // because it loads the file named by then. With an empty name the node is left without a tree.
    node->Delete();
    node->SetFileName(file, true);
    if (!empty) node->ReadFile();
    // The node is listed with the script even when it was only emptied, since its own tree has to
    // come back in that case as well.
    if (LuaScript* script = ScriptManager::GetCurrentScriptNoAssert()) script->AddPlayerSocialOverride(index, node);
    return 0;
}

int cmdPlayerSocialEnableOverrideAgainstPed(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    const int index = PlayerSocialIndex(LuaParam::GetInt(L, 1));
    // The override is kept per ped and per action, so enabling it for one ped leaves the player's
    // dealings with others alone.
    if (ped != nullptr && index >= 0) ped->m_PedSocial.m_aPlayerOverrides[index] = LuaParam::GetBool(L, 2) ? 1 : 0;
    return 0;
}

int cmdPlayerSocialDisableActionAgainstPed(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    const int index = PlayerSocialIndex(LuaParam::GetInt(L, 1));
    if (ped != nullptr && index >= 0)
        ped->m_PedSocial.m_aPlayerActionDisabled[index] = LuaParam::GetBool(L, 2) ? 1 : 0;
    return 0;
}

// Nil clears the ped's callback for the action; no third argument leaves
// it as it is. Either way the action is marked as having one.
int cmdPlayerRegisterSocialCallbackVsPed(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    const int index = PlayerSocialIndex(LuaParam::GetInt(L, 1));
    if (ped == nullptr || index < 0) return 0;
    CPedSocial& social = ped->m_PedSocial;
    // Three cases: a function replaces the stored callback, any other third value releases it, and
    // a call with two arguments does not touch it.
    if (LuaParam::GetParamCount(L) >= 3) {
        if (LuaParam::IsFunction(L, 2)) {
            LuaParam::GetFunction(L, 2, social.m_aPlayerCallbacks[index]);
        } else {
            social.m_aPlayerCallbacks[index].Release();
        }
    }
    social.m_aPlayerCallbackSet[index] = 1;
    return 0;
}

int cmdPlayerClearRewardStore(lua_State*) {
    StateRecord().ResetRewardStore();
    return 0;
}

int cmdPlayerGetNumberOfItemsAllowed(lua_State* L) {
    const int model = LuaParam::GetInt(L, 0);
    const int limit = WeaponInventoryCapacity(model);
    LuaParam::PushInt(L, limit);
    // The second result says whether he is full: with a limit of 5, holding 5 gives true and
    // holding 4 gives false. Both values are always pushed, in this order.
    LuaParam::PushBool(L, PlayerHeldCount(model) >= limit);
    return 2;
}

int cmdPlayerSuppressFailDisplayOnDeath(lua_State*) {
    StateRecord().SetSuppressFailDisplay(true);
    return 0;
}

int cmdPlayerFellAsleep(lua_State* L) {
    // The reason is only read, not cleared, so asking again gives the same answer until something
    // else writes it. After cmdPlayerKilled it is 1, and the answer is false.
    const int state = StateRecord().m_nRestartReason;
    LuaParam::PushBool(L, state == kStateAsleepInMission || state == kStateAsleep);
    return 1;
}

// The time is read only as the one argument; otherwise the attack is now.
int cmdPlayerRecordAttackTime(lua_State* L) {
    // Any number of arguments other than one passes 0 on as the time.
    const int time = LuaParam::GetParamCount(L) == 1 ? LuaParam::GetInt(L, 0) : 0;
    if (CPed* player = StatePlayerPed()) player->m_PedMemory.RecordAttackTime(static_cast<uint32_t>(time));
    return 0;
}
