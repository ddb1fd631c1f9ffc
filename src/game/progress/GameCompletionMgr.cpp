/*
 * Scores how much of the game is done in points, where 100 points are one percent. Initialise
 * fills a table with the ten conditions, and GetCompletedPct asks each for its points, adds a
 * bonus when the critical ones are full and turns the sum into a percentage. The conditions keep
 * no progress themselves: they read StatsSources() afresh on each call, mostly as a fraction that
 * CutShare turns into whole points. Before Initialise has run the table is empty and the result is
 * 0.
 */
#include "game/progress/GameCompletionMgr.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "base/Hash.h"
#include "base/Trace.h"
#include "game/progress/Stats.h"
#include "game/progress/StatsSources.h"

namespace GAME_COMPLETION_MGR_CONSTS {
// These hashes name groups in the mission tree and are handed to MissionUnderNode. A hash under
// which no mission lies adds nothing to its group and raises no error, so a name must change
// together with its node.
const uint32_t kiBikeRaceParentHash = HashUCstring("3_R08_SignUp");
const uint32_t kiGoKartParentHash = HashUCstring("GoKartMissions");
const uint32_t kiJobsParentHash = HashUCstring("Job_LawnMowing");
const uint32_t kiJobsPaperRouteParentHash = HashUCstring("2_R03_X");
const uint32_t kiCarnivalRidesParentHash = HashUCstring("CarnivalRides");
const uint32_t kiCarnivalGamesParentHash = HashUCstring("CarnivalGames");
const uint32_t kiSoccerPenaltyParentHash = HashUCstring("MG_SoccerPenalty");
const uint32_t kiHackySackParentHash = HashUCstring("MGHackySack");
const uint32_t kiMGBoxing = HashUCstring("2_R11");
}  // namespace GAME_COMPLETION_MGR_CONSTS

namespace {

namespace K = GAME_COMPLETION_MGR_CONSTS;

// A fraction of a condition's worth, in single precision, cut toward zero.
int CutShare(float fraction, int worth) { return static_cast<int>(fraction * static_cast<float>(worth)); }

// The passed fraction of the missions that `in` takes; a group without
// missions counts 0.
template <typename In>
float PassedFraction(In in) {
    const IStatsSources& sources = StatsSources();
    int all = 0;
    int passed = 0;
    const int missions = sources.MissionsNum();
    for (int i = 0; i < missions; ++i) {
        // Missions outside the group touch neither count, so the fraction is over the group alone:
        // 3 passed of 8 taken gives 0.375.
        if (!in(sources, i)) continue;
        ++all;
        passed += sources.MissionPassed(i) ? 1 : 0;
    }
    return all == 0 ? 0.0f : static_cast<float>(passed) / static_cast<float>(all);
}

float PassedUnderAny(std::initializer_list<uint32_t> parents) {
    // A mission under several of the parents still counts once, as the first match ends the
    // search. The captured list only refers to the caller's array, which lives until the call
    // ends, so this predicate must not be kept.
    return PassedFraction([parents](const IStatsSources& sources, int i) {
        for (uint32_t parent : parents) {
            if (sources.MissionUnderNode(i, parent)) return true;
        }
        return false;
    });
}

// Adds up to 5000, the total given to CGCC_Chapters. The two must stay equal, or finished chapters
// would never match the total that the critical bonus asks for.
constexpr int kChapterWorth[5] = {600, 800, 1000, 1200, 1400};

}  // namespace

CGCC_Chapters::CGCC_Chapters() : CGameCompletionCondition(5000) {}
int CGCC_Chapters::GetCompletedPct() const {
    int completed = 0;
    for (int chapter = 1; chapter <= 5; ++chapter) {
        char name[24];
        std::snprintf(name, sizeof name, "Chapter%d", chapter);
        const uint32_t hash = HashUCstring(name);
        // Only missions that are marked as upgrades count towards a chapter. Each chapter is cut
        // to whole points by itself: 3 of 8 passed in chapter 1 gives 0.375 of 600, which is 225.
        completed += CutShare(PassedFraction([hash](const IStatsSources& sources, int i) {
                                  return sources.MissionUpgrade(i) && sources.MissionUnderNode(i, hash);
                              }),
                              kChapterWorth[chapter - 1]);
    }
    return completed;
}

CGCC_Races::CGCC_Races() : CGameCompletionCondition(1000) {}
int CGCC_Races::GetCompletedPct() const {
    // A mission that lies under both nodes is left to the bike races, so it can't earn points in
    // both shares.
    const float karts = PassedFraction([](const IStatsSources& sources, int i) {
        return sources.MissionUnderNode(i, K::kiGoKartParentHash) &&
               !sources.MissionUnderNode(i, K::kiBikeRaceParentHash);
    });
    return CutShare(PassedUnderAny({K::kiBikeRaceParentHash}), 600) + CutShare(karts, 400);
}

CGCC_Errands::CGCC_Errands() : CGameCompletionCondition(200) {}
int CGCC_Errands::GetCompletedPct() const {
    int done = 0;
    for (int errand = 0; errand < CStats::kNumErrandTypes; ++errand) {
        // An errand type counts once it has been completed at all; repeating it adds nothing.
        done += StatsSources().ErrandCompletions(errand) > 0 ? 1 : 0;
    }
    return CutShare(static_cast<float>(done) / static_cast<float>(CStats::kNumErrandTypes), 200);
}

CGCC_Jobs::CGCC_Jobs() : CGameCompletionCondition(200) {}
int CGCC_Jobs::GetCompletedPct() const {
    return CutShare(PassedUnderAny({K::kiJobsParentHash, K::kiJobsPaperRouteParentHash}), 200);
}

CGCC_Minigames::CGCC_Minigames() : CGameCompletionCondition(500) {}
int CGCC_Minigames::GetCompletedPct() const {
    return CutShare(PassedUnderAny({K::kiCarnivalRidesParentHash, K::kiCarnivalGamesParentHash,
                                    K::kiSoccerPenaltyParentHash, K::kiHackySackParentHash, K::kiMGBoxing}),
                    500);
}

CGCC_Classes::CGCC_Classes() : CGameCompletionCondition(1000) {}
int CGCC_Classes::GetCompletedPct() const {
    int points = 0;
    for (int slot = 0; slot < CStats::kNumClassSlots; ++slot) {
        // Each grade is held to 0 to 5, so an odd value can neither take points away nor stand in
        // for another class. Fifty grade points earn the full 1000, and 25 earn 500.
        points += std::clamp(StatsSources().ClassGrade(slot), 0, 5);
    }
    return CutShare(static_cast<float>(points) / 50.0f, 1000);
}

CGCC_MiniObjectives::CGCC_MiniObjectives() : CGameCompletionCondition(500) {}
int CGCC_MiniObjectives::GetCompletedPct() const {
    int done = 0;
    for (int objective = 0; objective < 20; ++objective) {
        done += StatsSources().MiniObjectiveComplete(objective) ? 1 : 0;
    }
    return CutShare(static_cast<float>(done) / 20.0f, 500);
}

CGCC_Collectibles::CGCC_Collectibles() : CGameCompletionCondition(800) {}
int CGCC_Collectibles::GetCompletedPct() const {
    int collected = 0;
    int most = 0;
    for (int type = 0; type < 6; ++type) {
        // The types are pooled before dividing, so each single collectible weighs the same and a
        // type with more of them weighs more.
        collected += StatsSources().CollectedOfType(type);
        most += StatsSources().MaxCollectable(type);
    }
    return most <= 0 ? 0 : CutShare(static_cast<float>(collected) / static_cast<float>(most), 800);
}

CGCC_ArcadeHighScores::CGCC_ArcadeHighScores() : CGameCompletionCondition(300) {}
int CGCC_ArcadeHighScores::GetCompletedPct() const {
    const IStatsSources& sources = StatsSources();
    int held = 0;
    // Holding all four scores gives 4, less one for the shared game, so 3 of 3 and the full 300.
    for (int table : {0, 1, 2, 5}) held += sources.HasArcadeTopScore(table) ? 1 : 0;
    // Tables 0 and 5 are one game's two tables: both count once.
    if (sources.HasArcadeTopScore(5) && sources.HasArcadeTopScore(0)) --held;
    return CutShare(static_cast<float>(held) / 3.0f, 300);
}

CGCC_Clothing::CGCC_Clothing() : CGameCompletionCondition(500) {}
int CGCC_Clothing::GetCompletedPct() const {
    const IStatsSources::ClothingCounts counts = StatsSources().ClothingCompletion();
    // Excluded items leave both sides of the fraction, and clothes owned at the start earn
    // nothing. With 120 countable, 20 excluded, and 60 owned of which 4 are excluded and 6 were
    // there at the start, 50 of 100 gives 250 points.
    const int countable = counts.countable - counts.excluded;
    if (countable <= 0) return 0;
    const int owned = counts.owned - counts.ownedExcluded - counts.ownedAtStart;
    return CutShare(static_cast<float>(owned) / static_cast<float>(countable), 500);
}

// The number is also the condition's place in the manager's table and in kCritical of
// GetCompletedPct, so a reordering here has to be made there too.
std::unique_ptr<CGameCompletionCondition> CreateCGameCompletionCondition(int number) {
    switch (number) {
    case 0: return std::make_unique<CGCC_Chapters>();
    case 1: return std::make_unique<CGCC_Races>();
    case 2: return std::make_unique<CGCC_Errands>();
    case 3: return std::make_unique<CGCC_Jobs>();
    case 4: return std::make_unique<CGCC_Minigames>();
    case 5: return std::make_unique<CGCC_Classes>();
    case 6: return std::make_unique<CGCC_MiniObjectives>();
    case 7: return std::make_unique<CGCC_Collectibles>();
    case 8: return std::make_unique<CGCC_ArcadeHighScores>();
    case 9: return std::make_unique<CGCC_Clothing>();
    default: return nullptr;
    }
}

void CGameCompletionMgr::Initialise() {
    MARROWFEN_TRACE("CGameCompletionMgr::Initialise");
    if (m_bInitialized) return;
    for (int i = 0; i < kNumConditions; ++i) m_pGameCompletionConditions[i] = CreateCGameCompletionCondition(i);
    m_bInitialized = true;
}

float CGameCompletionMgr::GetCompletedPct() {
    constexpr bool kCritical[kNumConditions] = {true, true, false, true, true, true, false, true, true, false};
    int sum = 0;
    bool criticalDone = true;
    for (int i = 0; i < kNumConditions; ++i) {
        const CGameCompletionCondition* condition = m_pGameCompletionConditions[i].get();
        if (condition == nullptr) {
            // A missing condition adds no points, and a missing critical one also rules out the
            // bonus.
            criticalDone = criticalDone && !kCritical[i];
            continue;
        }
        const int completed = condition->GetCompletedPct();
        sum += completed;
        // The match must be exact, so one point lost to rounding down would withhold the bonus. A
        // complete group divides to exactly 1.0 and keeps its full worth.
        if (kCritical[i] && completed != condition->GetTotalPct()) criticalDone = false;
    }
    if (criticalDone) sum += K::kiCriticalTaskCompletedPct;
    // Everything complete makes 10,000 points plus the bonus of 80, or 100.8, which the clamp
    // brings back to 100.
    return std::clamp(static_cast<float>(sum) / 100.0f, 0.0f, 100.0f);
}
