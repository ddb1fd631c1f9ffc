// The social pad and the tasks button in the built game, from a whole
// headless run with the HUD's calls traced to a file: button 2 names the
// mission on offer and flashes its blip; aimed at a townsperson, the pad
// offers greet and taunt, and a shove once he is close.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/GameProcess.h"

namespace town_hud_social {

using gameprocess::kGame;
using gameprocess::Spawn;
using gameprocess::WaitExit;

namespace fs = std::filesystem;

std::string TextOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(TownHudSocialRun, ButtonTwoNamesTheMissionAndThePadOffersGreetTauntAndShove) {
    if (!fs::exists(kGame)) GTEST_SKIP() << "the game executable is not built";
    const fs::path dir = fs::path(MARROWFEN_BINARY_DIR) / "townhudsocial";
    fs::create_directories(dir);
    const fs::path traceFile = dir / "social.trace";
    gameprocess::SpawnOptions options = gameprocess::WithEnv(
        {"MARROWFEN_TRACE_FILE=" + traceFile.string(),
         "MARROWFEN_TRACE_ONLY=HUDSocial::Offer,HUDTasks::SetMissionDisplayed"});
    options.errFile = (dir / "social.err").string();
    ASSERT_EQ(WaitExit(Spawn({"--disc", SAMPLE_DISC_DIR, "--headless", "--input",
                              MARROWFEN_SOURCE_DIR "/data/input/town-hud-social.txt", "--benchmark-frames", "1300"},
                             options)),
              0)
        << TextOf(options.errFile);
    const std::string trace = TextOf(traceFile);
    // The sample mission is the table's first; its button trigger has a blip.
    const size_t task = trace.find("HUDTasks::SetMissionDisplayed(0, ");
    ASSERT_NE(task, std::string::npos) << trace;
    EXPECT_EQ(trace.find("HUDTasks::SetMissionDisplayed(0, -1)"), std::string::npos) << "its blip flashes\n" << trace;
    // Greet (12) below the pad and taunt (5) right of it, the pad lit; then
    // a shove (6).
    const size_t greet = trace.find("HUDSocial::Offer(12, 5, 255)");
    ASSERT_NE(greet, std::string::npos) << trace;
    EXPECT_NE(trace.find("HUDSocial::Offer(12, 6, 255)", greet), std::string::npos) << trace;
}

}  // namespace town_hud_social
