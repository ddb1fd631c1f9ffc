// The town's bicycle race, as the built game plays it: a headless run
// (data/input/town-race.txt) from the player's start onto the race's button
// on the square, where pressing A makes the race; he rides the lap round
// the park on his bicycle against three townsfolk and crosses the finish.
// The race's calls are traced (made once, started with every racer,
// checkpoints placed ahead of him as he passes them, the boost pads, the
// finish) and the stills of the panel early on and of the places given
// compared with the stored pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/GameProcess.h"
#include "support/InputScriptEnd.h"
#include "support/MinigameRun.h"

namespace town_race_run {

const std::string kRaceInput = MARROWFEN_SOURCE_DIR "/data/input/town-race.txt";
// Frames of the running game: past the places being given and the race
// cleared away.
constexpr int kRun = 3400;
// The panel on the main street with him third of four and a rider beside
// him, the first checkpoint glowing ahead of him on the main street, then
// his win given with the panel holding his time and first place.
const minigamerun::Still kStills[] = {
    {"town-race-panel", 1040}, {"town-race-checkpoint", 1080}, {"town-race-won", 3100}};

TEST(TownRaceRun, TheFileReadsAndLetsGoAtItsEnd) { EXPECT_FALSE(ExpectInputLetsGoAtItsEnd(kRaceInput).empty()); }

TEST(TownRaceRun, TheButtonOnTheSquareStartsTheRaceAndThePlayerFinishesIt) {
    if (!std::filesystem::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    std::string trace;
    ASSERT_TRUE(minigamerun::Run("townrace", kRaceInput, kRun, kStills, trace, {}, "CRace::,Minigame::Create,cmdVehicleDelete"));
    // The race (game 15) is made once, on the press: one lap, three
    // opponents, started with all four on the grid.
    EXPECT_EQ(minigamerun::CountExact(trace, "Minigame::Create(15)"), 1) << trace;
    EXPECT_EQ(minigamerun::CountStarting(trace, "CRace::Create("), 1) << trace;
    EXPECT_EQ(minigamerun::CountExact(trace, "CRace::StartRace(4, 4)"), 1) << trace;
    // A checkpoint at the start and one more for each passed: the three on
    // the course, then the finish's own, marked as the last.
    EXPECT_EQ(minigamerun::CountStarting(trace, "CRace::PlaceWaypointEffectAtLocation("), 4) << trace;
    EXPECT_EQ(minigamerun::CountExact(trace, "CRace::PlaceWaypointEffectAtLocation(-11.000000, -349.000000, 1)"), 1)
        << trace;
    // The first opponent, sure to take it, leaves the main street for the
    // shortcut across the park.
    EXPECT_GE(minigamerun::CountStarting(trace, "CRace::TakeShortCut("), 1) << trace;
    // Riders go over both boost pads.
    EXPECT_GE(minigamerun::CountExact(trace, "CRace::Boost(0)"), 1) << trace;
    EXPECT_GE(minigamerun::CountExact(trace, "CRace::Boost(1)"), 1) << trace;
    // He crosses the line first.
    EXPECT_EQ(minigamerun::CountExact(trace, "CRace::AddFinisher(1, 1)"), 1) << trace;
    // The clean-up takes the three opponents' bicycles out of the vehicle
    // pool; the player's own is his to keep.
    EXPECT_EQ(minigamerun::CountExact(trace, "cmdVehicleDelete(351)"), 3) << trace;
    minigamerun::CompareStills("townrace", kStills);
}

}  // namespace town_race_run
