// The two-player drawing game as the built game plays it: a headless run
// (data/input/class-2p-art.txt) from the title menu through the two
// players' entry, the tournament's length and the game-type screen, which
// starts the game's hidden mission; each pencil captures a strip at its
// corner, and the last to capture is credited the rest and wins. The
// minigame calls are traced and the stills of the two pencils' areas and
// the tournament's status compared with the stored pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/GameProcess.h"
#include "host/remote/InputScript.h"
#include "support/MinigameRun.h"

namespace class_2p_art_run {

const std::string kArt2PInput = MARROWFEN_SOURCE_DIR "/data/input/class-2p-art.txt";
// Frames of the running game: into the status screen after the game.
constexpr int kRun = 1310;
const minigamerun::Still kStills[] = {{"class-2p-art-areas", 830}, {"class-2p-art-winner", 1300}};

// Both remotes' buttons, and player 1's pointer, are let go at the end.
TEST(Class2PArtRun, TheFileReadsAndLetsGoAtItsEnd) {
    std::vector<remote::InputEvent> events;
    std::string error;
    ASSERT_TRUE(remote::ReadInputScriptFile(kArt2PInput, &events, &error)) << error;
    std::set<std::pair<int, std::string>> held;
    bool pointing = false;
    for (const remote::InputEvent& e : events) {
        for (const std::string& b : e.args) {
            if (e.command == "press") held.insert({e.chan, b});
            if (e.command == "release") held.erase({e.chan, b});
        }
        if (e.command == "pointer") pointing = e.args != std::vector<std::string>{"off"};
    }
    EXPECT_TRUE(held.empty()) << "a button is still held at the end: " << held.begin()->second;
    EXPECT_FALSE(pointing);
}

// The game-type screen's drawing game makes the two-player art game (game
// 21) current once, and its winner goes to the tournament.
TEST(Class2PArtRun, TheGameTypeScreenPlaysTheDrawingGameToItsWinner) {
    if (!std::filesystem::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    std::string trace;
    ASSERT_TRUE(minigamerun::Run("class2part", kArt2PInput, kRun, kStills, trace));
    EXPECT_EQ(minigamerun::CountExact(trace, "Minigame::Create(21)"), 1) << trace;
    minigamerun::CompareStills("class2part", kStills);
}

}  // namespace class_2p_art_run
