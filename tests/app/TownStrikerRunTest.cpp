// A go at the park's strength tester, as the built game plays it: a headless
// run (data/input/town-striker.txt) from the player's start to the striker
// stall, where the stall's script makes the tester the current minigame;
// quick shakes ring the bell and the pass screen pays. The minigame calls
// are traced and the stills of the shake prompt and the pass screen
// compared with the stored pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/GameProcess.h"
#include "support/InputScriptEnd.h"
#include "support/MinigameRun.h"

namespace town_striker_run {

const std::string kStrikerInput = MARROWFEN_SOURCE_DIR "/data/input/town-striker.txt";
// Frames of the running game: past the pass screen's first frames.
constexpr int kRun = 3460;
// At the stall before the first shake (the shake prompt), then the pass
// screen with its prize.
const minigamerun::Still kStills[] = {{"town-striker-prompt", 3300}, {"town-striker-pass", 3450}};

TEST(TownStrikerRun, TheFileReadsAndLetsGoAtItsEnd) {
    EXPECT_FALSE(ExpectInputLetsGoAtItsEnd(kStrikerInput).empty());
}

// Standing at the stall makes the strength tester (game 8) current once;
// the shakes ring the bell, and the script's pass screen follows.
TEST(TownStrikerRun, ShakingAtTheStallRingsTheBell) {
    if (!std::filesystem::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    std::string trace;
    ASSERT_TRUE(minigamerun::Run("townstriker", kStrikerInput, kRun, kStills, trace));
    EXPECT_EQ(minigamerun::CountExact(trace, "Minigame::Create(8)"), 1) << trace;
    EXPECT_EQ(minigamerun::CountStarting(trace, "Minigame::SetCompletion(MGSTR_PASS, true)"), 1) << trace;
    EXPECT_EQ(minigamerun::CountStarting(trace, "Minigame::SetCompletion(MGSTR_FAIL"), 0) << trace;
    minigamerun::CompareStills("townstriker", kStills);
}

}  // namespace town_striker_run
