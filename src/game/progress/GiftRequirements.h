#pragma once
// The gift requirements scripts set up: rules, by ped model and gated by
// the progress of missions, of the gift a ped asks for before it
// socialises with the player. A ped keeps the index of the rule it took;
// the table counts the peds that used a rule up, and keeps those counts
// when it is filled again.
#include <cstdint>

class CPed;

class CGiftRequirements {
public:
    static constexpr int kMaxEntries = 64;
    // Gift numbers 22 to 24 are sums of money.
    static constexpr int kFirstMoneyGift = 22;
    static constexpr int kLastMoneyGift = 24;

    struct GiftRequirementEntry {
        int8_t m_nChance = 100;  // percent
        uint8_t m_bRepeatable = 0;
        int16_t m_nGift = 0;  // 0: no gift needed
        int32_t m_nModel = -1;
        // Name hashes of missions (0: none): one that must have been
        // passed, one that must not, and a second that must.
        uint32_t m_nRequiredMission = 0;
        uint32_t m_nExcludedMission = 0;
        uint32_t m_nSecondRequiredMission = 0;
    };

    CGiftRequirements();

    // False (and nothing kept) when the table holds 64.
    bool AddGiftRequirement(const GiftRequirementEntry& entry);
    // Empties the table; the use counters stay.
    void Reset() { m_nCount = 0; }
    int GetCount() const { return m_nCount; }
    // The entry at an index in use, null otherwise.
    const GiftRequirementEntry* GetEntry(int index) const;
    // The gift of the entry at an index in use, -1 otherwise.
    int GetGiftType(int index) const;
    // One more ped used the entry up; nothing outside the table.
    void CountUse(int index);
    int GetUseCount(int index) const;

    // An entry for the ped's model that will apply once a required mission
    // is passed; -1 when none.
    int GetFutureGiftRequirementForPed(const CPed* ped) const;
    // The entry that applies to the ped now, by chance, missions and the
    // ped's attitude to the player; -1 when none. A female ped's entry for
    // gifts 0 to 2 asks for nothing once the last art class is passed, for
    // every later user of it too.
    int GetActiveGiftRequirementForPed(const CPed* ped);

    // Whether the mission of that name hash has been passed; a hash that
    // names no mission has not.
    static bool MissionPassed(uint32_t nameHash);

private:
    bool Applies(int index, const CPed* ped) const;

    GiftRequirementEntry m_aEntries[kMaxEntries];
    int32_t m_nCount = 0;
    int32_t m_aUseCounts[kMaxEntries];
};

extern CGiftRequirements g_GiftRequirements;
