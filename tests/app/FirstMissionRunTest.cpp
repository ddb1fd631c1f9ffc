// The errand "TonicRun" played from a new game by the built game
// (data/input/first-mission.txt), followed frame by frame through the
// mission's frame trace: the mark's blip comes up on the radar only once
// the clock reaches a quarter past nine; Z on the mark fades the screen
// out, sets the errand up and fades back in, and it runs with the
// countdown ticking down and the objective asking for a purchase; at the
// chair stall the purchase takes the chair's price from his money and is
// counted, and the objective asks for a prank on the gossip the errand
// makes by the stall; a step from him the pad offers the humiliation, and
// made, it moves the objective on to the tonic, its spot marked on the
// radar; then he runs into the park across that spot and, unhurt, takes
// the bottle, and the objective sends him after the loafer. Under the sanitizers
// the run stops once the tonic's spot is marked; the release build plays
// it whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/InputScriptEnd.h"
#include "support/MinigameRun.h"

namespace first_mission_run {

namespace fs = std::filesystem;

const std::string kRoute = MARROWFEN_SOURCE_DIR "/data/input/first-mission.txt";
// The frames of the running game to just past the prank (the short form),
// and to his run across the tonic's spot.
constexpr int kShortFrames = 11400;
constexpr int kWholeFrames = 14000;
#if defined(MARROWFEN_SANITIZE)
constexpr bool kWhole = false;
#else
constexpr bool kWhole = true;
#endif

// The run instance's states the errand passes through as it starts.
constexpr int kIdle = 0, kFadingOut = 1, kSettingUp = 2, kFadingIn = 3, kRunning = 4;
constexpr int kCountdownMs = 240000;
constexpr int kPocketMoney = 1000, kChairPrice = 600;
// The errand's mark, and the tonic's spot in the park.
constexpr float kMarkX = -50.5f, kMarkY = -393.5f;
constexpr float kBottleX = 46.5f, kBottleY = -337.5f;
// The social pad's humiliation, on its right button.
constexpr int kHumiliate = 7;

// One frame of the trace: the mission frame's fields and the other calls
// recorded since the one before.
struct Frame {
    int clock = 0, mission = -1, state = 0, remainingMs = -1, money = 0, bought = 0, weapon = -1, made = 0;
    std::string objective;
    float x = 0, y = 0;
    std::vector<std::string> calls;
};

std::vector<Frame> ReadFrames(const std::string& trace) {
    std::vector<Frame> frames(1);
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("MissionFrame(", 0) != 0) {
            frames.back().calls.push_back(line);
            continue;
        }
        // The fields between the brackets; the pockets' text has no commas.
        std::vector<std::string> fields;
        const std::string inner = line.substr(13, line.size() - 14);
        for (size_t at = 0;;) {
            const size_t comma = inner.find(", ", at);
            fields.push_back(inner.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
            if (comma == std::string::npos) break;
            at = comma + 2;
        }
        if (fields.size() != 13 || line.back() != ')') {
            ADD_FAILURE() << "unread line: " << line;
            continue;
        }
        Frame f;
        f.clock = std::stoi(fields[0]);
        f.mission = std::stoi(fields[1]);
        f.state = std::stoi(fields[2]);
        f.objective = fields[3];
        f.remainingMs = std::stoi(fields[4]);
        f.money = std::stoi(fields[5]);
        f.bought = std::stoi(fields[6]);
        f.weapon = std::stoi(fields[8]);
        f.x = std::stof(fields[9]);
        f.y = std::stof(fields[10]);
        f.made = std::stoi(fields[11]);
        frames.push_back(f);
    }
    return frames;
}

int FirstFrame(const std::vector<Frame>& frames, bool (*test)(const Frame&), int from = 1) {
    for (int i = from; i < static_cast<int>(frames.size()); ++i)
        if (test(frames[i])) return i;
    return -1;
}

int FrameOfCall(const std::vector<Frame>& frames, const std::string& start, int from = 0) {
    for (int i = from; i < static_cast<int>(frames.size()); ++i)
        for (const std::string& c : frames[i].calls)
            if (c.rfind(start, 0) == 0) return i;
    return -1;
}

std::string Where(const std::vector<Frame>& frames, int i) {
    if (i < 0 || i >= static_cast<int>(frames.size())) return "(no frame)";
    const Frame& f = frames[i];
    return "frame " + std::to_string(i) + " at " + std::to_string(f.clock) + ": state " + std::to_string(f.state) +
           " " + f.objective + " money " + std::to_string(f.money) + " at " + std::to_string(f.x) + ", " +
           std::to_string(f.y);
}

TEST(FirstMissionRun, TheFileReadsStartsTheStoryAndLetsEverythingGo) {
    EXPECT_FALSE(ExpectInputLetsGoAtItsEnd(kRoute).empty());
}

TEST(FirstMissionRun, OfferedStartedBoughtPrankedAndSentToThePark) {
    if (!fs::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    std::string trace;
    ASSERT_TRUE(minigamerun::Run("firstmission", kRoute, kWhole ? kWholeFrames : kShortFrames, trace, {"--no-draw"},
                                 "MissionFrame,HUDRadar::SetCoordBlipWithSprite,cShop::BuyItem,HUDSocial::Offer,"
                                 "CPedSocial::PlayerSocializing,CPickup::Pickup"));
    const std::vector<Frame> frames = ReadFrames(trace);
    ASSERT_GT(frames.size(), 2u) << "no mission frames traced";
    const int last = static_cast<int>(frames.size()) - 1;

    // Offered at a quarter past nine: the mark's blip on the radar, never
    // before.
    const std::string markBlip = "HUDRadar::SetCoordBlipWithSprite(5, -50.500000, -393.500000, ";
    const int offered = FrameOfCall(frames, markBlip);
    ASSERT_GT(offered, 0) << "the mark's blip never came up";
    EXPECT_EQ(frames[offered].clock, 915) << Where(frames, offered);
    EXPECT_LT(frames[offered - 1].clock, 915) << Where(frames, offered - 1);
    EXPECT_EQ(frames[offered].state, kIdle);
    EXPECT_LT(std::hypot(frames[offered].x - kMarkX, frames[offered].y - kMarkY), 1.5f) << "on the mark: "
                                                                                         << Where(frames, offered);

    // Z starts it: the fade out, the set-up, the fade in, then running,
    // in that order and no other.
    const int started = FirstFrame(frames, [](const Frame& f) { return f.state != kIdle; }, offered);
    ASSERT_GT(started, offered) << "the press never started it";
    const int mission = frames[started].mission;
    EXPECT_GE(mission, 0);
    std::vector<int> states;
    for (int i = started; i <= last && frames[i].state != kRunning; ++i)
        if (states.empty() || states.back() != frames[i].state) states.push_back(frames[i].state);
    const std::vector<int> expected = {kFadingOut, kSettingUp, kFadingIn};
    EXPECT_EQ(states, expected);
    const int running = FirstFrame(frames, [](const Frame& f) { return f.state == kRunning; }, started);
    ASSERT_GT(running, started) << Where(frames, last);

    // Running, it asks for a purchase against the countdown, which counts
    // down frame by frame; the purchase counted is the stall's.
    const int asked = FirstFrame(frames, [](const Frame& f) { return f.objective == "TONIC_OBJ_BUY"; }, running);
    ASSERT_GE(asked, running) << Where(frames, running);
    EXPECT_LE(asked, running + 5) << Where(frames, asked);
    EXPECT_GT(frames[asked].remainingMs, kCountdownMs - 1000);
    EXPECT_LE(frames[asked].remainingMs, kCountdownMs);
    EXPECT_EQ(frames[asked].money, kPocketMoney);
    const int bought = FrameOfCall(frames, "cShop::BuyItem", asked);
    ASSERT_GT(bought, asked) << "he bought nothing\n" << Where(frames, last);
    for (int i = asked + 1; i < bought; ++i) {
        ASSERT_EQ(frames[i].objective, "TONIC_OBJ_BUY") << Where(frames, i);
        ASSERT_LT(frames[i].remainingMs, frames[i - 1].remainingMs) << Where(frames, i);
        ASSERT_EQ(frames[i].mission, mission);
    }
    EXPECT_LT(std::hypot(frames[bought].x - -58.5f, frames[bought].y - -395.0f), 2.0f) << "at the stall: "
                                                                                       << Where(frames, bought);

    // Paid for and counted, the objective asks for the prank, and the
    // gossip is the script's.
    const int prank = FirstFrame(frames, [](const Frame& f) { return f.objective == "TONIC_OBJ_PRANK"; }, asked);
    ASSERT_GT(prank, 0) << Where(frames, last);
    EXPECT_LE(prank, bought + 10) << Where(frames, prank);
    EXPECT_EQ(frames[prank].money, kPocketMoney - kChairPrice);
    EXPECT_EQ(frames[prank].bought, frames[asked].bought + 1);
    EXPECT_EQ(frames[prank].made, frames[prank - 1].made + 1) << "the gossip, made as it asks";

    // A step from him the pad offers the humiliation, fully shown; taken,
    // with its gesture, it passes the objective, and the tonic's spot is
    // marked on the radar.
    int humiliation = -1;
    for (int i = prank; i <= last && humiliation < 0; ++i)
        for (const std::string& c : frames[i].calls) {
            int lower = 0, right = 0, alpha = 0;
            if (std::sscanf(c.c_str(), "HUDSocial::Offer(%d, %d, %d)", &lower, &right, &alpha) == 3 &&
                right == kHumiliate && alpha == 255)
                humiliation = i;
        }
    ASSERT_GT(humiliation, prank) << "the pad never humiliation the humiliation";
    EXPECT_LT(std::hypot(frames[humiliation].x - -46.5f, frames[humiliation].y - -393.5f), 2.0f) << Where(frames, humiliation);
    const int socialised = FrameOfCall(frames, "CPedSocial::PlayerSocializing(", humiliation);
    ASSERT_GT(socialised, humiliation);
    const int fetch = FirstFrame(frames, [](const Frame& f) { return f.objective == "TONIC_OBJ_FETCH"; }, prank);
    ASSERT_GT(fetch, socialised) << Where(frames, last);
    for (int i = prank; i < fetch; ++i) ASSERT_EQ(frames[i].objective, "TONIC_OBJ_PRANK") << Where(frames, i);
    const int marked = FrameOfCall(frames, "HUDRadar::SetCoordBlipWithSprite(4, 46.500000, -337.500000, ", prank);
    EXPECT_GE(marked, fetch - 1) << "the tonic's spot is not on the radar";
    EXPECT_GT(frames[fetch].remainingMs, 0);
    if (!kWhole) return;

    // Into the park through the fence's gap and across the tonic's spot,
    // the countdown still running.
    float nearest = 1e9f;
    int across = -1;
    for (int i = fetch; i <= last; ++i) {
        const float d = std::hypot(frames[i].x - kBottleX, frames[i].y - kBottleY);
        if (d < nearest) nearest = d, across = i;
    }
    EXPECT_LT(nearest, 1.5f) << "he never came to the tonic's spot: " << Where(frames, across);
    EXPECT_EQ(frames[across].state, kRunning) << Where(frames, across);
    EXPECT_GT(frames[across].remainingMs, 0) << Where(frames, across);

    // Unhurt as he is, he takes the bottle there, and the objective sends
    // him after the loafer.
    const int taken = FrameOfCall(frames, "CPickup::Pickup(", fetch);
    ASSERT_GT(taken, fetch) << "he never took the bottle: " << Where(frames, across);
    EXPECT_LT(std::hypot(frames[taken].x - kBottleX, frames[taken].y - kBottleY), 1.5f) << Where(frames, taken);
    const int chase = FirstFrame(frames, [](const Frame& f) { return f.objective == "TONIC_OBJ_CHASE"; }, fetch);
    ASSERT_GE(chase, taken) << Where(frames, last);
    EXPECT_LE(chase, taken + 30) << Where(frames, chase);
    for (int i = fetch; i < chase; ++i) ASSERT_EQ(frames[i].objective, "TONIC_OBJ_FETCH") << Where(frames, i);
    EXPECT_GT(frames[chase].remainingMs, 0);
}

// The disc whose scripts are Lua 5.0 chunks plays the route frame for frame
// as the other does (the sample scripts keep to what both versions read).
// The release build plays it whole; under the sanitizers the two runs
// would be too long.
TEST(FirstMissionRun, TheLua50DiscPlaysTheSameFrames) {
    if (!fs::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    if (!kWhole) GTEST_SKIP() << "played by the release build";
    const std::string traced = "MissionFrame,HUDRadar::SetCoordBlipWithSprite,cShop::BuyItem";
    std::string trace51, trace50;
    ASSERT_TRUE(minigamerun::Run("firstmission/lua51", kRoute, kWholeFrames, trace51, {"--no-draw"}, traced));
    // The later --disc is the one the game reads.
    ASSERT_TRUE(minigamerun::Run("firstmission/lua50", kRoute, kWholeFrames, trace50,
                                 {"--no-draw", "--disc", SAMPLE_DISC50_DIR}, traced));
    ASSERT_GT(FrameOfCall(ReadFrames(trace50), "cShop::BuyItem"), 0) << "the purchase was not made on it";
    EXPECT_TRUE(trace50 == trace51) << "the runs part at line "
                                    << std::distance(trace50.begin(),
                                                     std::mismatch(trace50.begin(), trace50.end(), trace51.begin(),
                                                                   trace51.end())
                                                         .first);
}

}  // namespace first_mission_run
