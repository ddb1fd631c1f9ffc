// The town on wheels (data/input/town-ride.txt): a file the game takes,
// every change within the run and nothing left held; a fresh start with
// the town's trigger props standing from the first frame; and the ride
// played by the built game with the garages' view of the player, the
// skid marks and his bicycle's sounds traced to a file
// (MARROWFEN_TRACE_FILE) and its sound captured: the garage's door
// goes up as he walks up to it, he gets on his bicycle inside, rides out
// (the door going down behind him) and brakes hard in the stop zone,
// leaving a skid mark there (his bicycle pedalling, rolling and skidding
// as it goes), while the town's bikes come out on its roads;
// then he rides into the main street and back in at the garage's door,
// gets off inside and walks out, the door coming down behind him, and
// runs to the square, through the Gullhouse's door into its hall, where he
// walks up to the north locker and opens it. Under
// the sanitizers the run stops after the skid; the release build plays it
// whole (WorldPictureTest.cpp compares its stills).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "host/remote/InputScript.h"
#include "support/CaptureLoudness.h"
#include "support/GameProcess.h"
#include "support/InputScriptEnd.h"
#include "support/MinigameRun.h"

namespace town_ride {

namespace fs = std::filesystem;

const std::string kRide = MARROWFEN_SOURCE_DIR "/data/input/town-ride.txt";

// The frames of the ride to a moment after he has stopped in the stop
// zone (the short form), and of the whole ride.
constexpr int kShortRideFrames = 1860;
constexpr int kWholeRideFrames = 6200;
#if defined(MARROWFEN_SANITIZE)
constexpr bool kWholeRide = false;
#else
constexpr bool kWholeRide = true;
#endif

// The garage's box (x, y), its open side facing the middle road at +x.
constexpr float kGarageMinX = -33.0f, kGarageMaxX = -26.5f;
constexpr float kGarageMinY = -371.0f, kGarageMaxY = -367.0f;
// The hall's north locker (the south one holds the padlock).
constexpr float kNorthLockerX = 409.4f, kNorthLockerY = -397.5f;
// The stop zone on the middle road north of the middle crossing.
constexpr float kStopMinX = -22.5f, kStopMaxX = -12.5f, kStopMinY = -375.0f, kStopMaxY = -367.0f;

TEST(TownRide, TheFileReadsStartsTheStoryAndLetsEverythingGo) {
    bool titlePressed = false;
    for (const remote::InputEvent& e : ExpectInputLetsGoAtItsEnd(kRide))
        if (e.time == 3800 && e.command == "press" && e.args == std::vector<std::string>{"A"}) titlePressed = true;
    EXPECT_TRUE(titlePressed) << "A takes the story at 3.8 s";
}

// A fresh start: the props the town's triggers place (the Gullhouse's
// front door, the park's gate, the square's crate) stand from the first
// frame of the running game, with no area change before it.
TEST(TownStart, TheTriggersPropsStandFromTheFirstFrame) {
    if (!fs::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    std::string trace;
    ASSERT_TRUE(minigamerun::Run("townride/start", kRide, 1, trace, {},
                                 "AreaTransitionManager::PlaceProp,CStreaming::LoadScene"));
    EXPECT_EQ(trace.find("CStreaming::LoadScene"), std::string::npos) << trace;
    struct Placed {
        const char* what;
        float x, y;
    };
    for (const Placed& p : {Placed{"the Gullhouse's front door", -91.15f, -396.6f},
                            Placed{"the park's gate", 87.5f, -374.0f}, Placed{"the square's crate", -104.5f, -392.0f}}) {
        bool found = false;
        std::istringstream lines(trace);
        for (std::string line; std::getline(lines, line);) {
            int model = 0;
            float x = 0, y = 0;
            if (std::sscanf(line.c_str(), "AreaTransitionManager::PlaceProp(%d, %f, %f)", &model, &x, &y) == 3)
                found = found || (std::fabs(x - p.x) < 0.01f && std::fabs(y - p.y) < 0.01f);
        }
        EXPECT_TRUE(found) << p.what << " is missing at the start\n" << trace;
    }
}

// The traced run: the player as the garages see him each frame, and the
// other calls between, numbered by those frames.
struct RideRun {
    struct Seen {
        float x = 0, y = 0;
        bool riding = false;
    };
    struct Call {
        int frame;
        std::string text;
    };
    std::vector<Seen> frames;
    std::vector<Call> calls;

    void Read(const std::string& text) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            Seen s;
            int riding = 0;
            if (std::sscanf(line.c_str(), "CGarages::Player(%f, %f, %d)", &s.x, &s.y, &riding) == 3) {
                s.riding = riding != 0;
                frames.push_back(s);
            } else {
                calls.push_back({static_cast<int>(frames.size()) - 1, line});
            }
        }
    }
    int FrameOf(const std::string& text, int from = 0) const {
        for (const Call& c : calls)
            if (c.frame >= from && c.text.compare(0, text.size(), text) == 0) return c.frame;
        return -1;
    }
    std::string Where(int frame) const {
        if (frame < 0 || frame >= static_cast<int>(frames.size())) return "(no frame)";
        const Seen& s = frames[frame];
        return "frame " + std::to_string(frame) + " at " + std::to_string(s.x) + ", " + std::to_string(s.y) +
               (s.riding ? " riding" : " on foot");
    }
    std::string Track() const {
        std::string out;
        for (int i = 0; i < static_cast<int>(frames.size()); i += 50) out += Where(i) + "\n";
        return out;
    }
};

float DistanceToGarage(const RideRun::Seen& s) {
    const float dx = std::max({kGarageMinX - s.x, 0.0f, s.x - kGarageMaxX});
    const float dy = std::max({kGarageMinY - s.y, 0.0f, s.y - kGarageMaxY});
    return std::sqrt(dx * dx + dy * dy);
}

// His bicycle's sounds in the traced ride: the bike item it takes as he
// gets on (the first one queued from then on: the traffic's bikes come out
// only once he rides), its pedals cranking (states 3 and 4) and its wheels
// rolling between getting on and the door's closing behind him, and a skid
// and the brake's squeal as he leaves the skid mark braking.
void ExpectHisBicycleHeard(const RideRun& run, int riding, int close, int skid) {
    int slot = -1, added = -1;
    for (const RideRun::Call& c : run.calls)
        if (added < 0 && c.frame >= riding - 1 && std::sscanf(c.text.c_str(), "CBikeQueue::AddBikeItem(%d)", &slot) == 1)
            added = c.frame;
    ASSERT_GE(slot, 0) << "his bicycle took no bike item";
    EXPECT_LE(added, riding + 5) << "queued as he got on";
    bool cranked = false;
    int loudest = 0;
    for (const RideRun::Call& c : run.calls) {
        if (c.frame < riding || c.frame > close) continue;
        int s = -1, value = 0;
        if (std::sscanf(c.text.c_str(), "CBikeAudioItem::StateSound(%d, %d)", &s, &value) == 2 && s == slot)
            cranked = cranked || value == 3 || value == 4;
        if (std::sscanf(c.text.c_str(), "CBikeAudioItem::RollingLoop(%d, %d)", &s, &value) == 2 && s == slot)
            loudest = std::max(loudest, value);
    }
    EXPECT_TRUE(cranked) << "his pedals never cranked";
    EXPECT_GT(loudest, 200) << "his wheels' rolling was not heard at speed";
    bool skidded = false, braked = false;
    for (const RideRun::Call& c : run.calls) {
        if (c.frame < skid - 30 || c.frame > skid + 60) continue;
        skidded = skidded || c.text.compare(0, 28, "CBikeAudioItem::HandleSkids(") == 0;
        braked = braked || c.text == "CBikeAudioItem::StateSound(" + std::to_string(slot) + ", 1)";
    }
    EXPECT_TRUE(skidded) << "no skid sound as he braked";
    EXPECT_TRUE(braked) << "no brake sound as he braked";
}

TEST(TownRide, TheGarageOpensHeRidesOutBrakesInTheStopZoneAndRidesOn) {
    if (!fs::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    const fs::path wav = fs::path(MARROWFEN_BINARY_DIR) / "townride/ride/ride.wav";
    std::string trace;
    ASSERT_TRUE(minigamerun::Run("townride/ride", kRide, kWholeRide ? kWholeRideFrames : kShortRideFrames, trace,
                                 {"--sound-capture", wav.string()},
                                 "CGarages::Player,CGarage::,Skidmarks::RegisterOne,CAmbientVehicles::Created,"
                                 "CPropAnim::SaveLockerState,CBikeQueue::AddBikeItem,CBikeAudioItem::"));
    const std::string sound = minigamerun::ReadText(wav);
    fs::remove(wav);
    RideRun run;
    run.Read(trace);
    ASSERT_FALSE(run.frames.empty()) << "the garages never saw the player";
    const int last = static_cast<int>(run.frames.size()) - 1;

    // Up once he comes within three metres on foot.
    const int open = run.FrameOf("CGarage::Open");
    ASSERT_GT(open, 0) << run.Track();
    EXPECT_FALSE(run.frames[open].riding) << run.Where(open);
    EXPECT_LT(DistanceToGarage(run.frames[open]), 3.05f) << run.Where(open);
    EXPECT_GT(DistanceToGarage(run.frames[open - 1]), 2.5f) << "it opened only as he came up: " << run.Where(open - 1);

    // On the bicycle inside; the door stays up until he has ridden off
    // beyond eight metres.
    int riding = open;
    while (riding < last && !run.frames[riding].riding) ++riding;
    ASSERT_LT(riding, last) << run.Track();
    EXPECT_EQ(DistanceToGarage(run.frames[riding]), 0.0f) << "he got on inside: " << run.Where(riding);
    const int close = run.FrameOf("CGarage::Close", open);
    ASSERT_GT(close, riding) << run.Track();
    EXPECT_TRUE(run.frames[close].riding) << run.Where(close);
    EXPECT_GT(DistanceToGarage(run.frames[close]), 8.0f) << run.Where(close);

    // Braking hard he leaves a skid mark in the stop zone.
    int skid = -1;
    for (const RideRun::Call& c : run.calls) {
        float x = 0, y = 0, z = 0;
        if (skid < 0 && c.frame > close &&
            std::sscanf(c.text.c_str(), "Skidmarks::RegisterOne(%f, %f, %f)", &x, &y, &z) == 3 && x > kStopMinX &&
            x < kStopMaxX && y > kStopMinY && y < kStopMaxY)
            skid = c.frame;
    }
    EXPECT_GT(skid, 0) << run.Track();

    // While he rides the traffic makes its bikes, each with its rider.
    int bike = -1;
    for (const RideRun::Call& c : run.calls) {
        int model = 0;
        float x = 0, y = 0;
        if (bike < 0 && c.frame >= riding &&
            std::sscanf(c.text.c_str(), "CAmbientVehicles::Created(%d, %f, %f)", &model, &x, &y) == 3)
            bike = c.frame;
    }
    EXPECT_GE(bike, riding) << "no traffic came out while he rode";

    // Heard: his bicycle takes a bike item as he gets on; riding out its
    // pedals crank and its wheels roll, loud enough to hear at speed; braking
    // in the stop zone it skids; and the capture holds the ride's sound.
    ExpectHisBicycleHeard(run, riding, close, skid);
    EXPECT_GT(capture::Loudness(sound), 50.0) << "the ride's capture is silent";
    if (!kWholeRide) return;

    // Back in at the door on the bicycle: it goes up for him again; he
    // gets off inside, walks out and it comes down behind him.
    const int back = run.FrameOf("CGarage::Open", close);
    ASSERT_GT(back, close) << run.Track();
    EXPECT_TRUE(run.frames[back].riding) << run.Where(back);
    int off = back;
    while (off < last && run.frames[off].riding) ++off;
    ASSERT_LT(off, last) << run.Track();
    EXPECT_EQ(DistanceToGarage(run.frames[off]), 0.0f) << "he got off inside: " << run.Where(off);
    const int shut = run.FrameOf("CGarage::Close", back);
    ASSERT_GT(shut, off) << run.Track();
    EXPECT_FALSE(run.frames[shut].riding) << run.Where(shut);
    EXPECT_GT(DistanceToGarage(run.frames[shut]), 2.0f) << "he had walked out: " << run.Where(shut);

    // On to the square and in at the Gullhouse's door: the hall stands
    // away from the streets, round (399, -403.5).
    int hall = shut;
    while (hall < last && run.frames[hall].x < 390.0f) ++hall;
    EXPECT_GT(run.frames[hall].x, 390.0f) << "he never came into the hall\n" << run.Track();
    EXPECT_GT(run.frames[hall - 1].x, -95.0f) << "in at the door: " << run.Where(hall - 1);
    EXPECT_LT(run.frames[hall - 1].x, -86.0f) << "in at the door: " << run.Where(hall - 1);

    // There, at the north locker's front, the action button opens it: his
    // tree's track keeps that locker opened, and no other.
    int locker = -1;
    for (const RideRun::Call& c : run.calls) {
        float x = 0, y = 0;
        if (c.frame > hall && std::sscanf(c.text.c_str(), "CPropAnim::SaveLockerState(%f, %f)", &x, &y) == 2) {
            EXPECT_NEAR(x, kNorthLockerX, 0.05f) << c.text;
            EXPECT_NEAR(y, kNorthLockerY, 0.05f) << c.text;
            if (locker < 0) locker = c.frame;
        }
    }
    ASSERT_GT(locker, hall) << "he never opened a locker\n" << run.Track();
    EXPECT_LT(std::fabs(run.frames[locker].y - kNorthLockerY), 0.4f) << "before its front: " << run.Where(locker);
    EXPECT_GT(run.frames[locker].x, kNorthLockerX - 1.2f) << "before its front: " << run.Where(locker);
}

}  // namespace town_ride
