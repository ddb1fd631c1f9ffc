// The hall's arcade cabinet and dartboard, as the built game plays them: a
// headless run (data/input/town-arcade.txt) from the player's start into
// the Gullhouse hall and west to the cabinet, where the hall's script reads
// "Cabinet.lua" and makes the cabinet the current minigame: its catcher
// round beats the cabinet's best and ends on the new-best screen. Then north
// to the dartboard ("Darts.lua"): three darts thrown into the board score
// enough to pass, each seen flying in and left stuck in the board with its
// shadow. The minigame calls are traced and the stills of the cabinet's
// screen, its new best, a dart in flight, the dart sight, the round's darts
// in the board and the darts' pass screen compared with the stored
// pictures, and a still of the cabinet itself, put up as he comes near it,
// just before its game takes the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/GameProcess.h"
#include "support/InputScriptEnd.h"
#include "support/MinigameRun.h"

namespace town_arcade_run {

const std::string kArcadeInput = MARROWFEN_SOURCE_DIR "/data/input/town-arcade.txt";
// Frames of the running game: past the darts' pass screen's first frames.
constexpr int kRun = 3320;
const minigamerun::Still kStills[] = {{"town-arcade-hall", 1980},
                                      {"town-arcade-cabinet", 2300},
                                      {"town-arcade-best", 2850},
                                      {"town-arcade-dart-flight", 2996},
                                      {"town-arcade-sight", 3120},
                                      {"town-arcade-darts-stuck", 3205},
                                      {"town-arcade-darts-pass", 3300}};

TEST(TownArcadeRun, TheFileReadsAndLetsGoAtItsEnd) {
    EXPECT_FALSE(ExpectInputLetsGoAtItsEnd(kArcadeInput).empty());
}

// The cabinet (game 16) and the darts (game 10) are each made once; the
// cabinet's round is a new best and the darts' round passes.
TEST(TownArcadeRun, TheCabinetKeepsANewBestAndTheDartsScore) {
    if (!std::filesystem::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    std::string trace;
    ASSERT_TRUE(minigamerun::Run("townarcade", kArcadeInput, kRun, kStills, trace, {}, "Minigame::,MGDarts::"));
    EXPECT_EQ(minigamerun::CountExact(trace, "Minigame::Create(16)"), 1) << trace;
    EXPECT_EQ(minigamerun::CountStarting(trace, "Minigame::SetCompletion(CAB_NEWBEST, true)"), 1) << trace;
    EXPECT_EQ(minigamerun::CountStarting(trace, "Minigame::SetCompletion(CAB_OVER"), 0) << trace;
    EXPECT_EQ(minigamerun::CountExact(trace, "Minigame::Create(10)"), 1) << trace;
    EXPECT_EQ(minigamerun::CountStarting(trace, "Minigame::SetCompletion(DARTS_GOOD, true)"), 1) << trace;
    EXPECT_EQ(minigamerun::CountStarting(trace, "Minigame::SetCompletion(DARTS_OVER"), 0) << trace;
    // Each dart sticks in the board, where it leaves its shadow and score.
    EXPECT_EQ(minigamerun::CountStarting(trace, "MGDarts::AddShadow("), 3) << trace;
    minigamerun::CompareStills("townarcade", kStills);
}

}  // namespace town_arcade_run
