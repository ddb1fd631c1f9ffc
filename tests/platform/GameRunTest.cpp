// Runs the built game executable headless, as a user would.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "PngDecode.h"
#include "TempDir.h"

extern char** environ;

namespace {

const std::string kGame = ACADEMY_BINARY_DIR "/academy";

// With blockTerm the game starts with SIGTERM blocked, so a signal sent at
// once waits until the game has installed its handlers.
pid_t Spawn(std::vector<std::string> args, bool blockTerm = false, std::vector<std::string> extraEnv = {}) {
    args.insert(args.begin(), kGame);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    if (blockTerm) {
        sigset_t mask;
        sigemptyset(&mask);
        sigaddset(&mask, SIGTERM);
        posix_spawnattr_setsigmask(&attr, &mask);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    }
    std::vector<char*> env;
    for (std::string& e : extraEnv) env.push_back(e.data());
    for (char** e = environ; *e; ++e) {
        bool replaced = false;
        for (const std::string& x : extraEnv) replaced |= std::strncmp(*e, x.c_str(), x.find('=') + 1) == 0;
        if (!replaced) env.push_back(*e);
    }
    env.push_back(nullptr);
    if (posix_spawn(&pid, kGame.c_str(), &actions, &attr, argv.data(), env.data()) != 0) pid = -1;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int WaitExit(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string CheckScreenshot(const std::filesystem::path& path, DecodedPng* png) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "no screenshot";
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return DecodeStoredPng(bytes, png);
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
    const pid_t pid = Spawn({"--headless", "--screenshot", shot.string()}, true);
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
    const pid_t pid = Spawn({"--frames", "5", "--aspect", "16:9", "--screenshot", shot.string()}, false,
                            {"DISPLAY=:0", "SDL_VIDEODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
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
