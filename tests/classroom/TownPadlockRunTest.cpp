// The padlock on the hall's south locker, as the built game plays it: a
// headless run (data/input/town-padlock.txt) from the player's start into
// the Gullhouse hall and east and north to the locker's front, where the
// hall's script reads "Padlock.lua" and makes the padlock the current
// minigame with its combination. The stick taken round turns the dial onto
// its three numbers in turn and the padlock opens; his controls back, the
// locker opens. The minigame calls are traced and the stills of the dial,
// the pass screen and the opened locker compared with the stored pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/GameProcess.h"
#include "support/InputScriptEnd.h"
#include "support/MinigameRun.h"

namespace town_padlock_run {

const std::string kPadlockInput = MARROWFEN_SOURCE_DIR "/data/input/town-padlock.txt";
// Frames of the running game: past the locker's door swinging open.
constexpr int kRun = 2970;
const minigamerun::Still kStills[] = {{"town-padlock-dial", 2300},
                                      {"town-padlock-open", 2460},
                                      {"town-padlock-locker", 2950}};

TEST(TownPadlockRun, TheFileReadsAndLetsGoAtItsEnd) {
    EXPECT_FALSE(ExpectInputLetsGoAtItsEnd(kPadlockInput).empty());
}

// The padlock (game 11) is made once, and opens: its pass screen, never
// its fail screen.
TEST(TownPadlockRun, TheDialTurnedToTheCombinationOpensThePadlock) {
    if (!std::filesystem::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    std::string trace;
    ASSERT_TRUE(minigamerun::Run("townpadlock", kPadlockInput, kRun, kStills, trace));
    EXPECT_EQ(minigamerun::CountExact(trace, "Minigame::Create(11)"), 1) << trace;
    EXPECT_EQ(minigamerun::CountStarting(trace, "Minigame::SetCompletion(LOCK_OPEN, true)"), 1) << trace;
    EXPECT_EQ(minigamerun::CountStarting(trace, "Minigame::SetCompletion(LOCK_SHUT"), 0) << trace;
    minigamerun::CompareStills("townpadlock", kStills);
}

}  // namespace town_padlock_run
