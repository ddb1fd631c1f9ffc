// Boots the built game headless on the sample disc, as a user would.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/TempDir.h"

extern char** environ;

namespace {

const std::string kGame = ACADEMY_BINARY_DIR "/academy";

// The game with its standard output going to outFile.
pid_t Spawn(std::vector<std::string> args, const std::string& outFile) {
    // The program path becomes argv[0]. It goes in before the pointers are collected, because an
    // insert can move the strings and leave earlier pointers dangling.
    args.insert(args.begin(), kGame);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output goes to a file so that a test can read it while the game is still running.
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawn returns an error number and may leave pid unset on failure, so pid is put back
    // to -1 for the callers' check.
    if (posix_spawn(&pid, kGame.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int WaitExit(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // Death by a signal gives 128 plus its number, such as 139 for signal 11, so a crash is not
    // taken for exit status 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Reads the whole file again every 50 ms until the text appears or the time is up, so a line
// caught half written is found on a later pass.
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
        if (!std::filesystem::exists(kGame)) GTEST_SKIP() << "the game executable is not built";
    }
    TempDir m_dir;
};

TEST_F(GameBoot, RunsThroughStartUpAndFramesAndEndsInOrder) {
    const auto out = m_dir.Path() / "out.txt";
    const pid_t pid = Spawn({"--headless", "--frames", "300"}, out.string());
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitExit(pid), 0);
}

TEST_F(GameBoot, MissingProbeFileShowsTheDiscErrorUntilItIsBack) {
    const auto disc = m_dir.Path() / "disc";
    // The test moves a file away, so it works on a copy and leaves the sample disc as it is.
    std::filesystem::copy(SAMPLE_DISC_DIR, disc, std::filesystem::copy_options::recursive);
    const auto probe = disc / "Audio/Wii/Marrowfen.txt";
    ASSERT_TRUE(std::filesystem::exists(probe));
    const auto out = m_dir.Path() / "out.txt";
    const pid_t pid = Spawn({"--headless", "--disc", disc.string()}, out.string());
    ASSERT_GT(pid, 0);

    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Kept in the same temporary folder as the disc, because a rename cannot cross file systems.
    const auto kept = m_dir.Path() / "Marrowfen.txt";
    std::filesystem::rename(probe, kept);
    EXPECT_TRUE(OutputContains(out, "Disc error screen: DISC_01_WII", 20));
    std::filesystem::rename(kept, probe);
    EXPECT_TRUE(OutputContains(out, "Disc readable again", 20));

    // No frame limit was given, so the signal is what ends the game. Status 0 rather than 143 (128
    // + 15) shows that it shut down by itself.
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitExit(pid), 0);
}

}  // namespace
