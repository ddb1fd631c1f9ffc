// The errand "TonicRun" left to run out, played from a new game by the
// built game (data/input/first-mission-timeout.txt) and followed frame by
// frame through the mission's frame trace: started on its mark and the
// chair bought, the errand makes its gossip; the player then dawdles at the
// stall and the countdown ticks down frame by frame to nothing; the errand
// fails for lack of time, the gossip goes with the failure, and the screen
// darkens to half over the street with the restart prompt on it; B read
// there plays the errand again, back to its first objective with a fresh
// countdown ticking. The run waits four minutes of the errand after the
// morning's offer: the release build plays it; under the sanitizers only
// the file is checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/InputScriptEnd.h"
#include "support/MinigameRun.h"
#include "support/MissionFrames.h"

namespace first_mission_timeout_run {

namespace fs = std::filesystem;

const std::string kRoute = MARROWFEN_SOURCE_DIR "/data/input/first-mission-timeout.txt";
constexpr int kFrames = 25401;
#if defined(MARROWFEN_SANITIZE)
constexpr bool kPlayed = false;
#else
constexpr bool kPlayed = true;
#endif

// The run instance's states from the failure to the errand running again.
constexpr int kRunning = 4, kFailedBeforePrompt = 5, kRestartPrompt = 6, kRestarting = 7, kFailedWaiting = 12;
constexpr int kCountdownMs = 240000;
// The stills: the prompt over the darkened street, and the errand running
// again with its HUD.
const minigamerun::Still kStills[] = {{"first-mission-restart-prompt", 24990}, {"first-mission-again", 25400}};

using Frame = missionframes::Frame;
inline std::vector<Frame> ReadFrames(const std::string& trace) { return missionframes::Read(trace); }

template <typename Test>
int FirstFrame(const std::vector<Frame>& frames, Test test, int from = 1) {
    for (int i = from; i < static_cast<int>(frames.size()); ++i)
        if (test(frames[i])) return i;
    return -1;
}

std::string Where(const std::vector<Frame>& frames, int i) {
    if (i < 0 || i >= static_cast<int>(frames.size())) return "(no frame)";
    const Frame& f = frames[i];
    return "frame " + std::to_string(i) + " at " + std::to_string(f.clock) + ": state " + std::to_string(f.state) +
           " " + f.objective + " " + std::to_string(f.remainingMs) + " ms left, " + std::to_string(f.made) +
           " script peds";
}

TEST(FirstMissionTimeoutRun, TheFileReadsStartsTheStoryAndLetsEverythingGo) {
    EXPECT_FALSE(ExpectInputLetsGoAtItsEnd(kRoute).empty());
}

TEST(FirstMissionTimeoutRun, TheCountdownRunsOutTheErrandFailsAndBPlaysItAgain) {
    if (!fs::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    if (!kPlayed) GTEST_SKIP() << "played by the release build";
    std::string trace;
    ASSERT_TRUE(minigamerun::Run("firstmissiontimeout", kRoute, kFrames, kStills, trace, {"--draw-before-shots", "40"},
                                 "MissionFrame,CMissionRunInst::MissionFail"));
    const std::vector<Frame> frames = ReadFrames(trace);
    ASSERT_GT(frames.size(), 2u) << "no mission frames traced";
    const int last = static_cast<int>(frames.size()) - 1;

    // Bought, the errand asks for the prank and has made the gossip.
    const int prank = FirstFrame(frames, [](const Frame& f) { return f.objective == "TONIC_OBJ_PRANK"; });
    ASSERT_GT(prank, 0) << Where(frames, last);
    const int mission = frames[prank].mission;

    // Left alone, the countdown ticks down every frame to its last frame,
    // and the errand fails for lack of time at once.
    const int failed = FirstFrame(frames, [](const Frame& f) { return f.state != kRunning; }, prank);
    ASSERT_GT(failed, prank) << "it never failed: " << Where(frames, last);
    for (int i = prank + 1; i < failed; ++i) {
        ASSERT_LT(frames[i].remainingMs, frames[i - 1].remainingMs) << Where(frames, i);
        ASSERT_EQ(frames[i].objective, "TONIC_OBJ_PRANK") << Where(frames, i);
    }
    EXPECT_GE(frames[failed - 1].remainingMs, 0) << Where(frames, failed - 1);
    EXPECT_LT(frames[failed - 1].remainingMs, 100) << Where(frames, failed - 1);
    bool saidWhy = false;
    for (const std::string& c : frames[failed - 1].calls)
        saidWhy = saidWhy || (c.rfind("CMissionRunInst::MissionFail(", 0) == 0 && c.find("TR_FAIL_TIME") != std::string::npos);
    EXPECT_TRUE(saidWhy) << "the failure names the time running out";
    EXPECT_EQ(frames[failed].state, kFailedWaiting) << Where(frames, failed);
    EXPECT_EQ(frames[failed].remainingMs, -1) << "the countdown stopped";
    EXPECT_EQ(frames[failed].made, frames[failed - 1].made - 1) << "the gossip went with the failure";

    // The fail screen, the prompt, the restart and running again, in that
    // order and no other; the prompt waits for B, which the file presses
    // some seconds after it is up.
    std::vector<int> states;
    for (int i = failed; i <= last; ++i)
        if (states.empty() || states.back() != frames[i].state) states.push_back(frames[i].state);
    const std::vector<int> expected = {kFailedWaiting, kFailedBeforePrompt, kRestartPrompt, kRestarting, kRunning};
    EXPECT_EQ(states, expected);
    const int prompt = FirstFrame(frames, [](const Frame& f) { return f.state == kRestartPrompt; }, failed);
    const int restarting = FirstFrame(frames, [](const Frame& f) { return f.state == kRestarting; }, failed);
    ASSERT_GT(prompt, failed);
    ASSERT_GT(restarting, prompt) << "B was never read at the prompt: " << Where(frames, last);
    EXPECT_GT(restarting - prompt, 60) << "it waited for the answer";
    EXPECT_LT(prompt, kStills[0].frame);
    EXPECT_GT(restarting, kStills[0].frame) << "the prompt's still is of the prompt";

    // Again from the first objective, with a fresh countdown ticking, the
    // same errand.
    const int again = FirstFrame(frames, [](const Frame& f) { return f.state == kRunning; }, restarting);
    ASSERT_GT(again, restarting);
    const int asked = FirstFrame(frames, [](const Frame& f) { return f.objective == "TONIC_OBJ_BUY"; }, again);
    ASSERT_GE(asked, again) << Where(frames, last);
    EXPECT_LE(asked, again + 5) << Where(frames, asked);
    EXPECT_GT(frames[asked].remainingMs, kCountdownMs - 1000);
    EXPECT_EQ(frames[asked].mission, mission);
    for (int i = asked + 1; i <= last; ++i) {
        ASSERT_EQ(frames[i].state, kRunning) << Where(frames, i);
        ASSERT_LT(frames[i].remainingMs, frames[i - 1].remainingMs) << Where(frames, i);
    }
    EXPECT_LT(asked, kStills[1].frame);
    EXPECT_GT(frames[last].clock, frames[asked].clock) << "the clock runs again";
    minigamerun::CompareStills("firstmissiontimeout", kStills);
}

}  // namespace first_mission_timeout_run
