/*
 * Answers the IStatsSources questions from plain public fields, so a test can put the game in a
 * given state by assignment. Constructing the object installs it through SetStatsSources and
 * destroying it puts null back, so it is the installed source only while it lives. Mission queries
 * share one vector, where a mission's number is its position; MissionsOfGroup hands out those
 * numbers and SumGroupCounts takes them back. Adding a mission bumps missionTableGeneration, while
 * counts edited by hand are announced with CountsChanged. The getters by errand, faction, grade
 * slot or collectible type index their vectors without a bounds check.
 */
#pragma once
// A stand-in for everything the statistics, the completion percentage and
// the bulletin board read of other systems: plain fields a test sets.
#include <algorithm>
#include <set>
#include <vector>

#include "base/Hash.h"
#include "game/progress/StatsSources.h"

struct FakeMission {
    uint32_t node = 0;                 // the mission node's own name hash
    std::vector<uint32_t> ancestors;   // nearest first
    int attempts = 0;
    int successes = 0;
    bool running = false;
    bool shownInLog = false;
    bool upgrade = false;
};

class FakeStatsSources : public IStatsSources {
public:
    FakeStatsSources() { SetStatsSources(this); }
    ~FakeStatsSources() override { SetStatsSources(nullptr); }

    // A mission under the named nodes (nearest first).
    FakeMission& AddMission(const char* node, std::initializer_list<const char*> ancestors, int attempts = 0,
                            int successes = 0) {
        FakeMission mission;
        mission.node = HashUCstring(node);
        for (const char* ancestor : ancestors) mission.ancestors.push_back(HashUCstring(ancestor));
        mission.attempts = attempts;
        mission.successes = successes;
        missions.push_back(mission);
        ++missionTableGeneration;
        // The reference points into the vector and holds only until the next AddMission, which may
        // move the storage; set flags on it at once, as in AddMission(...).upgrade = true.
        return missions.back();
    }

    int MissionsNum() const override { return static_cast<int>(missions.size()); }
    // After a test changes a mission's counts directly.
    void CountsChanged() { ++missionCountsGeneration; }
    // Matches a mission that is the group itself or whose nearest ancestor is the group; a group
    // further up does not match, unlike in MissionUnderNode. With ancestors {Act, Chapter1}, Act
    // finds the mission and Chapter1 does not. Numbers are appended, so out keeps what it already
    // held.
    void MissionsOfGroup(uint32_t groupHash, std::vector<int>& out) const override {
        ++groupSearches;
        for (size_t i = 0; i < missions.size(); ++i) {
            const FakeMission& m = missions[i];
            if (m.node == groupHash || (!m.ancestors.empty() && m.ancestors.front() == groupHash)) {
                out.push_back(static_cast<int>(i));
            }
        }
    }
    // A run in progress is left out of the attempts: 3 attempts with one running sum to 2. The
    // numbers in list must come from this table, since they are not checked.
    void SumGroupCounts(const int* list, int count, int& attempts, int& successes) const override {
        attempts = successes = 0;
        for (int i = 0; i < count; ++i) {
            const FakeMission& m = missions[static_cast<size_t>(list[i])];
            attempts += m.attempts - (m.running ? 1 : 0);
            successes += m.successes;
        }
    }
    int MissionsShownInLog() const override {
        return static_cast<int>(
            std::count_if(missions.begin(), missions.end(), [](const FakeMission& m) { return m.shownInLog; }));
    }
    bool MissionPassed(int i) const override { return Has(i) && missions[size_t(i)].successes > 0; }
    bool MissionUpgrade(int i) const override { return Has(i) && missions[size_t(i)].upgrade; }
    bool MissionUnderNode(int i, uint32_t hash) const override {
        if (!Has(i)) return false;
        const FakeMission& m = missions[size_t(i)];
        return m.node == hash || std::find(m.ancestors.begin(), m.ancestors.end(), hash) != m.ancestors.end();
    }

    bool MiniObjectiveComplete(int objective) const override { return miniObjectives.count(objective) != 0; }
    // The set ignores a repeated completion, while completions records each call in order, so a
    // test can see duplicates.
    void CompleteMiniObjective(int objective) override {
        miniObjectives.insert(objective);
        completions.push_back(objective);
    }
    int ErrandAttempts(int errand) const override { return errandAttempts[size_t(errand)]; }
    int ErrandCompletions(int errand) const override { return errandCompletions[size_t(errand)]; }
    float RespectPct(int faction) const override { return respect[size_t(faction)]; }
    int ClassGrade(int slot) const override { return grades[size_t(slot)]; }
    bool AfterCurfew() const override { return afterCurfew; }
    int CollectedOfType(int type) const override { return collected[size_t(type)]; }
    int MaxCollectable(int type) const override { return maxCollectable[size_t(type)]; }
    int ClothingStatCount() const override { return clothingStat; }
    ClothingCounts ClothingCompletion() const override { return clothing; }
    bool HasArcadeTopScore(int table) const override { return topScores.count(table) != 0; }
    float CachedCompletionPct() const override { return cachedCompletion; }
    int FightingMovesUnlocked() const override { return fightingMoves; }
    bool TravelCounted() const override { return travelCounted; }
    StatsTravel PlayerTravel() const override { return travel; }

    std::vector<FakeMission> missions;
    // Mutable because the const MissionsOfGroup counts its calls here, which lets a test tell
    // whether a search was run again.
    mutable int groupSearches = 0;
    std::set<int> miniObjectives;
    std::vector<int> completions;
    std::vector<int> errandAttempts = std::vector<int>(50, 0);
    std::vector<int> errandCompletions = std::vector<int>(50, 0);
    std::vector<float> respect = std::vector<float>(6, 50.0f);
    std::vector<int> grades = std::vector<int>(10, 0);
    bool afterCurfew = false;
    std::vector<int> collected = std::vector<int>(6, 0);
    std::vector<int> maxCollectable = std::vector<int>(6, 0);
    int clothingStat = 0;
    ClothingCounts clothing;
    std::set<int> topScores;
    float cachedCompletion = 0.0f;
    int fightingMoves = 0;
    bool travelCounted = true;
    StatsTravel travel;

private:
    bool Has(int i) const { return i >= 0 && static_cast<size_t>(i) < missions.size(); }
};
