// The park's lawn-mowing errand, as the built game plays it: a headless run
// (data/input/town-mow.txt) from the player's start onto the errand's spot
// on the square, where pressing A puts him on the mower on the park's lawn;
// he mows it in stripes up and down. The game's calls are traced (made
// once, the lawn laid from the park's grass with its minimum, no mower
// taken away while he rides) and the still of the cut lawn compared with
// the stored picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "support/GameProcess.h"
#include "support/InputScriptEnd.h"
#include "support/MinigameRun.h"

namespace town_mow_run {

const std::string kMowInput = MARROWFEN_SOURCE_DIR "/data/input/town-mow.txt";
// Frames of the running game: past the brake, the mower standing on the
// lawn.
constexpr int kRun = 1500;
// On the lawn after the first swing, the tufts of the uncut grass round
// the mown stripes and the share cut on the screen.
const minigamerun::Still kStills[] = {{"town-mow-lawn", 1200}};

TEST(TownMowRun, TheFileReadsAndLetsGoAtItsEnd) { EXPECT_FALSE(ExpectInputLetsGoAtItsEnd(kMowInput).empty()); }

TEST(TownMowRun, TheSpotOnTheSquareStartsTheErrandAndThePlayerMowsStripes) {
    if (!std::filesystem::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    std::string trace;
    ASSERT_TRUE(minigamerun::Run("townmow", kMowInput, kRun, kStills, trace, {}, "PLawnMowing::,Minigame::Create"));
    // The mowing game (12) is made once, on the press.
    EXPECT_EQ(minigamerun::CountExact(trace, "Minigame::Create(12)"), 1) << trace;
    // The lawn is laid once from the park's grass: most of its cells are
    // grass, and the minimum is three fifths of them.
    ASSERT_EQ(minigamerun::CountStarting(trace, "PLawnMowing::SetLawnArea("), 1) << trace;
    std::istringstream lines(trace.substr(trace.find("PLawnMowing::SetLawnArea(") + 25));
    int cells = 0, minimum = 0;
    char comma = 0;
    lines >> cells >> comma >> minimum;
    EXPECT_GT(cells, 3000) << trace;
    EXPECT_EQ(minimum, cells * 60 / 100) << trace;
    // A few stripes are not the lawn: it is not given as mown.
    EXPECT_EQ(minigamerun::CountStarting(trace, "PLawnMowing::Mown("), 0) << trace;
    minigamerun::CompareStills("townmow", kStills);
}

}  // namespace town_mow_run
