// Two-player geography as the built game plays it: a headless run on two
// channels (data/input/class-2p-geography.txt) from the title menu's two
// players' entry through the cup and the game-type screen to the maps,
// whose mission makes the geography lesson current for two players; both
// pointers pin flags until the first map is complete and the next slides
// in, and at time-out player 1's lead wins the match. The minigame calls
// are traced and the stills of the star on the first map's bonus region,
// the map change and the tournament's status screen after the match
// compared with the stored pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/GameProcess.h"
#include "support/InputScriptRemotes.h"
#include "support/MinigameRun.h"

namespace class_2p_geography_run {

const std::string kMatchInput = MARROWFEN_SOURCE_DIR "/data/input/class-2p-geography.txt";
// Frames of the running game: past the status screen's first frames.
constexpr int kRun = 3010;
const minigamerun::Still kStills[] = {{"class-2p-geography-star", 762},
                                      {"class-2p-geography-change", 920},
                                      {"class-2p-geography-winner", 3000}};

TEST(Class2PGeographyRun, TheFileReadsAndBothRemotesLetGoAtItsEnd) { ExpectBothRemotesLetGoAtItsEnd(kMatchInput); }

// The game-type screen's maps make the geography lesson (game 4) current
// once; the match is played through a map change to player 1's win, shown
// on the status screen.
TEST(Class2PGeographyRun, BothPointersPinThroughAMapChangeToTheWinner) {
    if (!std::filesystem::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    std::string trace;
    ASSERT_TRUE(minigamerun::Run("class2pgeography", kMatchInput, kRun, kStills, trace));
    EXPECT_EQ(minigamerun::CountExact(trace, "Minigame::Create(4)"), 1) << trace;
    EXPECT_EQ(minigamerun::CountStarting(trace, "Minigame::Create("), 1) << trace;
    minigamerun::CompareStills("class2pgeography", kStills);
}

}  // namespace class_2p_geography_run
