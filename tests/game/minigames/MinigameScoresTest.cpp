// The arcade high-score tables, their saved record (whole or nothing) and
// the minigame commands over the current game and the tables.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/ByteReader.h"
#include "game/minigames/Minigame.h"
#include "game/minigames/MinigameSaveData.h"
#include "game/script/commands/MinigameCommands.h"
#include "support/CommandCall.h"

namespace {

using NSaveDataStructures::SMinigameSaveData;

struct Initials {
    explicit Initials(const char* s) {
        for (int i = 0; i < 4 && s[i] != '\0'; ++i) code[i] = uint16_t(s[i]);
    }
    uint16_t code[4] = {};
};

class MinigameScores : public ::testing::Test {
protected:
    void SetUp() override { Minigame::Initialize(); }
    void TearDown() override {
        Minigame::Destroy(false);
        Minigame::Initialize();
    }
    static unsigned Score(int table, int entry) {
        unsigned score = 0;
        Minigame::GetHighScore(table, entry, &score, nullptr);
        return score;
    }
};

TEST_F(MinigameScores, AScoreTakesItsPlaceAndTiesRankTheNewerHigher) {
    const struct {
        unsigned score;
        int entry;
        std::vector<unsigned> table;
    } cases[] = {
        {900, 1, {1010, 900, 875, 723, 641}},
        {875, 1, {1010, 875, 875, 723, 641}},  // in front of the equal score
        {5000, 0, {5000, 1010, 875, 723, 641}},
        {100, -1, {1010, 875, 723, 641, 320}},
        {320, 4, {1010, 875, 723, 641, 320}},
    };
    for (const auto& c : cases) {
        Minigame::Initialize();
        const Initials who("QZX");
        EXPECT_EQ(Minigame::IsHighScore(0, c.score), c.entry >= 0) << c.score;
        EXPECT_EQ(Minigame::SetHighScore(0, c.score, who.code), c.entry) << c.score;
        std::vector<unsigned> table;
        for (int e = 0; e < 5; ++e) table.push_back(Score(0, e));
        EXPECT_EQ(table, c.table) << c.score;
    }
    EXPECT_EQ(Minigame::SetHighScore(10, 99999, Initials("QZX").code), -1) << "no eleventh table";
}

TEST_F(MinigameScores, TopScoreComparesThreeLettersOnly) {
    Minigame::SetHighScore(3, 10, Initials("ABC").code);
    Initials other("ABC");
    other.code[3] = 'D';
    EXPECT_TRUE(Minigame::HasTopScore(3, other.code));
    EXPECT_FALSE(Minigame::HasTopScore(3, Initials("ABD").code));
    EXPECT_FALSE(Minigame::HasTopScore(-1, other.code));
}

TEST_F(MinigameScores, TheRecordRoundTripsAndAFaultyOneLeavesTheTablesAlone) {
    Minigame::SetHighScore(2, 123456, Initials("RTW").code);
    SMinigameSaveData saved;
    Minigame::SaveScoresToMemcard(saved);
    EXPECT_EQ(ByteReader::BE32(saved.bytes + 4), 1004u);
    Minigame::Initialize();
    ASSERT_TRUE(Minigame::LoadScoresFromMemcard(saved));
    EXPECT_EQ(Score(2, 0), 123456u);
    EXPECT_TRUE(Minigame::HasTopScore(2, Initials("RTW").code));

    const struct {
        const char* what;
        size_t at;
        uint32_t word;
    } faults[] = {{"version 2", 0, 2}, {"another size", 4, 1000}, {"eleven tables", 8, 11},
                  {"four letters", 16, 4}, {"padding", 620 + 4 * 50, 7}};
    for (const auto& f : faults) {
        SMinigameSaveData bad = saved;
        ByteReader::PutBE32(bad.bytes + f.at, f.word);
        Minigame::Initialize();
        EXPECT_FALSE(Minigame::LoadScoresFromMemcard(bad)) << f.what;
        EXPECT_EQ(Score(2, 0), 69900u) << f.what << ": the tables keep what they held";
    }
    SMinigameSaveData shortRecord;
    EXPECT_FALSE(shortRecord.Assign(saved.bytes, SMinigameSaveData::kSize - 4)) << "a short image is refused";
}

TEST_F(MinigameScores, CommandsCreateByExactNameAndPlaceAsciiInitials) {
    CommandCall call;
    call(cmdMinigameCreate, {"shoot2p", false});
    call(cmdMinigameIsReady, {});
    EXPECT_FALSE(call.Bool(0)) << "the names are compared case and all";
    call(cmdMinigameCreate, {"SHOOT2P", false});
    call(cmdMinigameIsReady, {});
    EXPECT_TRUE(call.Bool(0));
    call(cmdMinigameIsActive, {});
    EXPECT_FALSE(call.Bool(0));
    EXPECT_EQ(Minigame::CurrentName(), 17);
    call(cmdMinigameStart, {});
    call(cmdMinigameIsActive, {});
    EXPECT_TRUE(call.Bool(0));
    call(cmdMinigameDestroy, {false});
    call(cmdMinigameIsReady, {});
    EXPECT_FALSE(call.Bool(0));

    call(cmdMinigameSetHighScoreFromASCII, {2, 70000, "QUILL"});
    EXPECT_EQ(call.Number(0), 0.0);
    EXPECT_TRUE(Minigame::HasTopScore(2, Initials("QUI").code));
    call(cmdMinigameGetHighScore, {2, 1});
    EXPECT_EQ(call.Number(0), 69900.0);

    call(cmdMinigameSetAnnouncement, {"ANNOUNCE", true});
    call(cmdMinigameIsShowingCompletion, {});
    EXPECT_FALSE(call.Bool(0)) << "an announcement is the plain style";
    call(cmdMinigameSetCompletion, {"M_PASS", true});
    call(cmdMinigameIsShowingCompletion, {});
    EXPECT_TRUE(call.Bool(0));
    Minigame::ResetCompletion();
}

}  // namespace
