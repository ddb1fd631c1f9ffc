// The rewards screen: which rewards the gym and class levels earn, the
// fighting moves counted for the statistics, the two pages with their
// headings, the saved record and the layout's first rewards.
#include <gtest/gtest.h>

#include <string>

#include "base/Timer.h"
#include "formats/FrontEndLayout.h"
#include "game/frontend/FELayoutFile.h"
#include "game/frontend/FEUpgrades.h"
#include "game/frontend/FrontEnd.h"

namespace {

// Indexes into UpgradeProgress::classLevel for the three classes whose levels the cases set.
constexpr int kGym = 6, kChemistry = 1, kEnglish = 2;

TEST(FEUpgradesRewards, LevelsEarnTheirRewardsAndCountAsFightingMoves) {
    struct Case {
        const char* what;
        int gym, chemistry, english;
        int lessons;  // the first n lessons passed
        int gymEarned, chemistryEarned, englishEarned, moves;
    };
    // The moves column is the lessons passed plus the gym rewards earned, with the level first
    // held to 0 to 5: gym 9 with six lessons gives 5 + 6 = 11. The chemistry and English levels in
    // that row add nothing to it.
    const Case cases[] = {
        {"nothing yet", 0, 0, 0, 0, 0, 0, 0, 0},
        {"gym level 3", 3, 0, 0, 0, 3, 0, 0, 3},
        {"lessons and gym", 2, 0, 0, 4, 2, 0, 0, 6},
        {"above 5 earns all five", 9, 7, 5, 6, 5, 5, 5, 11},
        {"a negative level earns none", -1, -4, 1, 0, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UpgradeProgress p;
        for (int i = 0; i < c.lessons; ++i) p.lessonPassed[i] = true;
        p.classLevel[kGym] = c.gym;
        p.classLevel[kChemistry] = c.chemistry;
        p.classLevel[kEnglish] = c.english;
        FEUpgrades screen;
        screen.UpdateUpgrades(p);
        int gym = 0, chemistry = 0, english = 0, lessons = 0;
        for (int k = 0; k < 5; ++k) {
            // The names count from 1, so k + 1 covers UP_GYM1 to UP_GYM5. Looking rewards up by
            // name keeps these sums free of flag numbers.
            gym += screen.Earned(UpgradesEnum::GetValue(("UP_GYM" + std::to_string(k + 1)).c_str()));
            chemistry += screen.Earned(UpgradesEnum::GetValue(("UP_CHEM" + std::to_string(k + 1)).c_str()));
            english += screen.Earned(UpgradesEnum::GetValue(("up_english" + std::to_string(k + 1)).c_str()));
        }
        // Flags 0 to 5 are the six lessons.
        for (int k = 0; k < 6; ++k) lessons += screen.Earned(k);
        EXPECT_EQ(gym, c.gymEarned);
        EXPECT_EQ(chemistry, c.chemistryEarned);
        EXPECT_EQ(english, c.englishEarned);
        EXPECT_EQ(lessons, c.lessons);
        EXPECT_EQ(FEUpgrades::FightingMovesOf(p), c.moves);
        // A gym level of 3 leaves the last two locked, in order.
        if (c.gym == 3) {
            // Gym rewards follow the lessons from flag 6, so level 3 earns 6, 7 and 8, and 9 is
            // the first still locked.
            EXPECT_TRUE(screen.Earned(8));
            EXPECT_FALSE(screen.Earned(9));
        }
    }
    // The last valid flag is 71, so 72 is the first number without a name.
    EXPECT_STREQ(UpgradesEnum::GetName(72), "INVALID");
    EXPECT_STREQ(UpgradesEnum::GetName(22), "UP_REMVOED012");
    EXPECT_EQ(UpgradesEnum::GetValue("UP_NOTHING"), -1);
}

// Button state and the pause-mode clock are globals shared with other tests, so the fixture resets
// the input on both sides of each test and starts the clock from a fixed time.
class FEUpgradesScreen : public ::testing::Test {
protected:
    void SetUp() override {
        FrontEnd::ResetInputState();
        CTimer::m_snTimeInMillisecondsPauseMode = 1000;
        screen.OnEnter();
    }
    void TearDown() override {
        screen.OnExit();
        FrontEnd::ResetInputState();
    }
    // Runs one input step a full second after the last. Two Frame(true) calls in a row hold right
    // with no release between them, and each is expected to turn the page.
    void Frame(bool right, bool left = false) {
        CTimer::m_snTimeInMillisecondsPauseMode += 1000;
        FrontEnd::ms_bIsRightDown = right;
        FrontEnd::ms_bIsLeftDown = left;
        screen.Input(false);
    }
    // The kinds of the page's rows: 'H' heading, 'R' reward.
    std::string Kinds() const {
        std::string out;
        for (int i = 0; i < screen.RowCount(); ++i) out += screen.Row(i)->m_kind == 0 ? 'H' : 'R';
        return out;
    }
    FEUpgrades screen;
};

TEST_F(FEUpgradesScreen, TwoPagesOfHeadingsAndRewardsThatWrap) {
    EXPECT_EQ(screen.Page(), 0);
    // Six lesson rewards and five gym rewards, each group under its own heading.
    EXPECT_EQ(Kinds(), "HRRRRRRHRRRRR");
    for (int i = 0; i < screen.RowCount(); ++i) EXPECT_EQ(screen.Row(i)->m_bSelectable, screen.Row(i)->m_kind == 1);
    EXPECT_EQ(screen.RewardList().GetSelectedItemIndex(), 1);  // a heading is never selected
    Frame(true);
    EXPECT_EQ(screen.Page(), 1);
    // Nine groups of a heading and five rewards make 54 rows on the second page.
    std::string classes;
    for (int i = 0; i < 9; ++i) classes += "HRRRRR";
    EXPECT_EQ(Kinds(), classes);
    Frame(true);  // wraps to the first page
    EXPECT_EQ(screen.Page(), 0);
    Frame(false, true);
    EXPECT_EQ(screen.Page(), 1);
}

TEST(FEUpgradesLayout, FirstRewardsComeFromTheLayoutAndBadNamesKeepTheirDefault) {
    // The text below holds a bad name on purpose, so fault printing is off while it loads. The
    // switch is static and must be turned back on for later tests.
    formats::LayoutArchive::ms_bPrintFaults = false;
    const std::string text =
        "Upgrades\nBEGIN\n\tDescription \"FE_UPGRADES\"\n\tScreen Type \"StartMenu\"\n"
        "\tUH_HOBO \"UP_HOBO3\"\n\tUH_GYM \"UP_NO_SUCH\"\n\tUH_ENGLISH \"UP_ENGLISH5\"\nEND\n";
    FEUpgrades screen;
    // Only the upgrades slot is filled; the other entries stay null.
    FrontEndScreen* screens[FrontEndScreenEnum::COUNT] = {};
    screens[FrontEndScreenEnum::UPGRADES] = &screen;
    const int faults = FELoadFrontEndText(text.data(), text.size(), "Frontend.HDT", nullptr, screens,
                                          FrontEndScreenEnum::COUNT);
    formats::LayoutArchive::ms_bPrintFaults = true;
    // UP_NO_SUCH accounts for at least one fault.
    EXPECT_GE(faults, 1);
    screen.OnEnter();
    // The hobo heading comes after two rewards; the gym's stays at 6.
    std::string kinds;
    for (int i = 0; i < screen.RowCount(); ++i) kinds += screen.Row(i)->m_kind == 0 ? 'H' : 'R';
    // UP_HOBO3 is flag 2, so flags 0 and 1 come before the first heading and 2 to 5 after it. The
    // gym heading keeps its default place before flag 6.
    EXPECT_EQ(kinds, "RRHRRRRHRRRRR");
    screen.OnExit();
}

TEST(FEUpgradesRecord, RoundTripsAndADamagedRecordChangesNothing) {
    FEUpgrades saved;
    // The set includes the first and last flags, 0 and 71, so an off-by-one at either end would
    // show.
    for (int flag : {0, 11, 26, 71}) saved.SetEarned(flag, true);
    NSaveDataStructures::SUpgradesSaveData record;
    saved.SaveToMemoryCard(record);
    // Bytes 3, 7 and 11 hold the version, the record size and the flag count, the same offsets the
    // damage cases overwrite.
    EXPECT_EQ(record.bytes[3], 1);
    EXPECT_EQ(record.bytes[7], 148);
    EXPECT_EQ(record.bytes[11], 72);
    FEUpgrades loaded;
    // A failed load ends the test here, since comparing flags would then mean nothing.
    ASSERT_TRUE(loaded.LoadFromMemoryCard(record));
    for (int i = 0; i < UpgradesEnum::COUNT; ++i) EXPECT_EQ(loaded.Earned(i), saved.Earned(i)) << i;

    struct Damage {
        const char* what;
        size_t at;
        uint8_t value;
    };
    // Each value is one away from the valid one, and byte 147 is the last of the 148.
    const Damage damages[] = {{"version", 3, 2}, {"size", 7, 147}, {"count", 11, 71}, {"padding", 147, 1}};
    for (const Damage& d : damages) {
        // Damaging a fresh copy keeps each case down to a single fault.
        NSaveDataStructures::SUpgradesSaveData bad = record;
        bad.bytes[d.at] = d.value;
        FEUpgrades keeps;
        // Flag 5 is not in the saved record and flag 0 is, so even a partial load would show, by
        // clearing 5 or setting 0.
        keeps.SetEarned(5, true);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(keeps.LoadFromMemoryCard(bad)) << d.what;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("UpgradesSaveData"), std::string::npos) << said;
        EXPECT_TRUE(keeps.Earned(5));
        EXPECT_FALSE(keeps.Earned(0));
    }
}

}  // namespace
