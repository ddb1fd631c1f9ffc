// The town route (data/input/town-route.txt) that a player's walk through
// the sample town is played from: a file the game takes, whose changes all
// come within the run length its header gives, and whose first stages
// (standing, the camera turned, walking, running, sprinting) the
// built game plays to the end under the sanitizers, with the frame-rate
// report over them (WorldPictureTest.cpp compares its stills); and two runs
// at once, each slowing the other, draw the same frames through the store's
// doors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/remote/InputScript.h"
#include "support/GameProcess.h"
#include "support/InputScriptEnd.h"
#include "support/PngDecode.h"

namespace {

using gameprocess::kGame;
using gameprocess::Spawn;
using gameprocess::WaitExit;

const std::string kRoute = MARROWFEN_SOURCE_DIR "/data/input/town-route.txt";

// A frame on the pavement outside the store, after its door has loaded the
// street again.
constexpr int kOutsideFrame = 2300;

std::string ReadRunText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The whole route plays within the `--benchmark-frames 5500` its header
// gives (the running game's frames show about 24 ms of script time apart
// from its 12 s mark at frame 360: some 135 s), on channel 0, connected
// first and nothing left held at its end.
TEST(TownRoute, TheFileReadsAndEndsWithinItsRun) {
    const std::vector<remote::InputEvent> events = ExpectInputLetsGoAtItsEnd(kRoute);
    ASSERT_FALSE(events.empty());
    EXPECT_LE(events.back().time, 135000);
}

// The route's first half minute of the running game, headless: the run ends
// in order after its frames and reports the game step's stages.
TEST(TownRoute, TheFirstStagesRunCleanWithTheStageSplit) {
    if (!std::filesystem::exists(kGame)) GTEST_SKIP() << "the game executable is not built";
    const std::filesystem::path dir = MARROWFEN_BINARY_DIR "/townroute";
    std::filesystem::create_directories(dir);
    gameprocess::SpawnOptions options = gameprocess::OutputTo((dir / "short.out").string());
    options.errFile = (dir / "short.err").string();
    // 1,000 frames of the running game: to about 27 s of route time.
    const pid_t pid = Spawn({"--disc", SAMPLE_DISC_DIR, "--headless", "--input", kRoute, "--benchmark-frames", "1000"},
                            options);
    ASSERT_EQ(WaitExit(pid), 0) << ReadRunText(options.errFile);
    const std::string text = ReadRunText(dir / "short.out");
    EXPECT_NE(text.find("frame rate: 1000 frames in"), std::string::npos) << text;
    EXPECT_NE(text.find("game step stages: animation "), std::string::npos) << text;
}

std::string ShotName(int run, int frame) {
    return "repeat-" + std::to_string(run) + "-" + std::to_string(frame) + ".png";
}

// A headless run repeats itself whatever the machine's speed: the loads
// behind the doors take no time on its clock. Two runs at once, each
// loading the other, must draw the same stills in the store and back on the
// pavement outside it (where, while the loading screen still drew during a
// load, two runs' frames could part).
TEST(TownRouteRepeat, TwoRunsAtOnceDrawTheSameFramesThroughTheStoreDoors) {
    if (!std::filesystem::exists(kGame)) GTEST_SKIP() << "the game executable is not built";
    const std::filesystem::path dir = MARROWFEN_BINARY_DIR "/townroute";
    std::filesystem::create_directories(dir);
    const std::vector<int> frames = {1975, kOutsideFrame};
    pid_t pids[2];
    for (int run = 0; run < 2; ++run) {
        std::vector<std::string> args = {"--disc",  SAMPLE_DISC_DIR,      "--headless",
                                         "--input", kRoute,               "--benchmark-frames",
                                         std::to_string(frames.back())};
        for (int frame : frames) {
            const std::filesystem::path shot = dir / ShotName(run, frame);
            std::filesystem::remove(shot);
            args.insert(args.end(), {"--screenshot-at", std::to_string(frame) + ":" + shot.string()});
        }
        pids[run] = Spawn(args, gameprocess::OutputTo((dir / ("repeat-" + std::to_string(run) + ".out")).string()));
    }
    // Both are waited for before either's end is judged.
    const int firstExit = WaitExit(pids[0]), secondExit = WaitExit(pids[1]);
    ASSERT_EQ(firstExit, 0);
    ASSERT_EQ(secondExit, 0);
    for (int frame : frames) {
        SCOPED_TRACE(frame);
        DecodedPng first, second;
        ASSERT_EQ(DecodePngFile((dir / ShotName(0, frame)).string(), &first), "");
        ASSERT_EQ(DecodePngFile((dir / ShotName(1, frame)).string(), &second), "");
        ASSERT_EQ(first.rgb.size(), second.rgb.size());
        size_t differing = 0;
        for (size_t i = 0; i < first.rgb.size(); ++i) differing += first.rgb[i] != second.rgb[i] ? 1 : 0;
        EXPECT_EQ(differing, 0u) << "the two runs' frames differ (colour bytes); see " << dir;
    }
}

}  // namespace
