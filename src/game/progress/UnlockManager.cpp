/*
 * Keeps a table of named upgrades with their amounts and turns a name into a change of the
 * player's record. One shared instance owns the table. Initialise or CreateFromText has to run
 * before the name lookups, which otherwise do nothing or answer false. Unlocking by name sets the
 * entry's script save slot and then applies its effect. The girlfriend and yearbook calls work on
 * fixed slots and need neither the table nor the instance.
 */
#include "game/progress/UnlockManager.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/MemoryMgr.h"
#include "base/Trace.h"
#include "formats/ProgressTables.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/progress/detail/ProgressTableText.h"
#include "game/world/World.h"

// Null before the first creation, after Destroy, and when the allocation failed.
UnlockManager* UnlockManager::m_spInstance = nullptr;

namespace {

constexpr int kMemIdUnlocks = 46;
constexpr int kUpgradeHealthSlot = 18;
constexpr int kGirlfriendSlot = 27;
// In the order of UnlockYearBookUpgrade's parameters: bits1 goes to slot 20, bits2 to 21 and bits3
// to 22.
constexpr int kYearBookSlots[3] = {20, 21, 22};

// Equal when every character matches and both end together.
bool UnlockNamesEqual(const char* a, const char* b) { return a != nullptr && b != nullptr && std::strcmp(a, b) == 0; }

int UnlockSlotOf(const char* name) { return ScriptSaveDataEnum::GetValue(name); }

}  // namespace

// The table is null when nothing was loaded, and delete[] accepts that.
UnlockManager::~UnlockManager() { delete[] m_pEntries; }

void UnlockManager::Initialise() {
    MARROWFEN_TRACE("UnlockManager::Initialise");
    if (m_spInstance == nullptr) CreateInstance();
}

void UnlockManager::ReInitialise() {
    if (m_spInstance == nullptr) CreateInstance();
}

void UnlockManager::Destroy() {
    delete m_spInstance;
    m_spInstance = nullptr;
}

void UnlockManager::CreateInstance() {
    // Declared before the allocation and alive until the function returns, so both the instance
    // and the table loaded into it are made within this scope.
    CMemIdScope memId(kMemIdUnlocks);
    m_spInstance = new (std::nothrow) UnlockManager;
    if (m_spInstance != nullptr) m_spInstance->LoadFromFile();
}

void UnlockManager::LoadFromFile() {
    std::string text;
    // On failure the instance remains with no entries. As it exists, Initialise will not try the
    // file again until Destroy is called.
    if (!LoadProgressTableText(formats::kUnlockFile, "no upgrade can be unlocked", text)) return;
    LoadFromText(text.data(), text.size(), formats::kUnlockFile);
}

void UnlockManager::CreateFromText(const char* text, size_t size, const char* file) {
    // Must come first: the pointer is overwritten below, and the old instance and its table would
    // be lost.
    Destroy();
    CMemIdScope memId(kMemIdUnlocks);
    m_spInstance = new (std::nothrow) UnlockManager;
    if (m_spInstance != nullptr) m_spInstance->LoadFromText(text, size, file);
}

// Meant for a fresh instance, as it replaces m_pEntries without freeing an earlier table.
void UnlockManager::LoadFromText(const char* text, size_t size, const char* file) {
    const std::vector<formats::UnlockLine> lines = formats::ReadUnlocks(text, size, file);
    if (lines.empty()) return;
    m_pEntries = new (std::nothrow) UnlockInfo[lines.size()];
    if (m_pEntries == nullptr) return;
    // Set only once the array exists, so the count never promises entries that m_pEntries does not
    // hold.
    m_nNumEntries = static_cast<int>(lines.size());
    for (int i = 0; i < m_nNumEntries; ++i) {
        const formats::UnlockLine& line = lines[static_cast<size_t>(i)];
        // The added 1 copies the terminating zero. The name field has 24 bytes, room for 23
        // characters and that zero.
        std::memcpy(m_pEntries[i].name, line.name.c_str(), line.name.size() + 1);
        m_pEntries[i].value = line.value;
    }
}

void UnlockManager::UnlockUpgrade(const char* name) {
    if (m_spInstance == nullptr) return;
    // Does not stop at the first match, so entries that share a name add up: two health entries of
    // 10 and 15 raise the maximum by 25. The slot's earlier value is not consulted, so a second
    // call applies the amounts again.
    for (int i = 0; i < m_spInstance->m_nNumEntries; ++i) {
        const UnlockInfo& entry = m_spInstance->m_pEntries[i];
        if (!UnlockNamesEqual(entry.name, name)) continue;
        const int slot = UnlockSlotOf(entry.name);
        CWorld::Player.SetUnlockPlayerUpgrade(slot, 1);
        UpgradePlayer(slot, entry.value);
    }
}

bool UnlockManager::HasUnlockedUpgrade(const char* name) {
    if (m_spInstance == nullptr) return false;
    for (int i = 0; i < m_spInstance->m_nNumEntries; ++i) {
        const UnlockInfo& entry = m_spInstance->m_pEntries[i];
        if (!UnlockNamesEqual(entry.name, name)) continue;
        const int slot = UnlockSlotOf(entry.name);
        // A negative slot means the name has no place in the record, so it is not read and the
        // answer is false.
        return slot >= 0 && CWorld::Player.GetUnlockPlayerUpgrade(slot) != 0;
    }
    return false;
}

void UnlockManager::UpgradePlayer(int slot, int value) {
    if (slot < 0 || slot >= ScriptSaveDataEnum::kCount) return;
    if (slot != kUpgradeHealthSlot) return;
    // Without a player ped the amount is dropped, not kept for later. Only the maximum changes
    // here; current health is not touched.
    if (CPed* player = FindPlayerPed()) player->m_fMaxHealth += static_cast<float>(value);
}

bool UnlockManager::UnlockGirlfriend(int bits) {
    if (bits == 0) return false;
    // Bits already set are kept: a slot holding 5 given 2 becomes 7.
    CWorld::Player.SetUnlockPlayerUpgrade(kGirlfriendSlot, CWorld::Player.GetUnlockPlayerUpgrade(kGirlfriendSlot) | bits);
    return true;
}

bool UnlockManager::UnlockYearBookUpgrade(int bits1, int bits2, int bits3) {
    const int bits[3] = {bits1, bits2, bits3};
    for (int i = 0; i < 3; ++i) {
        if (bits[i] == 0) continue;
        const int slot = kYearBookSlots[i];
        CWorld::Player.SetUnlockPlayerUpgrade(slot, CWorld::Player.GetUnlockPlayerUpgrade(slot) | bits[i]);
        // Returning here means one call changes one slot at most: for masks 0, 4 and 8, slot 21
        // gains 4 and the 8 is ignored.
        return true;
    }
    return false;
}

void UnlockManager::InitPlayerUpgrades() {
    for (int slot = 0; slot < ScriptSaveDataEnum::kCount; ++slot) (void)CWorld::Player.GetUnlockPlayerUpgrade(slot);
}
