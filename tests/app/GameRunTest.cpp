// Runs the built game executable headless, as a user would.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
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

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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

// A real window on a virtual X display: the window thread, SDL and the
// system's GL driver (whose threads allocate through operator new) start
// beside the game's own start-up. Run several times, as the two race.
TEST_F(GameRun, WindowedRunsOnAVirtualDisplayEndCleanly) {
    if (!OnPath("xvfb-run")) {
        GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb): "
                        "the windowed runs on a virtual display are skipped";
    }
    gameprocess::SpawnOptions options;
    options.launcher = {"xvfb-run", "-a", "-s", "-screen 0 1280x720x24"};
    // SDL and the driver keep some memory to the end.
    options.extraEnv = {"ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"};
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE(run);
        options.errFile = (m_dir.Path() / ("stderr" + std::to_string(run))).string();
        const pid_t pid = Spawn({"--frames", "3"}, options);
        ASSERT_GT(pid, 0);
        const int status = WaitExit(pid);
        const std::string errors = ReadText(options.errFile);
        EXPECT_EQ(status, 0) << errors;
        EXPECT_EQ(errors.find("running headless"), std::string::npos) << "no window was opened: " << errors;
    }
}

TEST_F(GameRun, UnknownOptionGivesUsageStatus) {
    const pid_t pid = Spawn({"--no-such-option"});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitExit(pid), 2);
}

}  // namespace
