/*
 * Checks the completion percentage as a sum of weighted conditions, read one at a time through
 * Points and together through GetCompletedPct. Points are hundredths of a percent, and the totals
 * of the conditions make 10000. The fake source is a fixture member, so it is installed before
 * SetUp initialises the manager and starts out empty for each test; the tests then fill its fields
 * and read again without another Initialise.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "FakeStatsSources.h"
#include "game/progress/GameCompletionMgr.h"

namespace {

class GameCompletion : public ::testing::Test {
protected:
    void SetUp() override { CGameCompletionMgr::Initialise(); }

    static int Points(int condition) {
        return CGameCompletionMgr::m_pGameCompletionConditions[condition]->GetCompletedPct();
    }

    // Every condition complete but the errands, which hold `errands` of 50.
    void CompleteAllBut(int errands) {
        // The chapter sits behind a nearer ancestor, Act, so it is found only by looking through
        // the whole chain. The upgrade flag is needed for the mission to count.
        for (int chapter = 1; chapter <= 5; ++chapter) {
            char name[24];
            std::snprintf(name, sizeof name, "Chapter%d", chapter);
            sources.AddMission("Story", {"Act", name}, 1, 1).upgrade = true;
        }
        for (const char* group : {"3_R08_SignUp", "GoKartMissions", "Job_LawnMowing", "2_R03_X", "CarnivalRides",
                                  "CarnivalGames", "MG_SoccerPenalty", "MGHackySack", "2_R11"}) {
            sources.AddMission("Task", {group}, 1, 1);
        }
        sources.grades.assign(10, 5);
        for (int i = 0; i < 20; ++i) sources.miniObjectives.insert(i);
        sources.collected = {3, 3, 3, 3, 3, 3};
        sources.maxCollectable = {3, 3, 3, 3, 3, 3};
        sources.topScores = {0, 1, 2, 5};
        sources.clothing = {12, 2, 2, 10, 2};
        // The count must not exceed 50, the size of the vector, which is indexed unchecked.
        for (int i = 0; i < errands; ++i) sources.errandCompletions[size_t(i)] = 1;
    }
    FakeStatsSources sources;
};

TEST_F(GameCompletion, CriticalConditionsEarnTheBonus) {
    EXPECT_EQ(CreateCGameCompletionCondition(10), nullptr);
    EXPECT_EQ(CreateCGameCompletionCondition(-1), nullptr);
    int total = 0;
    for (const auto& condition : CGameCompletionMgr::m_pGameCompletionConditions) total += condition->GetTotalPct();
    EXPECT_EQ(total, 10000);

    EXPECT_FLOAT_EQ(CGameCompletionMgr::GetCompletedPct(), 0.0f) << "no missions: the groups count 0";
    CompleteAllBut(30);    // 120 of the 200 errand points
    EXPECT_EQ(Points(2), 120);
    // The points alone make 9920, that is 99.2; with the critical conditions complete the result
    // still becomes 100, although 20 errands are open.
    EXPECT_FLOAT_EQ(CGameCompletionMgr::GetCompletedPct(), 100.0f);
    // One critical condition short: no bonus.
    sources.topScores = {0, 5};
    EXPECT_EQ(Points(8), 100) << "tables 0 and 5 count once";
    // Two of the three arcade shares are gone, which takes 200 points: 9920 - 200 = 9720, with no
    // bonus on top.
    EXPECT_FLOAT_EQ(CGameCompletionMgr::GetCompletedPct(), 97.2f);
}

TEST_F(GameCompletion, ConditionsCountTheirShares) {
    sources.AddMission("Kart1", {"GoKartMissions"}, 1, 1);
    sources.AddMission("Kart2", {"GoKartMissions"}, 1, 0);
    sources.AddMission("Kart3", {"GoKartMissions"}, 0, 0);
    EXPECT_EQ(Points(1), 133) << "one of three go-kart races";
    // A chapter mission counts only with the upgrade flag.
    sources.AddMission("Side", {"Chapter2"}, 1, 1);
    EXPECT_EQ(Points(0), 0);
    sources.AddMission("Main", {"Nested", "Chapter2"}, 0, 0).upgrade = true;
    EXPECT_EQ(Points(0), 0);
    // Edited without CountsChanged, yet the next read gives 800, so this condition does not wait
    // for that signal.
    sources.missions.back().successes = 1;
    EXPECT_EQ(Points(0), 800);

    sources.grades = {7, -3, 5, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Points(5), 200) << "7 counts as 5 and -3 as 0";
    sources.topScores = {0, 1, 2, 5};
    EXPECT_EQ(Points(8), 300);
    sources.miniObjectives = {0, 5, 19, 20, 31};
    EXPECT_EQ(Points(6), 75) << "only the first twenty count";
    sources.collected = {1, 0, 0, 0, 0, 0};
    EXPECT_EQ(Points(7), 0) << "nothing to collect";
    sources.maxCollectable = {2, 0, 0, 0, 0, 0};
    EXPECT_EQ(Points(7), 400);
    sources.clothing = {5, 5, 5, 3, 3};
    EXPECT_EQ(Points(9), 0) << "no countable items";
}

TEST_F(GameCompletion, PercentageIsClampedWhenCountersDisagree) {
    sources.AddMission("Run", {"3_R08_SignUp"}, 1, 1);
    sources.clothing = {-1000, 0, 0, 2, 0};
    // The clothing condition alone is not held to its range; the clamp acts on the final
    // percentage.
    EXPECT_LT(Points(9), 0);
    EXPECT_FLOAT_EQ(CGameCompletionMgr::GetCompletedPct(), 0.0f);
    sources.clothing = {100000, 0, 0, 2, 0};
    EXPECT_FLOAT_EQ(CGameCompletionMgr::GetCompletedPct(), 100.0f);
}

}  // namespace
