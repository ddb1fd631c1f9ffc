#pragma once
// The game's statistics: 382 numbered values, 0 to 259 stored as 32-bit
// cells (integer or float bits, as the statistic's kind says), 260 to 381
// computed when read from the mission groups, the player's record,
// collectibles and clothing. Also the statistics screen's layout, the
// principal statistics scripts measure progress against, and the save
// record. All static; numbers are shared with scripts and action trees.
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/actiontree/ActionTreeName.h"
#include "game/progress/StatsSaveData.h"

using StatEnum = int;
using PrincipalStatEnum = int;

class CStatInfo {
public:
    enum Kind : uint8_t { COUNT, RATIO, NUMBER, PERCENTAGE, DISTANCE, MONEY, TIME, TEXT };
    uint8_t m_nKind = COUNT;

    // What a statistic shows: a text key and the parameters put into it.
    struct Display {
        struct Param {
            enum Type : uint8_t { INT, FLOAT, TEXT } type = INT;
            int i = 0;
            float f = 0.0f;
            const char* textKey = nullptr;
        };
        const char* key = nullptr;    // null: nothing is shown
        int count = 0;
        Param params[4];
    };
    static Display Describe(StatEnum stat);
    // Writes the statistic's display text (nothing for an unknown kind).
    static void FormatToString(StatEnum stat, char16_t* buffer, int size);
};

class CStatLayout {
public:
    enum Kind : uint8_t { GROUP, HEADING, STAT };
    static constexpr uint16_t kNoStat = 65535;
    uint16_t m_nStat = kNoStat;
    uint8_t m_nKind = GROUP;
    uint32_t m_nLabel = 0;    // hash of the label's text key

    bool IsGroup() const { return m_nKind == GROUP; }
    bool IsHeading() const { return m_nKind == HEADING; }
    bool IsStat() const { return m_nKind == STAT; }
    void FormatStat(char16_t* buffer, int size) const;
};

class CStats {
public:
    static constexpr int kNumStats = 382;
    static constexpr int kNumStored = 260;
    static constexpr int kNumLayoutItems = 442;
    static constexpr int kNumPrincipal = 38;
    static constexpr int kNumClassSlots = 10;
    static constexpr int kNumBikeSlots = 12;
    static constexpr int kNumFactions = 6;
    static constexpr int kNumErrandTypes = 50;
    static constexpr int kNumStatGroups = 26;    // the mission groups read

    static void Initialise();
    static void Shutdown();

    // Reads: a stored cell below 260, else computed; any number outside
    // 0-381, and a computed statistic read with the other accessor, is 0.
    static int GetAsInt(StatEnum stat) {
        return IsStored(stat) ? static_cast<int32_t>(ms_Stats[stat]) : ComputedInt(stat);
    }
    static float GetAsFloat(StatEnum stat) {
        return IsStored(stat) ? std::bit_cast<float>(ms_Stats[stat]) : ComputedFloat(stat);
    }
    static bool IsStored(StatEnum stat) { return static_cast<unsigned>(stat) < static_cast<unsigned>(kNumStored); }
    // Text key of a text statistic, null for the others.
    static const char* GetAsString(StatEnum stat);
    // Writes reach stored statistics only (0-259); others are ignored.
    static void SetAsInt(StatEnum stat, int value);
    static void SetAsFloat(StatEnum stat, float value);
    static void AddToFloat(StatEnum stat, float amount);
    // Also completes the mini-objectives whose counter reaches its mark.
    static void AddToInt(StatEnum stat, int amount);

    static uint8_t GetKind(StatEnum stat) {
        if (static_cast<unsigned>(stat) >= static_cast<unsigned>(kNumStats)) return CStatInfo::COUNT;
        return ms_StatsInfo[stat].m_nKind;
    }
    static float CalculatePctSafe(float a, float b);

    // Per frame: distances travelled, bike time, and the unpaused timers.
    static void UpdatePlayerInfo();
    static void UpdatePlayerFavoriteBike(int bikeSlot);
    static void UpdateUnpausedTimers();

    // Indexes into the name lists (0 = "NONE").
    static int GetMostUsedBikeModel();
    static int GetMostHostileTowardsFactionIndex();
    static int GetMostHatedByIndex();
    static int GetMostAttendedClassIndex();
    static int GetLeastAttendedClassIndex();

    // The statistics screen's layout, built by scripts; a full layout
    // refuses further items.
    static void LayoutAddGroup(const char* label);
    static void LayoutAddHeading(const char* label);
    static void LayoutAddStat(const char* label, StatEnum stat);
    static int GetNumLayoutItems() { return ms_iNumLayoutItems; }
    // Null for an index outside the items in use.
    static const CStatLayout* GetLayoutItem(int index);

    static void UpdatePrincipalStats();
    static int GetPrincipalDiffStatAsInt(PrincipalStatEnum index);

    static void SaveToMemoryCard(NSaveDataStructures::SStatsSaveData& data);
    // False (and nothing changed) when a header word or padding is wrong or
    // the record is short.
    static bool LoadFromMemoryCard(const NSaveDataStructures::SStatsSaveData& data);
    static bool LoadFromMemoryCard(const uint8_t* bytes, size_t size);

    static inline bool ms_bIsTrackingEnabled = false;
    static inline uint32_t ms_iPreviousTimeInMS = 0;

    static const int ms_ClassesStatIndex[kNumClassSlots];
    static const int ms_BikeTimeStatIndex[kNumBikeSlots];
    static const int ms_TauntByFactionStatIndex[kNumFactions];
    static const uint16_t ms_PrincipalStatsRef[kNumPrincipal];

    // The mission groups the computed statistics and the status screen read.
    static ActionTreeName ms_ClassDodgeball, ms_ClassWrestling, ms_WrestlingDummy, ms_ClassPhotography,
        ms_ClassEnglish, ms_ClassShop, ms_ClassArt, ms_ClassChem, ms_ClassBiology, ms_ClassMath, ms_ClassMusic,
        ms_ClassGeography, ms_PaperRoute, ms_HighStriker, ms_BaseballToss, ms_Shooting, ms_DunkTank,
        ms_GymDodgeball2, ms_GymDodgeball4, ms_GymDodgeball5, ms_BikeRace, ms_VendettaNerds, ms_VendettaPreppies,
        ms_VendettaGreasers, ms_VendettaJocks, ms_VendettaDropouts;

    // Attempts and successes of a mission group.
    struct GroupCounts {
        int attempts = 0;
        int successes = 0;
    };
    static GroupCounts GetGroupCounts(const ActionTreeName& group);

private:
    // Statistics 260 to 381; 0 for any other number.
    static int ComputedInt(StatEnum stat);
    static float ComputedFloat(StatEnum stat);
    static void Append(CStatLayout::Kind kind, const char* label, StatEnum stat);

    static inline uint32_t ms_Stats[kNumStored] = {};
    static inline CStatInfo ms_StatsInfo[kNumStats] = {};
    static inline CStatLayout ms_StatsLayout[kNumLayoutItems] = {};
    static inline uint16_t ms_iNumLayoutItems = 0;
    static inline uint32_t ms_PrincipalStats[kNumPrincipal] = {};

    // The groups the computed statistics read, by slot: their missions,
    // taken from the mission table once per table generation, and their
    // counts, summed once per count generation.
    struct GroupList {
        std::vector<int> missions;
        GroupCounts counts;
        uint32_t tableGeneration = 0;
        uint32_t countsGeneration = 0;
        bool taken = false;
        bool counted = false;
    };
    static GroupList ms_GroupLists[kNumStatGroups];
    static GroupCounts CountsOfSlot(int slot);
    // Takes the slot's missions again when the table moved, and sums them.
    [[gnu::noinline]] static GroupCounts RecountSlot(int slot);
    static GroupCounts SumOfSlots(std::initializer_list<int> slots);
    static void ForgetMissionTable();
    // The missions shown in the mission log, counted once per count
    // generation.
    static inline int ms_nShownInLog = 0;
    static inline uint32_t ms_nShownGeneration = 0;
    static inline bool ms_bShownCounted = false;
};

// The name lists the text statistics choose from.
extern const char* const g_StatBikeNames[13];
extern const char* const g_StatFactionNames[7];
extern const char* const g_StatClassNames[7];
