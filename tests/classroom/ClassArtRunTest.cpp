// The art lesson in the town's classroom, as the built game plays it: a
// headless run (data/input/class-art.txt) from the player's start into the
// Gullhouse hall and up to the middle shelf, where the hall's script makes
// the art lesson the current minigame with its picture set, enemies,
// power-ups and objects placed on the canvas. One cut captures the east
// side of the canvas, uncovering its colours past the pass mark, and the
// pass screen follows. The minigame calls are traced and the stills of the
// lesson's instructions, the capture and the pass screen compared with the
// stored pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/GameProcess.h"
#include "support/InputScriptEnd.h"
#include "support/MinigameRun.h"

namespace class_art_run {

const std::string kArtInput = MARROWFEN_SOURCE_DIR "/data/input/class-art.txt";
// Frames of the running game: past the pass screen's first frames.
constexpr int kRun = 2440;
const minigamerun::Still kStills[] = {
    {"class-art-info", 2000}, {"class-art-capture", 2255}, {"class-art-pass", 2430}};

TEST(ClassArtRun, TheFileReadsAndLetsGoAtItsEnd) { EXPECT_FALSE(ExpectInputLetsGoAtItsEnd(kArtInput).empty()); }

// Standing at the middle shelf makes the art lesson (game 7) current once;
// the capture passes it and the hall's pass screen follows.
TEST(ClassArtRun, TheShelfPlaysAnArtLessonToItsPass) {
    if (!std::filesystem::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    std::string trace;
    ASSERT_TRUE(minigamerun::Run("classart", kArtInput, kRun, kStills, trace));
    EXPECT_EQ(minigamerun::CountExact(trace, "Minigame::Create(7)"), 1) << trace;
    EXPECT_EQ(minigamerun::CountStarting(trace, "Minigame::SetCompletion(CLASS_ART_PASS, true)"), 1) << trace;
    EXPECT_EQ(minigamerun::CountStarting(trace, "Minigame::SetCompletion(CLASS_ART_FAIL"), 0) << trace;
    minigamerun::CompareStills("classart", kStills);
}

}  // namespace class_art_run
