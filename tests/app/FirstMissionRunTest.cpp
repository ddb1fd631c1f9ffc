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
// the bottle, and the objective sends him after the loafer, who makes off
// east along the main street; the player runs back across the park after
// him and catches him as he turns up for the east road's corner, where he
// turns and fights, his health on the foe's bar; the bat the errand hands
// the player beats him, and the errand passes with its reward, the clock
// at its exit time and the script's peds gone. Under the sanitizers the run
// stops once the tonic's spot is marked; the release build plays it whole,
// and once more with its sound captured for the blows and the pass's
// stinger.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "formats/SoundIndexFile.h"
#include "support/CaptureLoudness.h"
#include "support/GameProcess.h"
#include "support/InputScriptEnd.h"
#include "support/MinigameRun.h"
#include "support/MissionFrames.h"
#include "writers/formats/SampleKinds.h"

namespace first_mission_run {

namespace fs = std::filesystem;

const std::string kRoute = MARROWFEN_SOURCE_DIR "/data/input/first-mission.txt";
// The frames of the running game to just past the prank (the short form),
// and to the errand's end.
constexpr int kShortFrames = 11400;
constexpr int kWholeFrames = 18300;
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
// The loafer: a townsman made at the fence's gap, his way's corner at the
// east road and its end, the distance he counts as caught at, and his
// health; the errand's reward, and the clock it moves on to.
constexpr int kTownsman = 361;
constexpr float kLoaferX = 51.0f, kLoaferY = -380.5f;
constexpr float kCornerX = 112.5f, kWayEndY = -358.0f;
constexpr float kCatch = 2.5f;
constexpr float kLoaferHealth = 100.0f;
// The least the foe's bar shows of one still standing.
constexpr float kBarFloor = 0.05f;
constexpr int kReward = 800, kExitClock = 1130;
constexpr int kEndingMain = 8, kWaitingMain = 9, kWaitingCleanup = 10, kFinished = 11;

using Frame = missionframes::Frame;
using Ped = missionframes::Ped;
inline std::vector<Frame> ReadFrames(const std::string& trace) { return missionframes::Read(trace); }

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

// The ped in the pool slot given, or nullptr when the frame has none there.
const Ped* PedIn(const Frame& f, int slot) {
    for (const Ped& p : f.peds)
        if (p.slot == slot) return &p;
    return nullptr;
}

// The player among them (the main script makes him): the one where he
// stands.
const Ped* PlayerIn(const Frame& f) {
    for (const Ped& p : f.peds)
        if (std::hypot(p.x - f.x, p.y - f.y) < 0.01f) return &p;
    return nullptr;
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

TEST(FirstMissionRun, OfferedStartedBoughtPrankedFetchedChasedFoughtAndPassed) {
    if (!fs::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    std::string trace;
    ASSERT_TRUE(minigamerun::Run("firstmission", kRoute, kWhole ? kWholeFrames : kShortFrames, trace, {"--no-draw"},
                                 "MissionFrame,MissionPed,HUDRadar::SetCoordBlipWithSprite,cShop::BuyItem,"
                                 "HUDSocial::Offer,CPedSocial::PlayerSocializing,CPickup::Pickup,"
                                 "HUDSecondaryHealthBar::Fall,Minigame::SetCompletion"));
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

    // The loafer, made at the fence's gap as the chase starts, with the
    // gossip still standing by the stall.
    const Ped* made = nullptr;
    for (const Ped& p : frames[chase].peds)
        if (p.model == kTownsman && PedIn(frames[chase - 1], p.slot) == nullptr) made = &p;
    ASSERT_NE(made, nullptr) << "no loafer made: " << Where(frames, chase);
    const int loafer = made->slot;
    EXPECT_LT(std::hypot(made->x - kLoaferX, made->y - kLoaferY), 1.0f) << Where(frames, chase);
    EXPECT_EQ(frames[chase].made, frames[chase - 1].made + 1);

    // He makes off east along the main street and round the corner up the
    // east road, never back; the player comes up with him before his way
    // ends (caught within reach) or meets him at its end.
    const int fight = FirstFrame(frames, [](const Frame& f) { return f.objective == "TONIC_OBJ_FIGHT"; }, chase);
    ASSERT_GT(fight, chase) << "the chase never ended: " << Where(frames, last);
    for (int i = chase + 1; i < fight; ++i) {
        ASSERT_EQ(frames[i].objective, "TONIC_OBJ_CHASE") << Where(frames, i);
        const Ped* now = PedIn(frames[i], loafer);
        const Ped* before = PedIn(frames[i - 1], loafer);
        ASSERT_TRUE(now != nullptr && before != nullptr) << "the loafer went: " << Where(frames, i);
        ASSERT_GE(now->x, before->x - 0.05f) << "he turned back west: " << Where(frames, i);
        ASSERT_GE(now->y, before->y - 0.1f) << "he turned back south: " << Where(frames, i);
        if (now->x < kCornerX - 14.0f) {
            ASSERT_LT(std::fabs(now->y - -381.0f), 1.5f) << "off the street: " << Where(frames, i);
        }
    }
    const Ped* caught = PedIn(frames[fight], loafer);
    ASSERT_NE(caught, nullptr);
    EXPECT_GT(caught->x, kLoaferX + 40.0f) << "he ran some way first";
    const float apart = std::hypot(caught->x - frames[fight].x, caught->y - frames[fight].y);
    const bool atHisWaysEnd = std::hypot(caught->x - kCornerX, caught->y - kWayEndY) < 1.5f;
    // Within reach as the errand looks, ten times a second: a step more
    // for his stride since.
    EXPECT_TRUE(apart <= kCatch + 0.6f || atHisWaysEnd) << apart << " m apart: " << Where(frames, fight);
    EXPECT_GT(frames[fight].remainingMs, 0);

    // The fight: the player draws the bat he was handed; the loafer's
    // punches land on him, and the bat's blows on the loafer, each of them
    // shown on the foe's bar as his health falls.
    const int armed = FirstFrame(frames, [](const Frame& f) { return f.weapon == formats::kSampleBatIndex; }, fight);
    ASSERT_GT(armed, fight) << "he never drew the bat: " << Where(frames, last);
    const int passed = FrameOfCall(frames, "Minigame::SetCompletion(", fight);
    ASSERT_GT(passed, armed) << "no pass: " << Where(frames, last);
    int blows = 0, standing = 0, punches = 0, shown = 0;
    for (int i = fight + 1; i <= passed; ++i) {
        ASSERT_EQ(frames[i].objective, i < passed ? "TONIC_OBJ_FIGHT" : frames[i].objective) << Where(frames, i);
        const Ped* now = PedIn(frames[i], loafer);
        const Ped* before = PedIn(frames[i - 1], loafer);
        const Ped* player = PlayerIn(frames[i]);
        const Ped* playerBefore = PlayerIn(frames[i - 1]);
        ASSERT_TRUE(now != nullptr && before != nullptr) << Where(frames, i);
        ASSERT_LT(std::hypot(now->x - frames[i].x, now->y - frames[i].y), 4.0f) << "he left the fight: "
                                                                               << Where(frames, i);
        if (player != nullptr && playerBefore != nullptr && player->health < playerBefore->health - 1.0f) ++punches;
        if (now->health < before->health - 1.0f) {
            ++blows;
            // The bar falls to what is left of him, in this frame or the
            // next (the last blow empties it as the fight ends).
            if (now->health <= 0.0f) continue;
            ++standing;
            bool fell = false;
            for (int j = i; j <= std::min(i + 1, last) && !fell; ++j)
                for (const std::string& c : frames[j].calls) {
                    float ratio = 0, trail = 0;
                    if (std::sscanf(c.c_str(), "HUDSecondaryHealthBar::Fall(%f, %f)", &ratio, &trail) == 2 &&
                        std::fabs(ratio - std::max(now->health / kLoaferHealth, kBarFloor)) < 0.02f)
                        fell = true;
                }
            shown += fell ? 1 : 0;
        }
    }
    EXPECT_GE(blows, 9) << "the bat's blows land, a tenth of his health each";
    EXPECT_EQ(shown, standing) << "each blow shown on the foe's bar";
    EXPECT_GT(punches, 0) << "the loafer's punches land too";
    ASSERT_NE(PedIn(frames[passed], loafer), nullptr);
    EXPECT_LE(PedIn(frames[passed], loafer)->health, 0.0f) << "beaten";

    // Beaten, he passes it: the pass screen, the run's states through to
    // the end, the reward, the clock moved on, and the script's peds (he
    // and the gossip) purged. Nothing more is bought or lost from his
    // pockets, and the beaten loafer lands no more punches.
    const std::string pass = "Minigame::SetCompletion(M_PASS, true)";
    bool passScreen = false;
    for (const std::string& c : frames[passed].calls) passScreen = passScreen || c == pass;
    EXPECT_TRUE(passScreen) << "no pass screen: " << Where(frames, passed);
    std::vector<int> ending;
    for (int i = passed; i <= last; ++i)
        if (ending.empty() || ending.back() != frames[i].state) ending.push_back(frames[i].state);
    const std::vector<int> toTheEnd = {kRunning, kEndingMain, kWaitingMain, kWaitingCleanup, kFinished, kIdle};
    EXPECT_EQ(ending, toTheEnd);
    const int over = FirstFrame(frames, [](const Frame& f) { return f.state == kIdle; }, passed);
    ASSERT_GT(over, passed) << Where(frames, last);
    EXPECT_EQ(frames[over].money, frames[fight].money + kReward);
    EXPECT_EQ(frames[over].clock, kExitClock) << Where(frames, over);
    EXPECT_EQ(frames[over].bought, frames[fight].bought);
    EXPECT_EQ(frames[over].objective, "-");
    EXPECT_EQ(frames[over].remainingMs, -1) << "the countdown went with it";
    EXPECT_EQ(frames[over].made, 1) << "only the player is left of the scripts' peds: " << Where(frames, over);
    for (int i = passed + 1; i <= last; ++i) {
        const Ped* player = PlayerIn(frames[i]);
        const Ped* before = PlayerIn(frames[i - 1]);
        if (player != nullptr && before != nullptr) {
            ASSERT_GE(player->health, before->health) << "hit after he was beaten: " << Where(frames, i);
        }
    }
}

// The route's sound, captured and traced frame by frame of the audio
// service: in the fight the loafer's fists land with their thud and the
// bat with its crack, each started in the sound queue; with the pass the
// errand's stinger comes in on the music's slot and is heard in the
// capture. The release build plays it (the whole route).
TEST(FirstMissionRun, TheFightsBlowsAndThePassStingerAreHeard) {
    if (!fs::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    if (!kWhole) GTEST_SKIP() << "played by the release build";
    const std::string folder = "firstmission/sound";
    const fs::path wav = fs::path(MARROWFEN_BINARY_DIR) / folder / "sound.wav";
    fs::create_directories(wav.parent_path());
    std::string trace;
    ASSERT_TRUE(minigamerun::Run(folder, kRoute, kWholeFrames, trace, {"--no-draw", "--sound-capture", wav.string()},
                                 "cSfxAudioManager::Service,cSfxAudioManager::PlaySound,SFXQueue::StartSFX,"
                                 "MusicPlayer::Pending,sndStream::Start,AudioWii::UpdateAudioDevice,"
                                 "Minigame::SetCompletion"));
    const std::string capture = minigamerun::ReadText(wav);
    fs::remove(wav);
    // The calls, each with the audio service's frame it came in.
    std::vector<std::pair<int, std::string>> calls;
    {
        std::istringstream lines(trace);
        int frame = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line == "cSfxAudioManager::Service") {
                ++frame;
                continue;
            }
            calls.emplace_back(frame, line);
        }
    }
    auto first = [&](const std::string& start, int from) {
        for (const auto& [frame, text] : calls)
            if (frame >= from && text.rfind(start, 0) == 0) return frame;
        return -1;
    };
    auto id = [](const char* name) {
        return std::to_string(formats::SoundIdHash(name, std::char_traits<char>::length(name)));
    };
    const int pass = first("Minigame::SetCompletion(M_PASS, true)", 0);
    ASSERT_GT(pass, 0) << "the errand never passed";

    // The blows, played where they land and started, before the pass.
    for (const char* blow : {"PunchHit", "BatHit"}) {
        SCOPED_TRACE(blow);
        const int played = first("cSfxAudioManager::PlaySound(" + id(blow) + ", ", 0);
        ASSERT_GT(played, 0) << "never played";
        EXPECT_LT(played, pass);
        const int started = first("SFXQueue::StartSFX(" + id(blow) + ", ", played);
        EXPECT_GE(started, played) << "played but never started";
        EXPECT_LE(started, played + 1);
    }
    int bats = 0;
    for (const auto& [frame, text] : calls)
        bats += frame < pass && text.rfind("cSfxAudioManager::PlaySound(" + id("BatHit") + ", ", 0) == 0 ? 1 : 0;
    EXPECT_GE(bats, 9) << "each blow of the bat that lands cracks";

    // The pass's stinger: asked for on the music's slot at the
    // mission-end priority, and started there.
    const std::string stinger = id("MS_OnFootVictory.vkx");
    const int asked = first("MusicPlayer::Pending(0, " + stinger + ", 7, ", pass);
    ASSERT_GE(asked, pass) << "no stinger asked for";
    EXPECT_LE(asked, pass + 2);
    const int started = first("sndStream::Start(0, " + stinger + ")", asked);
    ASSERT_GE(started, asked) << "the stinger never started";
    EXPECT_LT(started, asked + 120);
    // And heard: the capture is loud over its first second.
    long long mixed = -1;
    for (const auto& [frame, text] : calls)
        if (frame >= started && std::sscanf(text.c_str(), "AudioWii::UpdateAudioDevice(%lld", &mixed) == 1) break;
    ASSERT_GE(mixed, 0) << "no audio device frame after the stinger's start";
    EXPECT_GT(capture::Loudness(capture, double(mixed) / 32000.0, 1.0), 200.0);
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
