/*
 * Carries out the cheats that CheatCodeManager's sequences call. Each activation shows the message
 * first, then changes the player's inventory, money, health or clothing, a mode flag, or mission
 * unlock bits. The inventory cheats go through CheatInventory and stop when it gives null. Moves
 * and grapples are unlocked by reading a list file of mission names and setting a bit in the state
 * of each mission found.
 */
#include "game/progress/Cheats.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/Trace.h"
#include "formats/CheatTables.h"
#include "game/core/ModelIndices.h"
#include "game/hud/HUDWeapons.h"
#include "game/missions/MissionMgr.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/Ped.h"
#include "game/peds/clothing/ClothingManagerImpl.h"
#include "game/progress/CheatCodeManager.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/WeaponInventory.h"
#include "game/world/World.h"

namespace {

CPed* CheatPlayer() { return CWorld::Player.m_pPed; }

// Null both without a player ped and for a ped that has no inventory, so callers need one test.
CWeaponInventory* CheatInventory() {
    CPed* player = CheatPlayer();
    return player != nullptr ? player->m_pWeaponInventory : nullptr;
}

// Inventory kinds of the weapon models' tuning.
constexpr int kInventoryKindWeapon = 1;
constexpr int kInventoryKindPrank = 2;
constexpr int kPrankRequestFlags = 0x16;

// Calls give(model) for each weapon model whose tuning has that inventory
// kind, in model order.
template <typename Give>
void ForEachWeaponOfKind(int kind, Give give) {
    // A negative first index means there is no weapon range to walk.
    if (MI_FIRSTWEAPON < 0) return;
    for (int model = MI_FIRSTWEAPON; model <= MI_LASTWEAPON; ++model) {
        const ObjectButes* butes = CModelInfo::Butes(model);
        if (butes != nullptr && butes->m_nInventoryCategory == kind) give(model);
    }
}

// The missions a cheat list names, in order; a missing or unreadable file
// names none.
std::vector<std::string> ReadCheatList(const char* file) {
    const int handle = CFileMgr::OpenFile(file, "rb");
    if (handle == 0) return {};
    const int size = CFileMgr::GetFileSize(handle);
    // The size is checked before the buffer is made, so a negative or oversized length never
    // reaches the allocation. Both cases close the handle and name no mission.
    if (size < 0 || size_t(size) > formats::kCheatListMaxBytes) {
        std::fprintf(stderr, "%s: larger than %zu bytes; no mission is unlocked\n", file, formats::kCheatListMaxBytes);
        CFileMgr::CloseFile(handle);
        return {};
    }
    std::string text(size_t(size), '\0');
    const int read = size > 0 ? CFileMgr::Read(handle, text.data(), size) : 0;
    CFileMgr::CloseFile(handle);
    // Cuts the text to the bytes really read; a failed read leaves it empty instead of full of
    // zero characters.
    text.resize(size_t(read > 0 ? read : 0));
    std::vector<formats::CheatListProblem> problems;
    std::vector<std::string> names = formats::ReadCheatMissionList(text, &problems);
    for (const auto& p : problems)
        std::fprintf(stderr, "%s: line %d: %s; skipped\n", file, p.line, p.message.c_str());
    return names;
}

// The mission's unlock bit (the one the "MissionUnlocked" condition reads);
// a name the table does not know changes nothing.
void SetMissionUnlockBit(const std::string& mission, bool on) {
    MARROWFEN_TRACE("CheatUnlockMission", mission.c_str(), on);
    const int i = g_MissionMgr.FindMission(mission.c_str());
    if (g_MissionMgr.IsValidMission(i)) g_MissionMgr.State(i).Set(CMissionState::kCompletedByForce, on);
}

// Sets bits and never clears them. With upTo 2, entries 0 and 1 are unlocked and entry 2 keeps its
// state; 999 covers a list of up to 999 names.
void UnlockListed(const char* file, int upTo) {
    const std::vector<std::string> names = ReadCheatList(file);
    for (size_t i = 0; i < names.size(); ++i)
        if (upTo > int(i)) SetMissionUnlockBit(names[i], true);
}

}  // namespace

void CheatMaxAmmo::Activate() {
    CheatCodeManager::DrawCheatActivatedMessage();
    CWeaponInventory* inventory = CheatInventory();
    if (inventory == nullptr) return;
    // The models first: filling may add an ammunition record the walk
    // would otherwise meet again.
    std::vector<int> models;
    inventory->IteratorReset();
    while (const cWeaponInventoryItem* item = inventory->IteratorNext()) {
        ObjectButes* butes = CModelInfo::Butes(item->m_nModel);
        if (butes != nullptr) butes->InitHidden();
        const int ammo = butes != nullptr ? butes->m_nWeaponModel : -1;
        // An item with an ammunition model above 0 is filled through that model; one without, or
        // without tuning, is filled itself. Two weapons sharing ammunition put the same model in
        // the list twice.
        models.push_back(ammo > 0 ? ammo : item->m_nModel);
    }
    for (const int model : models) inventory->Add(model, kFillCount, true, false);
}

void CheatInfiniteAmmo::Toggle() {
    CheatCodeManager::DrawCheatActivatedMessage();
    bIsActive = bIsActive ? 0 : 1;
}

void CheatIncreaseCash::Activate() {
    CheatCodeManager::DrawCheatActivatedMessage();
    // 10000 cents, so 100 whole units of money.
    if (CPed* player = CheatPlayer()) player->AddMoneyInCents(kCents);
}

void CheatIncreaseHealth::Activate() {
    CheatCodeManager::DrawCheatActivatedMessage();
    CPed* player = CheatPlayer();
    if (player == nullptr) return;
    // Adds a quarter of the maximum and caps the sum there: with 90 of 100, 90 + 25 = 115 becomes
    // 100; with 40 it becomes 65.
    const float raised = player->m_fHealth + 0.25f * player->m_fMaxHealth;
    player->SetHealth(raised < player->m_fMaxHealth ? raised : player->m_fMaxHealth);
}

void CheatAllWeapons::Activate() {
    CheatCodeManager::DrawCheatActivatedMessage();
    CWeaponInventory* inventory = CheatInventory();
    if (inventory == nullptr) return;
    ForEachWeaponOfKind(kInventoryKindWeapon, [inventory](int model) {
        // These five models are left out although their tuning has the weapon kind.
        if (model == MI_WEAPON_BBGUN || model == MI_WEAPON_SUPERSPUDGUN || model == MI_WEAPON_BILLYCLUB ||
            model == MI_WEAPON_FLASHLIGHT || model == MI_WEAPON_CAMERA) {
            return;
        }
        inventory->Add(model, 1, true, false);
    });
    // The same flag CCollectiblesMgr::SetCollected sets when the last rubber band is found; here
    // it is set without touching the collectibles.
    HUDWeapons::ms_bAllRubberBandsCollected = true;
}

void CheatAllPranks::Activate() {
    CheatCodeManager::DrawCheatActivatedMessage();
    CWeaponInventory* inventory = CheatInventory();
    if (inventory == nullptr) return;
    ForEachWeaponOfKind(kInventoryKindPrank, [inventory](int model) {
        inventory->Add(model, 1, true, false);
        const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(model);
        // Models already loaded are not requested again. The requests gather during the walk and
        // are loaded together after it.
        if (info == nullptr || !info->IsLoaded()) CStreaming::RequestModel(model, kPrankRequestFlags);
    });
    CStreaming::LoadAllRequestedModels(false);
}

void CheatAllClothing::Activate() {
    CheatCodeManager::DrawCheatActivatedMessage();
    if (CheatPlayer() == nullptr) return;
    // Remembers whether the clothing overlay was there before. It is unloaded at the end only if
    // this cheat loaded it, so another user of the overlay does not lose it.
    const bool wasLoaded = CClothingManager::GetImpl() != nullptr;
    if (!wasLoaded) CClothingManager::LoadClothingOverlay();
    if (ClothingManagerImpl* clothing = CClothingManager::GetImpl()) clothing->GivePlayerAllClothing();
    if (!wasLoaded) CClothingManager::UnloadClothingOverlay();
}

void CheatAllMoves::Activate() {
    CheatCodeManager::DrawCheatActivatedMessage();
    Unlock(999);
}

void CheatAllMoves::Unlock(int upTo) { UnlockListed(formats::kCheatMovesFile, upTo); }

void CheatAllGrapples::Activate() {
    CheatCodeManager::DrawCheatActivatedMessage();
    Unlock(999);
}

void CheatAllGrapples::Unlock(int upTo) {
    SetMissionUnlockBit("GrapTestUnlock", upTo == 99);
    UnlockListed(formats::kCheatGrapplesFile, upTo);
}
