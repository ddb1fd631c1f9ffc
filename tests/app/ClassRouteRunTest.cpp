// A lesson in the town's classroom, as the built game plays it: a headless
// run (data/input/class-route.txt) from the player's start into the
// Gullhouse hall and up to the middle table, where the hall's script makes
// the English lesson the current minigame; three words and leaving by the
// exit question pass it, and the pass screen pays. The minigame calls are
// traced to a file (MARROWFEN_TRACE_FILE) and the stills of the lesson's
// instructions, its board and the pass screen compared with the stored
// pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "support/GameProcess.h"
#include "support/InputScriptEnd.h"
#include "support/StoredRunStill.h"

namespace class_route_run {

namespace fs = std::filesystem;

const std::string kClassInput = MARROWFEN_SOURCE_DIR "/data/input/class-route.txt";
// Frames of the running game: past the pass screen's first frames.
constexpr int kRun = 2690;

struct Still {
    const char* name;
    int frame;
};
const Still kStills[] = {
    {"class-english-info", 1750}, {"class-english-words", 2560}, {"class-english-pass", 2680}};

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ClassRouteRun, TheFileReadsAndLetsGoAtItsEnd) {
    EXPECT_FALSE(ExpectInputLetsGoAtItsEnd(kClassInput).empty());
}

// Standing at the middle table makes the English lesson (game 1) current
// once; the words found pass it and the hall's pass screen follows.
TEST(ClassRouteRun, TheEnglishTablePlaysALessonToItsPass) {
    if (!fs::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    const fs::path dir = fs::path(MARROWFEN_BINARY_DIR) / "classroute";
    fs::create_directories(dir);
    const fs::path traceFile = dir / "class.trace";
    gameprocess::SpawnOptions options =
        gameprocess::WithEnv({"MARROWFEN_TRACE_FILE=" + traceFile.string(), "MARROWFEN_TRACE_ONLY=Minigame::"});
    options.errFile = (dir / "class.err").string();
    std::vector<std::string> args = {"--disc", SAMPLE_DISC_DIR, "--headless", "--input", kClassInput,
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
        creates += line == "Minigame::Create(1)" ? 1 : 0;
        passes += line.rfind("Minigame::SetCompletion(CLASS_ENGLISH_PASS, true)", 0) == 0 ? 1 : 0;
        fails += line.rfind("Minigame::SetCompletion(CLASS_ENGLISH_FAIL", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(creates, 1) << trace;
    EXPECT_EQ(passes, 1) << trace;
    EXPECT_EQ(fails, 0) << trace;
    for (const Still& s : kStills) runstill::CompareStill(dir / (std::string(s.name) + ".png"), s.name);
}

}  // namespace class_route_run
