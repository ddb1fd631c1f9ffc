// A lesson in the town's classroom, as the built game plays it: a headless
// run (data/input/class-route.txt) from the player's start into the
// Gullhouse hall and up to the middle table, where the hall's script makes
// the English lesson the current minigame; three words and leaving by the
// exit question pass it, and the pass screen pays. The minigame calls are
// traced and the stills of the lesson's instructions, its board and the
// pass screen compared with the stored pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/GameProcess.h"
#include "support/InputScriptEnd.h"
#include "support/MinigameRun.h"

namespace class_route_run {

const std::string kClassInput = MARROWFEN_SOURCE_DIR "/data/input/class-route.txt";
// Frames of the running game: past the pass screen's first frames.
constexpr int kRun = 2690;
const minigamerun::Still kStills[] = {
    {"class-english-info", 1750}, {"class-english-words", 2560}, {"class-english-pass", 2680}};

TEST(ClassRouteRun, TheFileReadsAndLetsGoAtItsEnd) {
    EXPECT_FALSE(ExpectInputLetsGoAtItsEnd(kClassInput).empty());
}

// Standing at the middle table makes the English lesson (game 1) current
// once; the words found pass it and the hall's pass screen follows.
TEST(ClassRouteRun, TheEnglishTablePlaysALessonToItsPass) {
    if (!std::filesystem::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    std::string trace;
    ASSERT_TRUE(minigamerun::Run("classroute", kClassInput, kRun, kStills, trace));
    EXPECT_EQ(minigamerun::CountExact(trace, "Minigame::Create(1)"), 1) << trace;
    EXPECT_EQ(minigamerun::CountStarting(trace, "Minigame::SetCompletion(CLASS_ENGLISH_PASS, true)"), 1) << trace;
    EXPECT_EQ(minigamerun::CountStarting(trace, "Minigame::SetCompletion(CLASS_ENGLISH_FAIL"), 0) << trace;
    minigamerun::CompareStills("classroute", kStills);
}

}  // namespace class_route_run
