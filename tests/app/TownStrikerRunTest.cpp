// A go at the park's strength tester, as the built game plays it: a headless
// run (data/input/town-striker.txt) from the player's start to the striker
// stall, where the stall's script makes the tester the current minigame;
// quick shakes ring the bell and the pass screen pays. The minigame calls
// are traced to a file (MARROWFEN_TRACE_FILE) and the stills of the shake
// prompt and the pass screen compared with the stored pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "support/GameProcess.h"
#include "support/InputScriptEnd.h"
#include "support/StoredRunStill.h"

namespace town_striker_run {

namespace fs = std::filesystem;

const std::string kStrikerInput = MARROWFEN_SOURCE_DIR "/data/input/town-striker.txt";
// Frames of the running game: past the pass screen's first frames.
constexpr int kRun = 3460;

struct Still {
    const char* name;
    int frame;
};
// At the stall before the first shake (the shake prompt), then the pass
// screen with its prize.
const Still kStills[] = {{"town-striker-prompt", 3300}, {"town-striker-pass", 3450}};

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(TownStrikerRun, TheFileReadsAndLetsGoAtItsEnd) {
    EXPECT_FALSE(ExpectInputLetsGoAtItsEnd(kStrikerInput).empty());
}

// Standing at the stall makes the strength tester (game 8) current once;
// the shakes ring the bell, and the script's pass screen follows.
TEST(TownStrikerRun, ShakingAtTheStallRingsTheBell) {
    if (!fs::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    const fs::path dir = fs::path(MARROWFEN_BINARY_DIR) / "townstriker";
    fs::create_directories(dir);
    const fs::path traceFile = dir / "striker.trace";
    gameprocess::SpawnOptions options =
        gameprocess::WithEnv({"MARROWFEN_TRACE_FILE=" + traceFile.string(), "MARROWFEN_TRACE_ONLY=Minigame::"});
    options.errFile = (dir / "striker.err").string();
    std::vector<std::string> args = {"--disc", SAMPLE_DISC_DIR, "--headless", "--input", kStrikerInput,
                                     "--benchmark-frames", std::to_string(kRun)};
    for (const Still& s : kStills) {
        const fs::path shot = dir / (std::string(s.name) + ".png");
        fs::remove(shot);
        args.insert(args.end(), {"--screenshot-at", std::to_string(s.frame) + ":" + shot.string()});
    }
    ASSERT_EQ(gameprocess::WaitExit(gameprocess::Spawn(args, options)), 0) << ReadText(options.errFile);

    const std::string trace = ReadText(traceFile);
    std::istringstream lines(trace);
    int creates = 0, passes = 0, fails = 0;
    for (std::string line; std::getline(lines, line);) {
        creates += line == "Minigame::Create(8)" ? 1 : 0;
        passes += line.rfind("Minigame::SetCompletion(MGSTR_PASS, true)", 0) == 0 ? 1 : 0;
        fails += line.rfind("Minigame::SetCompletion(MGSTR_FAIL", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(creates, 1) << trace;
    EXPECT_EQ(passes, 1) << trace;
    EXPECT_EQ(fails, 0) << trace;
    for (const Still& s : kStills) runstill::CompareStill(dir / (std::string(s.name) + ".png"), s.name);
}

}  // namespace town_striker_run
