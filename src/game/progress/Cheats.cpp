#include "game/progress/Cheats.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/Trace.h"
#include "formats/CheatTables.h"
#include "game/missions/MissionMgr.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/Ped.h"
#include "game/peds/clothing/ClothingManagerImpl.h"
#include "game/progress/CheatCodeManager.h"
#include "game/world/World.h"

namespace {

CPed* CheatPlayer() { return CWorld::Player.m_pPed; }

// The missions a cheat list names, in order; a missing or unreadable file
// names none.
std::vector<std::string> ReadCheatList(const char* file) {
    const int handle = CFileMgr::OpenFile(file, "rb");
    if (handle == 0) return {};
    const int size = CFileMgr::GetFileSize(handle);
    if (size < 0 || size_t(size) > formats::kCheatListMaxBytes) {
        std::fprintf(stderr, "%s: larger than %zu bytes; no mission is unlocked\n", file, formats::kCheatListMaxBytes);
        CFileMgr::CloseFile(handle);
        return {};
    }
    std::string text(size_t(size), '\0');
    const int read = size > 0 ? CFileMgr::Read(handle, text.data(), size) : 0;
    CFileMgr::CloseFile(handle);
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

void UnlockListed(const char* file, int upTo) {
    const std::vector<std::string> names = ReadCheatList(file);
    for (size_t i = 0; i < names.size(); ++i)
        if (upTo > int(i)) SetMissionUnlockBit(names[i], true);
}

}  // namespace

void CheatMaxAmmo::Activate() {
    CheatCodeManager::DrawCheatActivatedMessage();
    // interim(game/weapons): the inventory's items and their ammunition
    // models come with the weapon inventory; filling them is traced.
    if (CheatPlayer() != nullptr) MARROWFEN_TRACE("CheatMaxAmmo::Fill");
}

void CheatInfiniteAmmo::Toggle() {
    CheatCodeManager::DrawCheatActivatedMessage();
    bIsActive = bIsActive ? 0 : 1;
}

void CheatIncreaseCash::Activate() {
    CheatCodeManager::DrawCheatActivatedMessage();
    if (CPed* player = CheatPlayer()) player->AddMoneyInCents(kCents);
}

void CheatIncreaseHealth::Activate() {
    CheatCodeManager::DrawCheatActivatedMessage();
    CPed* player = CheatPlayer();
    if (player == nullptr) return;
    const float raised = player->m_fHealth + 0.25f * player->m_fMaxHealth;
    player->SetHealth(raised < player->m_fMaxHealth ? raised : player->m_fMaxHealth);
}

void CheatAllWeapons::Activate() {
    CheatCodeManager::DrawCheatActivatedMessage();
    // interim(game/weapons): the weapons' inventory kinds come with the
    // weapon inventory; giving them is traced.
    if (CheatPlayer() != nullptr) MARROWFEN_TRACE("CheatAllWeapons::Give");
}

void CheatAllPranks::Activate() {
    CheatCodeManager::DrawCheatActivatedMessage();
    // interim(game/weapons): as for the weapons, the prank items' kind is
    // not known yet; giving them is traced.
    if (CheatPlayer() != nullptr) MARROWFEN_TRACE("CheatAllPranks::Give");
}

void CheatAllClothing::Activate() {
    CheatCodeManager::DrawCheatActivatedMessage();
    if (CheatPlayer() == nullptr) return;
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
