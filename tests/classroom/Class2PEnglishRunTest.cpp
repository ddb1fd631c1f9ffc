// Two-player English as the built game plays it: a headless run on two
// channels (data/input/class-2p-english.txt) from the title menu's two
// players' entry through the trophy and the game-type screen to the word
// puzzle, whose mission makes the two-player lesson current; both players
// find words from their own rows of the same letters, player 2 enters one
// player 1 found first, and when the list is found player 1's higher
// score wins the match. The minigame calls are traced and the stills of
// the instructions, both rows at work, the duplicate's flash and the
// tournament's status screen compared with the stored pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/GameProcess.h"
#include "support/InputScriptRemotes.h"
#include "support/MinigameRun.h"

namespace class_2p_english_run {

const std::string kMatchInput = MARROWFEN_SOURCE_DIR "/data/input/class-2p-english.txt";
// Frames of the running game: past the status screen's first frames.
constexpr int kRun = 2030;
const minigamerun::Still kStills[] = {{"class-2p-english-info", 390},
                                      {"class-2p-english-words", 1140},
                                      {"class-2p-english-duplicate", 1612},
                                      {"class-2p-english-winner", 2020}};

TEST(Class2PEnglishRun, TheFileReadsAndBothRemotesLetGoAtItsEnd) { ExpectBothRemotesLetGoAtItsEnd(kMatchInput); }

// The game-type screen's first game makes the two-player word puzzle
// (game 2) current once; the match is played until the list is found,
// and the status screen shows player 1's point.
TEST(Class2PEnglishRun, BothPlayersFindWordsUntilTheListIsFoundAndTheHigherScoreWins) {
    if (!std::filesystem::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    std::string trace;
    ASSERT_TRUE(minigamerun::Run("class2penglish", kMatchInput, kRun, kStills, trace));
    EXPECT_EQ(minigamerun::CountExact(trace, "Minigame::Create(2)"), 1) << trace;
    EXPECT_EQ(minigamerun::CountStarting(trace, "Minigame::Create("), 1) << trace;
    minigamerun::CompareStills("class2penglish", kStills);
}

}  // namespace class_2p_english_run
