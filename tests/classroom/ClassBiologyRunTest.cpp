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
#include <vector>

#include "host/remote/InputScript.h"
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

// A two-player dissection from the title menu (data/input/class-2p-biology.txt,
// two channels): the game-type screen starts "MGBiology2P", whose sub-game
// number gives the pigeon; both players dissect it to the end, player 1
// first, and the game's winner goes to the tournament's status. Stills of
// the two halves with player 1 finished, the ending and the status.
const std::string kTwoPlayerInput = MARROWFEN_SOURCE_DIR "/data/input/class-2p-biology.txt";
constexpr int kTwoPlayerRun = 3400;
const minigamerun::Still kTwoPlayerStills[] = {{"class-2p-biology-one-finished", 2540},
                                               {"class-2p-biology-ending", 2700},
                                               {"class-2p-biology-status", 3390}};

// Both remotes let every button go by the file's end.
TEST(Class2PBiologyRun, TheFileReadsAndBothRemotesLetGoAtItsEnd) {
    std::vector<remote::InputEvent> events;
    std::string error;
    ASSERT_TRUE(remote::ReadInputScriptFile(kTwoPlayerInput, &events, &error)) << error;
    std::vector<std::string> held[2];
    for (const remote::InputEvent& e : events) {
        ASSERT_TRUE(e.chan == 0 || e.chan == 1) << "line " << e.line;
        if (e.command == "press") held[e.chan].insert(held[e.chan].end(), e.args.begin(), e.args.end());
        if (e.command == "release")
            for (const std::string& b : e.args) std::erase(held[e.chan], b);
    }
    EXPECT_TRUE(held[0].empty() && held[1].empty());
}

TEST(Class2PBiologyRun, TwoPlayersDissectThePigeonToTheFinish) {
    if (!std::filesystem::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    std::string trace;
    ASSERT_TRUE(minigamerun::Run("class2pbiology", kTwoPlayerInput, kTwoPlayerRun, kTwoPlayerStills, trace));
    EXPECT_EQ(minigamerun::CountExact(trace, "Minigame::Create(5)"), 1) << trace;
    minigamerun::CompareStills("class2pbiology", kTwoPlayerStills);
}

}  // namespace class_biology_run
