// The town on wheels (data/input/town-ride.txt): a file the game takes,
// every change within the run its header gives and nothing left held; and
// its first stretch (the title, the walk up to the garage and the door
// opening) played by the built game under the sanitizers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/remote/InputScript.h"
#include "support/GameProcess.h"

namespace {

const std::string kRide = MARROWFEN_SOURCE_DIR "/data/input/town-ride.txt";

std::string ReadRideRunText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(TownRide, TheFileReadsStartsTheStoryAndLetsEverythingGo) {
    std::vector<remote::InputEvent> events;
    std::string error;
    ASSERT_TRUE(remote::ReadInputScriptFile(kRide, &events, &error)) << error;
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().command, "connect");
    bool titlePressed = false;
    bool stickHeld = false;
    std::vector<std::string> held;
    for (const remote::InputEvent& e : events) {
        EXPECT_EQ(e.chan, 0) << "line " << e.line;
        if (e.time == 3800 && e.command == "press" && e.args == std::vector<std::string>{"A"}) titlePressed = true;
        if (e.command == "stick") stickHeld = e.args != std::vector<std::string>{"0", "0"};
        if (e.command == "press") held.insert(held.end(), e.args.begin(), e.args.end());
        if (e.command == "release")
            for (const std::string& b : e.args) std::erase(held, b);
    }
    EXPECT_TRUE(titlePressed) << "A takes the story at 3.8 s";
    EXPECT_FALSE(stickHeld) << "the stick is let go at the end";
    EXPECT_TRUE(held.empty()) << "a button is still held at the end: " << held.front();
}

// The first stretch headless: the run ends in order after its frames.
TEST(TownRide, TheWalkUpToTheGarageRunsClean) {
    if (!std::filesystem::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    const std::filesystem::path dir = MARROWFEN_BINARY_DIR "/townride";
    std::filesystem::create_directories(dir);
    gameprocess::SpawnOptions options = gameprocess::OutputTo((dir / "short.out").string());
    options.errFile = (dir / "short.err").string();
    const pid_t pid = gameprocess::Spawn(
        {"--disc", SAMPLE_DISC_DIR, "--headless", "--input", kRide, "--benchmark-frames", "900"}, options);
    ASSERT_EQ(gameprocess::WaitExit(pid), 0) << ReadRideRunText(options.errFile);
    const std::string text = ReadRideRunText(dir / "short.out");
    EXPECT_NE(text.find("frame rate: 900 frames in"), std::string::npos) << text;
}

}  // namespace
