// The park's lawn-mowing errand, as the built game plays it: a headless run
// (data/input/town-mow.txt) from the player's start onto the errand's spot
// on the square, where pressing A puts him on the mower on the park's lawn;
// he mows three straight stripes up and down and gets off. The game's calls
// are traced (made once, the lawn laid from the park's grass with its
// minimum, not given as mown, the fail screen once he is off) and the stills
// of the cut lawn and of him standing on the lawn once the mower has gone
// compared with the stored pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "support/GameProcess.h"
#include "support/InputScriptEnd.h"
#include "support/MinigameRun.h"

namespace town_mow_run {

const std::string kMowInput = MARROWFEN_SOURCE_DIR "/data/input/town-mow.txt";
// Frames of the running game: past the fail screen, the mower gone.
constexpr int kRun = 1800;
// On the lawn on the last stripe, the tufts of the uncut grass round the
// mown stripes and the share cut on the screen; then, the fail screen gone,
// him standing where he got off, the lawn and the mower cleared away and no
// wide-screen bars left.
const minigamerun::Still kStills[] = {{"town-mow-lawn", 1450}, {"town-mow-off", 1780}};

TEST(TownMowRun, TheFileReadsAndLetsGoAtItsEnd) { EXPECT_FALSE(ExpectInputLetsGoAtItsEnd(kMowInput).empty()); }

TEST(TownMowRun, TheSpotOnTheSquareStartsTheErrandThePlayerMowsStripesAndGetsOff) {
    if (!std::filesystem::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    std::string trace;
    ASSERT_TRUE(minigamerun::Run("townmow", kMowInput, kRun, kStills, trace, {},
                                 "PLawnMowing::,Minigame::Create,Minigame::SetCompletion"));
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
    // A few stripes are not the lawn: it is not given as mown, and his
    // getting off (long before the errand's time is up) ends it with the
    // fail screen.
    EXPECT_EQ(minigamerun::CountStarting(trace, "PLawnMowing::Mown("), 0) << trace;
    EXPECT_EQ(minigamerun::CountExact(trace, "Minigame::SetCompletion(MOW_QUIT, false)"), 1) << trace;
    EXPECT_EQ(minigamerun::CountStarting(trace, "Minigame::SetCompletion(MOW_DONE"), 0) << trace;
    minigamerun::CompareStills("townmow", kStills);
}

}  // namespace town_mow_run
