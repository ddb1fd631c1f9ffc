// Dissections at the town's biology desk, as the built game plays them: a
// headless run (data/input/class-biology.txt) from the player's start into
// the Gullhouse hall and up to the desk south of the counter, where the
// hall's script makes the biology lesson the current minigame, a new animal
// each visit. Every stage of the frog is played at its points with the
// pointer and passes; stepping off the desk and back on opens the pig,
// whose stages pass too. The minigame calls are traced and stills of the
// frog's pins, its heart cut round with the scalpel's trail, its pass
// screen, a cut on the pig and the pig's pass screen compared with the
// stored pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/GameProcess.h"
#include "support/InputScriptEnd.h"
#include "support/MinigameRun.h"

namespace class_biology_run {

const std::string kBiologyInput = MARROWFEN_SOURCE_DIR "/data/input/class-biology.txt";
// Frames of the running game: past the pig's pass screen's first frames.
constexpr int kRun = 7560;
const minigamerun::Still kStills[] = {{"class-biology-frog-pins", 2150},
                                      {"class-biology-frog-heart-cut", 2900},
                                      {"class-biology-frog-pass", 3640},
                                      {"class-biology-pig-cut", 5300},
                                      {"class-biology-pig-pass", 7520}};

TEST(ClassBiologyRun, TheFileReadsAndLetsGoAtItsEnd) {
    EXPECT_FALSE(ExpectInputLetsGoAtItsEnd(kBiologyInput).empty());
}

// Two visits to the desk make the biology lesson (game 5) current twice,
// the frog's and then the pig's, and both pass: every stage was played.
TEST(ClassBiologyRun, TheDeskDissectsTheFrogThenThePigToTheirPasses) {
    if (!std::filesystem::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    std::string trace;
    ASSERT_TRUE(minigamerun::Run("classbiology", kBiologyInput, kRun, kStills, trace));
    EXPECT_EQ(minigamerun::CountExact(trace, "Minigame::Create(5)"), 2) << trace;
    EXPECT_EQ(minigamerun::CountStarting(trace, "Minigame::SetCompletion(CLASS_BIOLOGY_PASS, true)"), 2) << trace;
    EXPECT_EQ(minigamerun::CountStarting(trace, "Minigame::SetCompletion(CLASS_BIOLOGY_FAIL"), 0) << trace;
    minigamerun::CompareStills("classbiology", kStills);
}

}  // namespace class_biology_run
