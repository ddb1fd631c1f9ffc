// The home-button menu in the built game, played from scripted input.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/GameProcess.h"
#include "support/PngDecode.h"
#include "support/TempDir.h"

namespace {

using gameprocess::kGame;
using gameprocess::Spawn;

// The exit status, or -1 when the game had not ended by then (it is then
// stopped).
int WaitExitWithin(pid_t pid, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (r < 0) return -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

class HomeMenuRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kGame)) GTEST_SKIP() << "the game executable is not built";
    }
    std::string Script(const char* text) {
        const auto path = m_dir.Path() / "input.txt";
        std::ofstream(path) << text;
        return path.string();
    }
    TempDir m_dir;
};

TEST_F(HomeMenuRun, HomeShowsTheMenuWithTheCursorMoved) {
    // The scripts start after the two-second intro movie and the loading
    // screen (the game runs from about frame 300).
    const std::string input = Script(
        "0 0 connect nunchuk\n"
        "6000 0 press HOME\n6100 0 release HOME\n"
        "6300 0 press DOWN\n6400 0 release DOWN\n");
    const auto shot = m_dir.Path() / "menu.png";
    const pid_t pid = Spawn({"--headless", "--frames", "610", "--input", input, "--screenshot", shot.string()});
    ASSERT_GT(pid, 0);
    ASSERT_EQ(WaitExitWithin(pid, std::chrono::seconds(300)), 0);
    DecodedPng png;
    ASSERT_EQ(DecodePngFile(shot.string(), &png), "");
    auto pixel = [&](int x, int y) { return &png.rgb[(size_t(y) * png.width + x) * 3]; };
    // Rows of the panel: the second ("Reset") is highlighted in blue.
    EXPECT_GT(pixel(450, 285)[2], 150);
    EXPECT_LT(pixel(450, 220)[2], 110);
    EXPECT_GT(pixel(450, 220)[2], 40);
    EXPECT_LT(pixel(320, 40)[2], 40) << "the dimmed picture around the panel";
}

TEST_F(HomeMenuRun, LeaveEndsTheProgramInOrder) {
    const std::string input = Script(
        "0 0 connect nunchuk\n"
        "6000 0 press HOME\n6100 0 release HOME\n"
        "6300 0 press DOWN\n6400 0 release DOWN\n"
        "6500 0 press DOWN\n6600 0 release DOWN\n"
        "6700 0 press A\n6800 0 release A\n");
    // Far more frames than the script needs: only the menu's choice ends
    // the run in time.
    const pid_t pid = Spawn({"--headless", "--frames", "36000", "--input", input});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitExitWithin(pid, std::chrono::seconds(240)), 0);
}

}  // namespace
