// Lessons in the town's classroom, as the built game plays them: a headless
// run (data/input/class-route.txt) from the player's start into the
// Gullhouse hall and up to the middle table, where the hall's script makes
// the English lesson the current minigame; three words and leaving by the
// exit question pass it, and the pass screen pays. Then the west table's
// chemistry lesson, its four gestures made in their windows, and the east
// table's music lesson, its markers met with their moves as they cross the
// line, pass too. The minigame calls are traced and the stills of the
// English lesson's instructions, its board and its pass screen, a gesture's
// picture and the markers in flight compared with the stored pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/GameProcess.h"
#include "support/InputScriptEnd.h"
#include "support/MinigameRun.h"

namespace class_route_run {

const std::string kClassInput = MARROWFEN_SOURCE_DIR "/data/input/class-route.txt";
// Frames of the running game: until the controls are back after the
// music lesson.
constexpr int kRun = 5160;
const minigamerun::Still kStills[] = {{"class-english-info", 1750},
                                      {"class-english-words", 2560},
                                      {"class-english-pass", 2680},
                                      {"class-chem-gesture", 3345},
                                      {"class-music-markers", 4685}};

TEST(ClassRouteRun, TheFileReadsAndLetsGoAtItsEnd) {
    EXPECT_FALSE(ExpectInputLetsGoAtItsEnd(kClassInput).empty());
}

// Standing at each table makes its lesson current once (English 1,
// chemistry 6, music 22); each is played to its pass and the hall's pass
// screen follows.
TEST(ClassRouteRun, EachTablePlaysItsLessonToItsPass) {
    if (!std::filesystem::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    std::string trace;
    ASSERT_TRUE(minigamerun::Run("classroute", kClassInput, kRun, kStills, trace));
    const struct {
        const char* create;
        const char* lesson;
    } lessons[] = {{"Minigame::Create(1)", "ENGLISH"}, {"Minigame::Create(6)", "CHEM"}, {"Minigame::Create(22)", "MUSIC"}};
    for (const auto& l : lessons) {
        EXPECT_EQ(minigamerun::CountExact(trace, l.create), 1) << l.lesson << "\n" << trace;
        const std::string key = std::string("Minigame::SetCompletion(CLASS_") + l.lesson;
        EXPECT_EQ(minigamerun::CountStarting(trace, key + "_PASS, true)"), 1) << l.lesson << "\n" << trace;
        EXPECT_EQ(minigamerun::CountStarting(trace, key + "_FAIL"), 0) << l.lesson << "\n" << trace;
    }
    EXPECT_EQ(minigamerun::CountStarting(trace, "Minigame::Create("), 3) << trace;
    minigamerun::CompareStills("classroute", kStills);
}

}  // namespace class_route_run
