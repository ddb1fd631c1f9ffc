// Two lessons of the town's classroom played with the pointer, as the built
// game plays them: a headless run (data/input/class-pointer.txt) into the
// Gullhouse hall, to the west table's north side, where the hall's script
// makes the maths lesson current, and on to the middle table's, where it
// makes the geography lesson current. Every question is answered by
// pointing and every flag pinned by carrying it, each lesson to its pass.
// The minigame calls are traced and the stills of a hovered answer, a
// carried flag snapped to its cross and the geography pass screen compared
// with the stored pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/GameProcess.h"
#include "support/InputScriptEnd.h"
#include "support/MinigameRun.h"

namespace class_pointer_run {

const std::string kPointerInput = MARROWFEN_SOURCE_DIR "/data/input/class-pointer.txt";
// Frames of the running game: past the geography pass screen's first frames.
constexpr int kRun = 2980;
const minigamerun::Still kStills[] = {
    {"class-maths-hover", 1960}, {"class-geography-snap", 2668}, {"class-geography-pass", 2975}};

TEST(ClassPointerRun, TheFileReadsAndLetsGoAtItsEnd) {
    EXPECT_FALSE(ExpectInputLetsGoAtItsEnd(kPointerInput).empty());
}

// The maths table makes the maths lesson (game 3) current once and the
// geography table the geography lesson (game 4); answers and pins given by
// the pointer pass both, and no lesson fails.
TEST(ClassPointerRun, TheMathsAndGeographyTablesPlayToTheirPasses) {
    if (!std::filesystem::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    std::string trace;
    ASSERT_TRUE(minigamerun::Run("classpointer", kPointerInput, kRun, kStills, trace));
    EXPECT_EQ(minigamerun::CountExact(trace, "Minigame::Create(3)"), 1) << trace;
    EXPECT_EQ(minigamerun::CountExact(trace, "Minigame::Create(4)"), 1) << trace;
    EXPECT_EQ(minigamerun::CountStarting(trace, "Minigame::SetCompletion(CLASS_MATHS_PASS, true)"), 1) << trace;
    EXPECT_EQ(minigamerun::CountStarting(trace, "Minigame::SetCompletion(CLASS_GEOGRAPHY_PASS, true)"), 1) << trace;
    EXPECT_EQ(minigamerun::CountStarting(trace, "Minigame::SetCompletion(CLASS_MATHS_FAIL"), 0) << trace;
    EXPECT_EQ(minigamerun::CountStarting(trace, "Minigame::SetCompletion(CLASS_GEOGRAPHY_FAIL"), 0) << trace;
    minigamerun::CompareStills("classpointer", kStills);
}

}  // namespace class_pointer_run
