// Kicks at the goal on the park's lawn, as the built game plays them: a
// headless run (data/input/town-kicks.txt) past the striker stall west onto
// the grass before the goal, where the kicks' script puts the goal and its
// ball up and makes the soccer kick the current minigame. The first ball,
// kicked at the mouth's middle, misses; the other two are sent into the
// lower row's middle target and the round passes. The minigame calls are
// traced and the stills of the sight resting on the goal's middle, the
// second ball's hit in the lower row and the prize paid compared with the
// stored pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/GameProcess.h"
#include "support/InputScriptEnd.h"
#include "support/MinigameRun.h"

namespace town_kicks_run {

const std::string kKicksInput = MARROWFEN_SOURCE_DIR "/data/input/town-kicks.txt";
// Frames of the running game: past the pass screen, the prize counted in.
constexpr int kRun = 4260;
const minigamerun::Still kStills[] = {{"town-kicks-sight", 3750}, {"town-kicks-hit", 3980},
                                      {"town-kicks-paid", 4250}};

TEST(TownKicksRun, TheFileReadsAndLetsGoAtItsEnd) {
    EXPECT_FALSE(ExpectInputLetsGoAtItsEnd(kKicksInput).empty());
}

// The soccer kick (game 13) is made once, after the striker's go; two of
// the three balls land in a target, so the round passes.
TEST(TownKicksRun, TwoOfThreeKicksHitATarget) {
    if (!std::filesystem::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    std::string trace;
    ASSERT_TRUE(minigamerun::Run("townkicks", kKicksInput, kRun, kStills, trace));
    EXPECT_EQ(minigamerun::CountExact(trace, "Minigame::Create(8)"), 1) << trace;
    EXPECT_EQ(minigamerun::CountExact(trace, "Minigame::Create(13)"), 1) << trace;
    EXPECT_EQ(minigamerun::CountStarting(trace, "Minigame::SetCompletion(KICK_GOOD, true)"), 1) << trace;
    EXPECT_EQ(minigamerun::CountStarting(trace, "Minigame::SetCompletion(KICK_OVER"), 0) << trace;
    minigamerun::CompareStills("townkicks", kStills);
}

}  // namespace town_kicks_run
