// The photography lesson in the town's classroom, as the built game plays
// it: a headless run (data/input/class-photo.txt) from the player's start
// into the Gullhouse hall and up to the east table, where the hall's
// script makes the photography lesson the current minigame over views of
// the hall, each view's objects boards put up where its camera shows them.
// The pointer finds the first view's object and one of the second; at
// time-out the view done passes and the pass screen pays. The minigame
// calls are traced and the stills of the viewfinder over a board, its
// polaroid and the pass screen compared with the stored pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/GameProcess.h"
#include "support/InputScriptEnd.h"
#include "support/MinigameRun.h"

namespace class_photo_run {

const std::string kPhotoInput = MARROWFEN_SOURCE_DIR "/data/input/class-photo.txt";
// Frames of the running game: into the pass screen.
constexpr int kRun = 3340;
const minigamerun::Still kStills[] = {
    {"class-photo-viewfinder", 2215}, {"class-photo-polaroid", 2228}, {"class-photo-pass", 3300}};

TEST(ClassPhotoRun, TheFileReadsAndLetsGoAtItsEnd) {
    EXPECT_FALSE(ExpectInputLetsGoAtItsEnd(kPhotoInput).empty());
}

// Standing at the east table makes the photography lesson (game 20)
// current once; the objects found pass it and the hall's pass screen
// follows.
TEST(ClassPhotoRun, ThePhotoTablePlaysALessonToItsPass) {
    if (!std::filesystem::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    std::string trace;
    ASSERT_TRUE(minigamerun::Run("classphoto", kPhotoInput, kRun, kStills, trace));
    EXPECT_EQ(minigamerun::CountExact(trace, "Minigame::Create(20)"), 1) << trace;
    EXPECT_EQ(minigamerun::CountStarting(trace, "Minigame::SetCompletion(CLASS_PHOTO_PASS, true)"), 1) << trace;
    EXPECT_EQ(minigamerun::CountStarting(trace, "Minigame::SetCompletion(CLASS_PHOTO_FAIL"), 0) << trace;
    minigamerun::CompareStills("classphoto", kStills);
}

}  // namespace class_photo_run
