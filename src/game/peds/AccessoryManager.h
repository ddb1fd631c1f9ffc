#pragma once
// Accessories: the table of which ped models may wear which accessory
// models, dressing new peds by chance, and the list of every live
// accessory, where dropped ones land and are cleaned up.
#include <cstdint>

#include "base/Archive.h"

class CAccessory;
class CEntity;

// One row of the table: a ped model, the accessory it may wear, the two
// sockets they join at, the chance and the seasons.
struct AccessoryPedPair {
    static constexpr uint8_t kWinterOnly = 0x80;
    static constexpr uint8_t kAllSeasons = 0x40;

    int32_t m_nPedModel = -1;
    int32_t m_nAccessoryModel = -1;
    uint32_t m_nPedNameHash = 0;
    uint32_t m_nAccessoryNameHash = 0;
    int16_t m_nSocketOnPed = 0;        // index in the accessory string dictionary
    int16_t m_nSocketOnAccessory = 0;  // index in the accessory string dictionary
    uint8_t m_nProbability = 0;        // percent
    uint8_t m_nSeasonFlags = 0;

    bool IsWinterOnly() const { return (m_nSeasonFlags & kWinterOnly) != 0; }
    bool IsAllSeasons() const { return (m_nSeasonFlags & kAllSeasons) != 0; }
};

// Reads one "AccessoryPedPair" block into a pair. What the block lacks or
// gets wrong is noted for the loader to report.
class AccessoryPedPairLoader : public IArchivable {
public:
    static constexpr int kNameSize = 32;
    static constexpr int kSocketNameSize = 16;
    static constexpr int kNumLabels = 7;

    AccessoryPedPairLoader(AccessoryPedPair& pair, bool useModelIndex) : m_pair(pair), m_bUseModelIndex(useModelIndex) {}
    void ReadFromArchive(Archive& archive) override;
    void WriteToArchive(Archive&) const override {}

    // The block had all its labels and named its ped and its accessory.
    bool m_bComplete = false;
    // The chance was outside 0 to 100 and was limited to it.
    bool m_bProbabilityLimited = false;
    // A socket name found no room in the dictionary.
    bool m_bDictionaryFull = false;
    // A model number outside the model range.
    bool m_bBadModelNumber = false;

private:
    int16_t AddSocketName(const char* name);

    AccessoryPedPair& m_pair;
    bool m_bUseModelIndex;
};

// Socket names of the table, each stored once.
class StringDictionary {
public:
    static constexpr int kNumEntries = 50;
    static constexpr int kEntryChars = 17;

    // The index of the last entry equal to text (exact case), else text (at
    // most 17 characters) copied into the next entry; -1 when full or null.
    int AddEntry(const char* text);
    // Null outside the used entries.
    const char* GetEntry(int i) const { return i >= 0 && i < m_nCount ? m_aEntries[i] : nullptr; }
    int GetCount() const { return m_nCount; }
    void Clear();

private:
    char m_aEntries[kNumEntries][kEntryChars + 1] = {};
    int m_nCount = 0;
};

inline StringDictionary g_AccessoryStringDictionary;

class AccessoryManager {
public:
    static constexpr int kMaxAccessories = 48;
    static constexpr int kMaxPairs = 100;
    static constexpr float kRemoveAfterSeconds = 10.0f;
    static constexpr float kRemoveDistanceSqr = 25.0f;  // from the camera

    // Replaces the table with the file's pairs: model names, or model
    // numbers while Loading::AccessoriesUseModelIndex is set.
    void LoadAccessoryFile(const char* name);
    void LoadAccessoryFile(const char* name, bool useModelIndex);
    // Resolves the accessory models and requests those not loaded; clears
    // the helmet switch.
    void Initialize();
    // Dresses a new ped by the table (nothing for other entities).
    void AddAccessoriesToEntity(CEntity* entity);
    void AddAccessoryToEntity(CEntity* entity, int model, int socketOnPed, int socketOnAccessory,
                              const AccessoryPedPair* pair);
    // Once a frame: dropped accessories land, and at most one that is old
    // and away from the camera (or was never placed) is deleted.
    void Update();
    void MgrRemoveAccessoryByIndex(int i);
    void MgrRemoveAccessory(CAccessory* accessory);
    // Every dropped accessory leaves the world and the list and is deleted
    // (area loads and restarts).
    void ClearDropped();
    void PreRenderDropped();
    bool IsAccessoryPointerValid(const CAccessory* accessory) const;

    // Takes an accessory off the list without touching it (its destructor).
    void Forget(const CAccessory* accessory);
    // An empty table and list; the live accessories are not deleted.
    void Reset();
    static bool IsModelLoaded(int model);

    int GetNumAccessories() const { return m_nNumAccessories; }
    CAccessory* GetAccessory(int i) const { return i >= 0 && i < m_nNumAccessories ? m_apAccessories[i] : nullptr; }
    int GetNumPairs() const { return m_nNumPairs; }
    const AccessoryPedPair* GetPair(int i) const { return i >= 0 && i < m_nNumPairs ? &m_aPairs[i] : nullptr; }

    // Set by the population code while it makes a scooter rider: only then
    // is the helmet worn.
    uint8_t m_bHelmetSwitch = 0;

private:
    CAccessory* m_apAccessories[kMaxAccessories] = {};
    int m_nNumAccessories = 0;
    AccessoryPedPair m_aPairs[kMaxPairs];
    int m_nNumPairs = 0;
    bool m_bUseModelIndex = false;
};

inline AccessoryManager g_AccessoryManager;
