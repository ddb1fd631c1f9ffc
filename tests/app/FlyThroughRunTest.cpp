// A short fly-through run of the built game (in the sanitizer build, under
// the sanitizers): the whole route in a short tour, through the tail frames
// after it, must end in order with the frame-rate report over the whole run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/GameProcess.h"

namespace {

using gameprocess::kGame;
using gameprocess::Spawn;
using gameprocess::WaitExit;

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FlyThroughRun, ShortTourRunsCleanAndReportsTheWholeRun) {
    if (!std::filesystem::exists(kGame)) GTEST_SKIP() << "the game executable is not built";
    const std::filesystem::path dir = MARROWFEN_BINARY_DIR "/flythrough";
    std::filesystem::create_directories(dir);
    const std::filesystem::path out = dir / "short.out";
    gameprocess::SpawnOptions options = gameprocess::OutputTo(out.string());
    options.errFile = (dir / "short.err").string();
    // 120 tour frames and the 180 of the tail: 300 frames timed.
    const pid_t pid = Spawn({"--disc", SAMPLE_DISC_DIR, "--flythrough", "--flythrough-frames", "120",
                             "--benchmark-frames"},
                            options);
    ASSERT_EQ(WaitExit(pid), 0) << ReadText(options.errFile);
    const std::string text = ReadText(out);
    EXPECT_NE(text.find("fly-through: 41 points"), std::string::npos) << text;
    EXPECT_NE(text.find("in 120 frames"), std::string::npos) << text;
    // The midday shower, each end on a step of the clock.
    EXPECT_NE(text.find("at 12:00 the weather turns to rain"), std::string::npos) << text;
    EXPECT_NE(text.find("at 14:00 the weather clears"), std::string::npos) << text;
    EXPECT_NE(text.find("frame rate: 300 frames in"), std::string::npos) << text;
    EXPECT_NE(text.find("memory: peak resident"), std::string::npos) << text;
}

TEST(FlyThroughRun, HeadlessFlyThroughEndsAfterItsTail) {
    if (!std::filesystem::exists(kGame)) GTEST_SKIP() << "the game executable is not built";
    const std::filesystem::path dir = MARROWFEN_BINARY_DIR "/flythrough";
    std::filesystem::create_directories(dir);
    const std::filesystem::path shot = dir / "last.png";
    std::filesystem::remove(shot);
    // No frame limit: the run ends by itself once the tour and its tail
    // are over.
    const pid_t pid = Spawn({"--disc", SAMPLE_DISC_DIR, "--headless", "--flythrough", "--flythrough-frames", "30",
                             "--screenshot-at", "5:" + shot.string()});
    ASSERT_EQ(WaitExit(pid), 0);
    EXPECT_TRUE(std::filesystem::exists(shot));
}

TEST(FlyThroughRun, WithoutTheRouteTheEndSaysThePlayerWasNotMoved) {
    if (!std::filesystem::exists(kGame)) GTEST_SKIP() << "the game executable is not built";
    // The sample disc without its world data, where the route lives.
    const std::filesystem::path disc = MARROWFEN_BINARY_DIR "/flythrough/noroute";
    std::filesystem::remove_all(disc);
    std::filesystem::create_directories(disc.parent_path());
    std::filesystem::copy(SAMPLE_DISC_DIR, disc, std::filesystem::copy_options::recursive);
    std::filesystem::remove(disc / "Dat" / "Trigger.DIR");
    std::filesystem::remove(disc / "Dat" / "Trigger.IMG");
    const std::filesystem::path out = disc.parent_path() / "noroute.out";
    gameprocess::SpawnOptions options = gameprocess::OutputTo(out.string());
    options.errFile = (disc.parent_path() / "noroute.err").string();
    const pid_t pid =
        Spawn({"--disc", disc.string(), "--headless", "--flythrough", "--flythrough-frames", "10"}, options);
    ASSERT_EQ(WaitExit(pid), 0) << ReadText(options.errFile);
    const std::string text = ReadText(out);
    EXPECT_NE(text.find("not moved: there is no route"), std::string::npos) << text;
    EXPECT_EQ(text.find("moved by a transition"), std::string::npos) << text;
    EXPECT_NE(ReadText(options.errFile).find("no point list \"TownTour\""), std::string::npos);
}

}  // namespace
