/*
 * Tests the statistics table itself: which numbers can be written, which are computed on reading,
 * and what side effects an update has. The fixture resets the table for each test and holds fake
 * sources that supply collectables, errands, missions, respect, curfew and travel, and that record
 * completed mini-objectives. A test sets sources or cells, calls one of the update or read
 * functions and compares the result. The last test works without the fakes and checks that a
 * completed objective lands in the player's own record.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "FakeStatsSources.h"
#include "base/Timer.h"
#include "game/core/Progress.h"
#include "game/core/PlayerProgress.h"
#include "game/progress/ProgressImpl.h"
#include "game/progress/Stats.h"
#include "game/world/World.h"

namespace {

class StatsTable : public ::testing::Test {
protected:
    void SetUp() override { CStats::Initialise(); }
    void TearDown() override { CStats::Shutdown(); }
    FakeStatsSources sources;
};

TEST_F(StatsTable, ThresholdsCompleteMiniObjectivesOnceThroughAddToIntOnly) {
    struct Case {
        int stat, below, mark, objective;
    };
    // In each row the mark is one above the value below it, so an add of 1 lands exactly on the
    // mark, as in 499 + 1 = 500.
    const Case cases[] = {
        {40, 499, 500, 2}, {194, 99, 100, 1}, {31, 19, 20, 7}, {66, 262, 263, 16}, {108, 999, 1000, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stat);
        // Completed objectives are remembered by the fake sources, so both the memory and the list
        // of callbacks are emptied before each row.
        sources.miniObjectives.clear();
        sources.completions.clear();
        CStats::SetAsInt(c.stat, 0);
        CStats::AddToInt(c.stat, c.below);
        EXPECT_TRUE(sources.completions.empty());
        // Setting never completes, even past the mark.
        CStats::SetAsInt(c.stat, c.mark + 50);
        EXPECT_TRUE(sources.completions.empty());
        // The value is put back under the mark so that the next add is the one that reaches it.
        CStats::SetAsInt(c.stat, c.below);
        CStats::AddToInt(c.stat, 1);
        EXPECT_EQ(sources.completions, std::vector<int>{c.objective});
        CStats::AddToInt(c.stat, 1);
        EXPECT_EQ(sources.completions.size(), 1u) << "the callback runs once";
        // Counting goes on after the completion: the mark plus the one added last.
        EXPECT_EQ(CStats::GetAsInt(c.stat), c.mark + 1);
    }
    // A set value already past the mark completes on the next add, even of 0.
    sources.miniObjectives.clear();
    // The loop has already completed objective 1, so it must be forgotten before statistic 194 can
    // complete it again.
    sources.completions.clear();
    CStats::SetAsInt(194, 150);
    EXPECT_TRUE(sources.completions.empty());
    // The add compares the resulting total with the mark, not the step taken: 150 + 0 is still at
    // least 100.
    CStats::AddToInt(194, 0);
    EXPECT_EQ(sources.completions, std::vector<int>{1});
    // Other statistics complete nothing.
    CStats::AddToInt(41, 100000);
    EXPECT_EQ(sources.completions.size(), 1u);
}

TEST_F(StatsTable, WritesReachOnlyStoredStatisticsAndReadsOutsideTheTableAreZero) {
    // -1, 382 and 100000 lie outside the table, while 260, 263 and 381 are computed and have no
    // cell to write. None of the four writers may change anything or fail for them.
    for (int stat : {-1, 260, 263, 381, 382, 100000}) {
        SCOPED_TRACE(stat);
        CStats::SetAsInt(stat, 5);
        CStats::AddToInt(stat, 5);
        CStats::SetAsFloat(stat, 5.0f);
        CStats::AddToFloat(stat, 5.0f);
    }
    EXPECT_EQ(CStats::GetAsInt(-1), 0);
    EXPECT_EQ(CStats::GetAsInt(382), 0);
    EXPECT_EQ(CStats::GetAsFloat(100000), 0.0f);
    EXPECT_EQ(CStats::GetAsInt(260), 0);
    EXPECT_EQ(CStats::GetAsFloat(262), 0.0f) << "a counted statistic read as a float";
    EXPECT_EQ(CStats::GetAsFloat(263), 0.0f) << "statistic 15 is 0";
    // A stored cell read with the other accessor gives its bits unconverted.
    CStats::SetAsFloat(5, 1.5f);
    int bits;
    const float value = 1.5f;
    // Copying the bytes gives the bit pattern of 1.5f, 0x3FC00000, without reading a float through
    // an int pointer.
    std::memcpy(&bits, &value, sizeof bits);
    EXPECT_EQ(CStats::GetAsInt(5), bits);
    // 259 accepts a write while 260 above does not, which fixes the end of the stored range.
    CStats::AddToInt(259, 3);
    EXPECT_EQ(CStats::GetAsInt(259), 3);
}

TEST_F(StatsTable, ComputedStatisticsAndPercentagesClamped) {
    // Attempts are summed over the errand slots, 3 + 4 = 7. Nine completions would make about 129
    // percent, so the rate is cut to 100.
    sources.errandAttempts[0] = 3;
    sources.errandAttempts[49] = 4;
    sources.errandCompletions[0] = 9;    // the counters disagree
    EXPECT_EQ(CStats::GetAsInt(359), 7);
    EXPECT_EQ(CStats::GetAsFloat(361), 100.0f) << "more completions than attempts";

    struct Case {
        int stat;
        std::vector<std::pair<int, int>> set;
        float pct;
    };
    // Most rows divide a part by a whole, as in 1 of 4 for 25 percent. A whole of 0 gives 0
    // instead of a division, a negative part gives 0, and 30 of 10 is cut to 100. Statistic 281 is
    // different: 84 and 85 are two parts of one sum, so 1 and 3 give 1 / (1 + 3) = 25 percent.
    const Case cases[] = {
        {263, {{16, 1}, {15, 4}}, 25.0f},
        {263, {{16, 5}, {15, 0}}, 0.0f},
        {263, {{16, -5}, {15, 4}}, 0.0f},
        {274, {{71, 30}, {70, 10}}, 100.0f},
        {281, {{84, 1}, {85, 3}}, 25.0f},
        {287, {{100, 2}, {99, 8}}, 25.0f},
        {299, {{128, 1}, {127, 2}}, 50.0f},
        {376, {{238, 3}, {237, 4}}, 75.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stat);
        // Several rows share statistic 263, so the table is reset to keep one row's values out of
        // the next.
        CStats::Initialise();
        for (auto [stat, value] : c.set) CStats::SetAsInt(stat, value);
        EXPECT_FLOAT_EQ(CStats::GetAsFloat(c.stat), c.pct);
        EXPECT_EQ(CStats::GetAsInt(c.stat), 0) << "a percentage read as an integer";
    }
    // The four stored parts are 1 + 2 + 3 + 4 = 10, read through the computed statistic 302.
    CStats::SetAsInt(159, 1);
    CStats::SetAsInt(165, 2);
    CStats::SetAsInt(161, 3);
    CStats::SetAsInt(163, 4);
    EXPECT_EQ(CStats::GetAsInt(302), 10);
    // The slots hold different values, so the results 6, 1 and 4 point to slots 5, 0 and 3.
    sources.collected = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(CStats::GetAsInt(264), 6);
    EXPECT_EQ(CStats::GetAsInt(266), 1);
    EXPECT_EQ(CStats::GetAsInt(269), 4);
}

TEST_F(StatsTable, MissionGroupsCountAttemptsSuccessesAndTheirRates) {
    sources.AddMission("ArtOne", {"Class_Art", "Classes"}, 3, 1);
    // An attempt still in progress is not counted, so the art group has 3 + 2 - 1 = 4 attempts.
    sources.AddMission("ArtTwo", {"Class_Art", "Classes"}, 2, 2).running = true;
    sources.AddMission("ChemOne", {"Class_Chem", "Classes"}, 4, 0);
    sources.AddMission("Race", {"3_R08_SignUp"}, 2, 1);
    sources.AddMission("VendN", {"3_R09_N"}, 1, 1);
    sources.AddMission("VendP", {"3_R09_P3"}, 1, 0);
    sources.AddMission("Striker", {"MGCarniStriker"}, 5, 4);
    sources.AddMission("Dunk", {"MGDunkTank"}, 2, 1);
    sources.AddMission("Dodge", {"C_Wrestling_4"}, 1, 1);
    sources.AddMission("Shown", {"Elsewhere"}).shownInLog = true;

    EXPECT_EQ(CStats::GetAsInt(307), 4) << "art attempts, less the one running";
    // This is attempts less successes, not the successes themselves: 4 - (1 + 2) = 1. The rate
    // below is 3 of 4, or 75 percent.
    EXPECT_EQ(CStats::GetAsInt(308), 1);
    EXPECT_FLOAT_EQ(CStats::GetAsFloat(309), 75.0f);
    EXPECT_EQ(CStats::GetAsInt(310), 4);
    EXPECT_FLOAT_EQ(CStats::GetAsFloat(312), 0.0f);
    // Art gives 4 and chemistry 4. The running attempt is left out of this sum too.
    EXPECT_EQ(CStats::GetAsInt(306), 8) << "the class attempts summed";
    EXPECT_EQ(CStats::GetAsInt(345), 2);
    EXPECT_EQ(CStats::GetAsInt(346), 1);
    EXPECT_EQ(CStats::GetAsInt(347), 1);
    EXPECT_FLOAT_EQ(CStats::GetAsFloat(348), 50.0f);
    EXPECT_EQ(CStats::GetAsInt(279), 1) << "one vendetta group won";
    // The three statistics of this game follow the same pattern: 5 attempts, 4 successes and the 1
    // left over, with 80 percent as the rate.
    EXPECT_EQ(CStats::GetAsInt(365), 5);
    EXPECT_EQ(CStats::GetAsInt(366), 4);
    EXPECT_EQ(CStats::GetAsInt(367), 1);
    EXPECT_FLOAT_EQ(CStats::GetAsFloat(368), 80.0f);
    EXPECT_FLOAT_EQ(CStats::GetAsFloat(381), 50.0f);
    // 5 attempts at the one game and 2 at the other.
    EXPECT_EQ(CStats::GetAsInt(362), 7) << "the carnival games summed";
    EXPECT_EQ(CStats::GetAsInt(352), 1);
    EXPECT_EQ(CStats::GetAsInt(262), 1);
    EXPECT_EQ(CStats::GetAsInt(335), 0) << "an empty group";
    EXPECT_FLOAT_EQ(CStats::GetAsFloat(336), 0.0f);

    // Group lists are taken once per mission table and counts read fresh.
    const int searches = sources.groupSearches;
    // The mission is changed directly, without telling the table, so the remembered count has to
    // stay until CountsChanged is called.
    sources.missions[0].successes = 3;
    EXPECT_EQ(CStats::GetAsInt(308), 1) << "kept until the counts are said to change";
    sources.CountsChanged();
    // Art now has 3 + 2 = 5 successes against 4 counted attempts. The difference is not clamped
    // and comes out as -1.
    EXPECT_EQ(CStats::GetAsInt(308), -1);
    // New counts do not need a new search for the members of a group. A new mission does, as the
    // last check shows.
    EXPECT_EQ(sources.groupSearches, searches);
    sources.AddMission("ArtThree", {"Class_Art"}, 1, 0);
    // The added mission brings one more attempt, 4 + 1 = 5, so the group lists must have been
    // taken again.
    EXPECT_EQ(CStats::GetAsInt(307), 5);
    EXPECT_GT(sources.groupSearches, searches);
}

TEST_F(StatsTable, FavouritesAndTheirTexts) {
    EXPECT_STREQ(CStats::GetAsString(300), "NONE") << "no faction taunted";
    EXPECT_STREQ(CStats::GetAsString(271), "NONE") << "no bike ridden";
    // A statistic with no text form gives a null pointer, which callers must tell apart from the
    // "NONE" above.
    EXPECT_EQ(CStats::GetAsString(0), nullptr);

    CStats::SetAsInt(245, 700);
    CStats::SetAsInt(248, 700);
    EXPECT_EQ(CStats::GetMostUsedBikeModel(), 4) << "the first of equals";
    EXPECT_STREQ(CStats::GetAsString(271), "BC_COP_BIKE");

    CStats::SetAsInt(143, 9);    // faction 1
    // These lookups return a position plus one, so faction 1 gives 2 and 0 is left to mean that
    // there is no single answer.
    EXPECT_EQ(CStats::GetMostHostileTowardsFactionIndex(), 2);
    EXPECT_STREQ(CStats::GetAsString(300), "FAC_JOCKS");
    CStats::SetAsInt(137, 9);    // faction 5 ties
    // A tie between factions gives 0, unlike the bikes above, where the first of equals wins.
    EXPECT_EQ(CStats::GetMostHostileTowardsFactionIndex(), 0);

    // The lowest respect decides: slot 2 alone has 10. Once slot 4 has 10 as well, the tie gives
    // 0.
    sources.respect = {50, 50, 10, 50, 50, 50};
    EXPECT_STREQ(CStats::GetAsString(301), "FAC_TOWNIES");
    sources.respect[4] = 10.0f;
    EXPECT_EQ(CStats::GetMostHatedByIndex(), 0);

    // Class slot 8 (shop, statistic 319) lies past the six names.
    CStats::SetAsInt(0, -1);    // the unnamed slots read statistic 0
    sources.AddMission("Photo", {"Class_Photography"}, 6, 0);
    sources.AddMission("Art", {"Class_Art"}, 2, 0);
    sources.AddMission("Chem", {"Class_Chem"}, 3, 0);
    sources.AddMission("Eng", {"Class_English"}, 4, 0);
    sources.AddMission("Wres", {"Class_Wrestling"}, 5, 0);
    sources.AddMission("Shop", {"Class_Shop"}, 7, 0);
    // Shop has the most attempts, 7, and slot 8 plus one is 9. The index is valid although the
    // slot has no name, so the text falls back to "NONE".
    EXPECT_EQ(CStats::GetMostAttendedClassIndex(), 9);
    EXPECT_STREQ(CStats::GetAsString(304), "NONE");
    EXPECT_EQ(CStats::GetLeastAttendedClassIndex(), 0) << "four slots tie on statistic 0";
    // With the unnamed slots raised to 100, art is the single lowest with 2 attempts and takes
    // position 1.
    CStats::SetAsInt(0, 100);
    EXPECT_EQ(CStats::GetLeastAttendedClassIndex(), 1);
    EXPECT_STREQ(CStats::GetAsString(305), "CN_ART");
}

TEST_F(StatsTable, TimersAndTravelOnlyWhileTracking) {
    CTimer::m_snTimeInMilliseconds = 1000;
    // The table is initialised again after the clock is set, so that it starts from a known time.
    CStats::Initialise();
    CTimer::m_snTimeInMilliseconds = 1500;
    CStats::UpdateUnpausedTimers();
    EXPECT_EQ(CStats::GetAsInt(2), 0);
    CStats::ms_bIsTrackingEnabled = true;
    sources.afterCurfew = true;
    CTimer::m_snTimeInMilliseconds = 1800;
    CStats::UpdateUnpausedTimers();
    // 1800 - 1500 = 300. The update made while tracking was off added nothing but still moved the
    // starting time, otherwise this would be 800.
    EXPECT_EQ(CStats::GetAsInt(2), 300);
    EXPECT_EQ(CStats::GetAsInt(156), 300);
    // The clock moves on without a timer update, which leaves 2100 - 1800 = 300 milliseconds for
    // the bike to claim below.
    CTimer::m_snTimeInMilliseconds = 2100;

    struct Case {
        StatsTravel::Way way;
        int vehicleClass;
        int stat;
    };
    // The way of travel and the vehicle class together choose the distance statistic: a bike of
    // class 8 goes to 9 and one of class 2 to 7, while a car of class 7 goes to 8 and one of class
    // 6 to 10.
    const Case cases[] = {{StatsTravel::FOOT, 0, 5},       {StatsTravel::SWIMMING, 0, 11},
                          {StatsTravel::SKATEBOARD, 0, 6}, {StatsTravel::BIKE, 8, 9},
                          {StatsTravel::BIKE, 2, 7},       {StatsTravel::CAR, 7, 8},
                          {StatsTravel::CAR, 6, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stat);
        CStats::SetAsFloat(c.stat, 0.0f);
        sources.travel = StatsTravel{c.way, c.vehicleClass, 3, 2.5f};
        CStats::UpdatePlayerInfo();
        EXPECT_FLOAT_EQ(CStats::GetAsFloat(c.stat), 2.5f);
    }
    // Two rows ride bike 3, yet the interval is counted once and not twice.
    EXPECT_EQ(CStats::GetAsInt(245), 300) << "the bike's time since the last timer update";

    sources.travelCounted = false;    // a fade or an area load
    CStats::UpdatePlayerInfo();
    EXPECT_FLOAT_EQ(CStats::GetAsFloat(8), 2.5f);
    sources.travelCounted = true;

    // Travel adds to a float statistic, and that path checks marks too: the 2.5 already walked
    // plus 41843 in one step completes objective 9.
    sources.travel = StatsTravel{StatsTravel::FOOT, 0, -1, 41843.0f};
    CStats::UpdatePlayerInfo();
    EXPECT_TRUE(sources.MiniObjectiveComplete(9)) << "past the walking mark";
}

}  // namespace

namespace {

TEST(StatsGameAnswer, MarksCompleteThePlayerRecordsMiniObjectives) {
    // With no sources installed, completions go to the global player record. There is no fixture
    // here, so the test calls Initialise and Shutdown itself.
    SetStatsSources(nullptr);
    // The player record outlives the test, so objective 2 is cleared both before and after.
    CWorld::Player.SetIsMiniObjectiveComplete(2, false);
    CStats::Initialise();
    CStats::AddToInt(40, 499);
    EXPECT_FALSE(CWorld::Player.GetIsMiniObjectiveComplete(2));
    CStats::AddToInt(40, 1);
    EXPECT_TRUE(CWorld::Player.GetIsMiniObjectiveComplete(2));
    // The table already holds 500, but PlayerProgress reads through the installed progress object
    // and gives 0 while there is none.
    EXPECT_EQ(PlayerProgress().StatAsInt(40), 0) << "nothing answers before the game installs its progress";
    SetProgress(&TheProgress());
    EXPECT_EQ(PlayerProgress().StatAsInt(40), 500);
    // The pointer is global, so it is taken out again for the tests that follow.
    SetProgress(nullptr);
    CWorld::Player.SetIsMiniObjectiveComplete(2, false);
    CStats::Shutdown();
}

}  // namespace
