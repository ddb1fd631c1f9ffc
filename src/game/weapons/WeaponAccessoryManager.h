#pragma once
// Weapons carried on the body: the table "Config/Dat/acswpn.dat" says which
// ped models carry which weapon models on which sockets, with what chance
// and whether only outdoors in winter; a new ped gets its weapons from it.
#include <cstdint>

#include "base/Archive.h"

class CEntity;
class CWeapon;
class CWeaponAccessoryContainer;

// One row of the table (names as entries of the manager's dictionary).
struct WeaponAccessoryPedPair {
    static constexpr uint8_t kWinterOnly = 0x80;

    int32_t m_pedModel = -1;
    int32_t m_weaponModel = -1;
    uint16_t m_pedName = 0;
    uint16_t m_weaponName = 0;
    uint16_t m_socketOnPed = 0;
    uint16_t m_socketOnWeapon = 0;
    uint8_t m_probability = 0;  // percent
    uint8_t m_flags = 0;
    bool IsWinterOnly() const { return (m_flags & kWinterOnly) != 0; }
};

// The table's names, each kept once: at most 50 of at most 16 characters,
// matched exactly.
class WeaponAccessoryStringDictionary {
public:
    static constexpr int kNumEntries = 50;
    static constexpr int kEntryChars = 16;
    // The entry of text (added when new); -1 when the dictionary is full.
    int AddEntry(const char* text);
    const char* GetEntry(int i) const { return i >= 0 && i < m_nCount ? m_aEntries[i] : nullptr; }
    int GetCount() const { return m_nCount; }
    void Clear() { m_nCount = 0; }

private:
    char m_aEntries[kNumEntries][kEntryChars + 1] = {};
    int m_nCount = 0;
};

class WeaponAccessoryManager {
public:
    static constexpr int kMaxPairs = 100;

    // Replaces the table with the file's; faults are named with the file
    // and the block.
    void LoadWeaponAccessoryFile(const char* fileName);
    // The model indices of the names; a pair naming no model is left out
    // (said once).
    void MatchLookupToIndex();
    void Initialize();
    // An empty table: no ped carries weapons.
    void Reset() {
        m_nNumPairs = 0;
        m_names.Clear();
    }
    // Gives a ped its carried weapons by chance, season and place.
    void AddWeaponAccessoriesToEntity(CEntity* ped, CWeaponAccessoryContainer* container);
    // One carried weapon; the slot, or -1 when the container is full.
    int AddWeaponAccessoryToEntity(CEntity* ped, CWeaponAccessoryContainer* container, int weaponModel,
                                   int socketOnPed, int socketOnWeapon);
    // Drops a weapon that has a model as a spinning projectile, then
    // deletes it.
    static void AddWeaponAccessoryToDropped(CWeapon* weapon);

    int GetNumPairs() const { return m_nNumPairs; }
    const WeaponAccessoryPedPair& GetPair(int i) const { return m_aPairs[i]; }
    const WeaponAccessoryStringDictionary& Names() const { return m_names; }

private:
    // The socket index of a dictionary name in an animated object; -1 none.
    int SocketIndex(const struct AM_RenObj* object, int name) const;

    WeaponAccessoryPedPair m_aPairs[kMaxPairs];
    int m_nNumPairs = 0;
    // Pairs already named for a socket their models lack.
    bool m_aSocketSaid[kMaxPairs] = {};
    WeaponAccessoryStringDictionary m_names;
    char m_fileName[64] = {};
};

inline WeaponAccessoryManager g_WeaponAccessoryManager;
