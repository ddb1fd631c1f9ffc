// Runs the built game executable headless, as a user would.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "support/GameProcess.h"
#include "support/PngDecode.h"
#include "support/TempDir.h"

namespace {

using gameprocess::kGame;
using gameprocess::Spawn;
using gameprocess::WaitExit;

std::string CheckScreenshot(const std::filesystem::path& path, DecodedPng* png) {
    return DecodePngFile(path.string(), png);
}

class GameRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kGame)) GTEST_SKIP() << "the game executable is not built";
    }
    TempDir m_dir;
};

TEST_F(GameRun, HeadlessRunEndsAfterItsFramesAndWritesTheScreenshot) {
    const auto shot = m_dir.Path() / "shot.png";
    const pid_t pid = Spawn({"--headless", "--frames", "5", "--screenshot", shot.string()});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitExit(pid), 0);
    DecodedPng png;
    ASSERT_EQ(CheckScreenshot(shot, &png), "");
    EXPECT_EQ(png.width, 640u);
    EXPECT_EQ(png.height, 480u);
    // A screenshot exists only once a picture was shown; the title screen
    // draws nothing yet, so its content is not checked.
}

TEST_F(GameRun, TerminationSignalIsAnOrderlyPowerOff) {
    const auto shot = m_dir.Path() / "shot.png";
    const pid_t pid = Spawn({"--headless", "--screenshot", shot.string()}, gameprocess::TermBlocked());
    ASSERT_GT(pid, 0);
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitExit(pid), 0);
    DecodedPng png;
    EXPECT_EQ(CheckScreenshot(shot, &png), "");
}

// The windowed backend on SDL's dummy video driver: its thread starts, takes
// the pictures and stops in order. (SDL and D-Bus keep some memory to the
// end, so leak checking is off for this run.)
TEST_F(GameRun, WindowedBackendRunsAndEndsInOrder) {
    const auto shot = m_dir.Path() / "shot.png";
    const pid_t pid = Spawn({"--frames", "5", "--aspect", "16:9", "--screenshot", shot.string()},
                            gameprocess::WithEnv({"DISPLAY=:0", "SDL_VIDEODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"}));
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitExit(pid), 0);
    DecodedPng png;
    EXPECT_EQ(CheckScreenshot(shot, &png), "");
}

TEST_F(GameRun, UnknownOptionGivesUsageStatus) {
    const pid_t pid = Spawn({"--no-such-option"});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitExit(pid), 2);
}

}  // namespace
