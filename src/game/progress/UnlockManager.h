#pragma once
// Named upgrades turned into the player record's script save slots, read
// once per run from "Config/Dat2/Unlock.dat" (each name with the amount it
// gives); more maximum health is the one upgrade that changes the player
// character. Also sets bits of the girlfriend and yearbook slots.
#include <cstddef>

class UnlockManager {
public:
    struct UnlockInfo {
        char name[24] = {};
        int value = 0;
    };

    // Both make the instance and read the file when there is none yet, so
    // the file is read once per run.
    static void Initialise();
    static void ReInitialise();
    // The instance; null before Initialise.
    static UnlockManager* GetInstance() { return m_spInstance; }
    // Drops the instance, so the next Initialise reads the file again
    // (tests, and the program's end).
    static void Destroy();
    // Makes the instance afresh from a table's text (file names it in
    // messages).
    static void CreateFromText(const char* text, size_t size, const char* file);

    // Every entry of that name (exact, case counted): its slot set to 1
    // and the upgrade applied with the entry's amount.
    static void UnlockUpgrade(const char* name);
    // The first entry of that name decides: its slot is not 0. False for a
    // name no entry has.
    static bool HasUnlockedUpgrade(const char* name);
    // Slot 18 ("UpgradeHealth") adds value to the player's maximum health;
    // other slots 0..28 change nothing more, slots outside do nothing.
    static void UpgradePlayer(int slot, int value);
    // Ors bits into slot 27 ("GirlfriendFlags"): true unless bits is 0.
    static bool UnlockGirlfriend(int bits);
    // The first non-zero mask is ored into its slot (20, 21 or 22); false
    // when all are 0.
    static bool UnlockYearBookUpgrade(int bits1, int bits2, int bits3);
    // After a saved game is handed out: reads the slots, changes nothing.
    static void InitPlayerUpgrades();

    int GetNumEntries() const { return m_nNumEntries; }
    const UnlockInfo* GetEntry(int i) const {
        return i >= 0 && i < m_nNumEntries ? &m_pEntries[i] : nullptr;
    }

    UnlockManager(const UnlockManager&) = delete;
    UnlockManager& operator=(const UnlockManager&) = delete;
    ~UnlockManager();

private:
    UnlockManager() = default;
    static void CreateInstance();
    void LoadFromFile();
    void LoadFromText(const char* text, size_t size, const char* file);

    int m_nNumEntries = 0;
    UnlockInfo* m_pEntries = nullptr;

    static UnlockManager* m_spInstance;
};
