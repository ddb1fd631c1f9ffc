// Two-player photography as the built game plays it: a headless run on two
// channels (data/input/class-2p-photo.txt) from the title menu's two
// players' entry through the cup and the game-type screen to the
// photographs, whose mission makes the photography lesson current for two
// players over the town square. The square shows the first view's boards,
// put up by the mission's script where the view's camera shows the
// lesson's objects; the still has each player's viewfinder resting on one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/GameProcess.h"
#include "support/InputScriptRemotes.h"
#include "support/MinigameRun.h"

namespace class_2p_photo_run {

const std::string kMatchInput = MARROWFEN_SOURCE_DIR "/data/input/class-2p-photo.txt";
// Frames of the running game: the first view in play, the viewfinders on
// their boards.
constexpr int kRun = 910;
const minigamerun::Still kStills[] = {{"class-2p-photo-view", 900}};

TEST(Class2PPhotoRun, TheFileReadsAndBothRemotesLetGoAtItsEnd) { ExpectBothRemotesLetGoAtItsEnd(kMatchInput); }

// The game-type screen's photographs make the photography lesson (game 20)
// current once, and its view's boards stand on the square under the
// viewfinders.
TEST(Class2PPhotoRun, TheFirstViewsBoardsStandOnTheSquareUnderTheViewfinders) {
    if (!std::filesystem::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    std::string trace;
    ASSERT_TRUE(minigamerun::Run("class2pphoto", kMatchInput, kRun, kStills, trace));
    EXPECT_EQ(minigamerun::CountExact(trace, "Minigame::Create(20)"), 1) << trace;
    EXPECT_EQ(minigamerun::CountStarting(trace, "Minigame::Create("), 1) << trace;
    minigamerun::CompareStills("class2pphoto", kStills);
}

}  // namespace class_2p_photo_run
