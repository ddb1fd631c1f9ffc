// Boots the built game headless on the sample disc, as a user would.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

using gameprocess::kGame;
using gameprocess::Spawn;
using gameprocess::WaitExit;

// Reads the whole file again every 50 ms until the text turns up or the time is over. A file that
// does not exist yet reads as empty, so the wait may start before the process has written
// anything.
bool OutputContains(const std::filesystem::path& file, const std::string& text, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        std::ifstream in(file);
        const std::string out{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (out.find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

class GameBoot : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so no process is spawned.
        if (!std::filesystem::exists(kGame)) GTEST_SKIP() << "the game executable is not built";
    }
    TempDir m_dir;
};

TEST_F(GameBoot, RunsThroughStartUpAndFramesAndEndsInOrder) {
    const auto out = m_dir.Path() / "out.txt";
    // The frame limit makes the game end by itself, so no signal is needed.
    const pid_t pid = Spawn({"--headless", "--frames", "300"}, gameprocess::OutputTo(out.string()));
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitExit(pid), 0);
}

TEST_F(GameBoot, MissingProbeFileShowsTheDiscErrorUntilItIsBack) {
    const auto disc = m_dir.Path() / "disc";
    // The test takes a file away, so it works on a copy and leaves the sample disc untouched.
    std::filesystem::copy(SAMPLE_DISC_DIR, disc, std::filesystem::copy_options::recursive);
    const auto probe = disc / "Audio/Wii/Marrowfen.txt";
    ASSERT_TRUE(std::filesystem::exists(probe));
    const auto out = m_dir.Path() / "out.txt";
    const pid_t pid = Spawn({"--headless", "--disc", disc.string()}, gameprocess::OutputTo(out.string()));
    ASSERT_GT(pid, 0);

    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto kept = m_dir.Path() / "Marrowfen.txt";
    // Moved within the temporary directory, so the file vanishes and returns in one step.
    std::filesystem::rename(probe, kept);
    // The probe is checked from the main loop on, after the loading screen's
    // frames; the waits are long so that a loaded machine still gets there.
    EXPECT_TRUE(OutputContains(out, "Disc error screen: Audio/Wii/Marrowfen.txt: missing (DISC_01_WII)", 240));
    std::filesystem::rename(kept, probe);
    EXPECT_TRUE(OutputContains(out, "Disc readable again", 120));

    // Started without a frame limit, the game runs until this signal and must still exit with 0.
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitExit(pid), 0);
}

}  // namespace
