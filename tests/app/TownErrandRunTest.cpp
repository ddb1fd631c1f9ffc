// The sample mission's errand, as the built game plays it: a headless run
// (data/input/town-errand.txt) from the player's start onto the mission's
// mark on the square, where Z starts "TestRun". After the townsperson's
// company the script camera flies its path over the square (found by the
// name the level gives it) and comes back to him, the tutorial box asks
// for a photo of the Gullhouse's sign, and the photo he takes of it passes
// the mission with the pass screen and its reward. The calls are traced in
// their order and the stills of the flight, the box and the pass screen
// compared with the stored pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/GameProcess.h"
#include "support/InputScriptEnd.h"
#include "support/MinigameRun.h"

namespace town_errand_run {

const std::string kErrandInput = MARROWFEN_SOURCE_DIR "/data/input/town-errand.txt";
// Frames of the running game: past the pass screen's showing.
constexpr int kRun = 3200;
const minigamerun::Still kStills[] = {
    {"town-errand-flight", 2300}, {"town-errand-box", 2460}, {"town-errand-pass", 3100}};

TEST(TownErrandRun, TheFileReadsAndLetsGoAtItsEnd) { EXPECT_FALSE(ExpectInputLetsGoAtItsEnd(kErrandInput).empty()); }

TEST(TownErrandRun, TheFlightTheBoxAndAPhotoOfTheSignPassTheMission) {
    if (!std::filesystem::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    std::string trace;
    ASSERT_TRUE(minigamerun::Run("townerrand", kErrandInput, kRun, kStills, trace, {},
                                 "cmdCameraSetPath,HUDTutorial::SetText,Minigame::SetCompletion,CrowdModule::CrowdOh"));
    // One flight, on a path the name found; then the box's request; then
    // the pass screen, once.
    const size_t flight = trace.find("cmdCameraSetPath(");
    ASSERT_NE(flight, std::string::npos) << trace;
    EXPECT_EQ(minigamerun::CountStarting(trace, "cmdCameraSetPath("), 1) << trace;
    EXPECT_EQ(minigamerun::CountExact(trace, "cmdCameraSetPath(-1)"), 0) << "the path's name was not found\n" << trace;
    const size_t box = trace.find("HUDTutorial::SetText(TR_PHOTO_SIGN)");
    ASSERT_NE(box, std::string::npos) << trace;
    EXPECT_LT(flight, box) << trace;
    const size_t pass = trace.find("Minigame::SetCompletion(M_PASS, true)");
    ASSERT_NE(pass, std::string::npos) << "no good photo passed it\n" << trace;
    EXPECT_LT(box, pass) << trace;
    EXPECT_EQ(minigamerun::CountStarting(trace, "Minigame::SetCompletion("), 1) << trace;
    // The crowd cheers the finish before the mission passes.
    const size_t cheer = trace.find("CrowdModule::CrowdOh(");
    ASSERT_NE(cheer, std::string::npos) << "no cheer at the finish\n" << trace;
    EXPECT_LT(box, cheer) << trace;
    EXPECT_LT(cheer, pass) << trace;
    minigamerun::CompareStills("townerrand", kStills);
}

}  // namespace town_errand_run
