#pragma once
// What the statistics and the completion percentage read of other systems:
// the mission table's counts and groups, the player's record, collectibles,
// clothing, the arcade tables, the front end and the player's travel. The
// game's answer reads them where they stand; tests and the benchmark install
// a double with SetStatsSources. Every answer here is the resting one (no
// missions, nothing collected, nothing owned).
#include <cstdint>
#include <vector>

// How the player moved this frame, for the distance statistics.
struct StatsTravel {
    enum Way : uint8_t { NONE, FOOT, SWIMMING, SKATEBOARD, BIKE, CAR, OTHER_VEHICLE };
    Way way = NONE;
    int vehicleClass = 0;
    int bikeSlot = -1;    // model number minus the first bike model number
    float distance = 0.0f;
};

class IStatsSources {
public:
    virtual ~IStatsSources() = default;

    // Bumped by the answer whenever the mission table is rebuilt, and
    // whenever a mission's attempts, successes or running state change:
    // the statistics keep group lists and counts until these move. Plain
    // fields, as the statistics read them on every group count.
    uint32_t missionTableGeneration = 0;
    uint32_t missionCountsGeneration = 0;

    // The mission table. The missions a group search of the mission tree
    // counts for the group of that name hash, appended to `out`.
    virtual int MissionsNum() const { return 0; }
    virtual void MissionsOfGroup(uint32_t groupHash, std::vector<int>& out) const {
        (void)groupHash;
        (void)out;
    }
    // Attempts (less one for each that runs now) and successes summed over
    // the missions given.
    virtual void SumGroupCounts(const int* missions, int count, int& attempts, int& successes) const {
        (void)missions;
        (void)count;
        attempts = 0;
        successes = 0;
    }
    // The number of missions the mission log shows.
    virtual int MissionsShownInLog() const { return 0; }
    virtual bool MissionPassed(int) const { return false; }
    virtual bool MissionUpgrade(int) const { return false; }
    // Whether the mission's node or one of its ancestors has that name hash.
    virtual bool MissionUnderNode(int, uint32_t) const { return false; }

    // The player's record.
    virtual bool MiniObjectiveComplete(int) const { return false; }
    virtual void CompleteMiniObjective(int) {}
    virtual int ErrandAttempts(int) const { return 0; }
    virtual int ErrandCompletions(int) const { return 0; }
    virtual float RespectPct(int faction) const {
        (void)faction;
        return 0.0f;
    }
    virtual int ClassGrade(int) const { return 0; }
    virtual bool AfterCurfew() const { return false; }

    // Collectibles of a type (0-5): collected and the most there are.
    virtual int CollectedOfType(int) const { return 0; }
    virtual int MaxCollectable(int) const { return 0; }

    // Clothing: the count of statistic 270, and the counts of completion.
    virtual int ClothingStatCount() const { return 0; }
    struct ClothingCounts {
        int owned = 0, ownedExcluded = 0, ownedAtStart = 0, countable = 0, excluded = 0;
    };
    virtual ClothingCounts ClothingCompletion() const { return {}; }

    // Whether the player holds the top score of an arcade table.
    virtual bool HasArcadeTopScore(int) const { return false; }

    // The front end: the completion last computed, fighting moves unlocked.
    virtual float CachedCompletionPct() const { return 0.0f; }
    virtual int FightingMovesUnlocked() const { return 0; }

    // Whether travel counts now (no fade, no area loading) and how the
    // player moved this frame.
    virtual bool TravelCounted() const { return false; }
    virtual StatsTravel PlayerTravel() const { return {}; }
};

// What the game's answer asks of the front end, which ranks above:
// game/flow installs them; unset, each answers 0.
struct StatsFrontEndAnswers {
    static inline float (*cachedCompletionPct)() = nullptr;
    static inline int (*fightingMovesUnlocked)() = nullptr;
};

// Null puts the game's answer back.
void SetStatsSources(IStatsSources* sources);
IStatsSources& GameStatsSourcesInstance();
inline IStatsSources* g_pStatsSources = nullptr;
inline IStatsSources& StatsSources() {
    return g_pStatsSources != nullptr ? *g_pStatsSources : GameStatsSourcesInstance();
}
