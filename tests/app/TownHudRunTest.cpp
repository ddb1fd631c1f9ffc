// The tasks button in the built game, from a whole headless run with the
// HUD's calls traced to a file (data/input/town-hud.txt): off mission,
// button 2 held a moment names the mission on offer, the sample mission,
// the table's first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/GameProcess.h"

namespace town_hud_run {

using gameprocess::kGame;
using gameprocess::Spawn;
using gameprocess::WaitExit;

namespace fs = std::filesystem;

std::string TextOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(TownHudRun, ButtonTwoNamesTheMissionOnOffer) {
    if (!fs::exists(kGame)) GTEST_SKIP() << "the game executable is not built";
    const fs::path dir = fs::path(MARROWFEN_BINARY_DIR) / "townhud";
    fs::create_directories(dir);
    const fs::path traceFile = dir / "hud.trace";
    gameprocess::SpawnOptions options = gameprocess::WithEnv(
        {"MARROWFEN_TRACE_FILE=" + traceFile.string(),
         "MARROWFEN_TRACE_ONLY=HUDTasks::Press,HUDTasks::SetMissionDisplayed"});
    options.errFile = (dir / "hud.err").string();
    ASSERT_EQ(WaitExit(Spawn({"--disc", SAMPLE_DISC_DIR, "--headless", "--input",
                              MARROWFEN_SOURCE_DIR "/data/input/town-hud.txt", "--benchmark-frames", "460"},
                             options)),
              0)
        << TextOf(options.errFile);
    const std::string trace = TextOf(traceFile);
    // Off mission, one press, and the first of the table's one mission.
    EXPECT_NE(trace.find("HUDTasks::Press(0, 1)"), std::string::npos) << trace;
    EXPECT_NE(trace.find("HUDTasks::SetMissionDisplayed(0, "), std::string::npos) << trace;
}

}  // namespace town_hud_run
