// The dodgeball match on the park's court, as the built game plays it: a
// headless run (data/input/town-dodgeball.txt) from the player's start along
// the main street and in at the park's middle gap onto the court, where the
// court's script starts a match, with the match's front door, its outs and
// winner and the ball's bounces traced to a file (MARROWFEN_TRACE_FILE),
// read frame by frame of the minigame system, and stills of the match
// compared with the stored pictures (MARROWFEN_UPDATE_PICTURES=1 stores
// them instead).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "host/remote/InputScript.h"
#include "support/GameProcess.h"
#include "support/InputScriptEnd.h"
#include "support/StoredRunStill.h"

namespace town_dodgeball_run {

namespace fs = std::filesystem;

const std::string kMatchInput = MARROWFEN_SOURCE_DIR "/data/input/town-dodgeball.txt";

// Frames of the running game (counted by the minigame system's update):
// the run past the help screen to the computer's throws (it ends before
// their throws begin to hit and put players out, at about frame 3,510),
// and the whole file's (the whole match, to its end a few seconds after
// the winner is declared).
constexpr int kShortRun = 3500;
constexpr int kWholeRun = 4900;
// He steps onto the court at about frame 2,920; the match starts by then.
constexpr int kOnCourtBy = 3000;

struct Still {
    const char* name;
    int frame;
};
// The match's start (the players at their places, the count-down on the
// HUD), the help screen over the held match and a throw of the computer's
// players, the ball passed on from one side to the other.
const std::vector<Still> kStills = {
    {"town-dodgeball-start", 2960}, {"town-dodgeball-help", 3300}, {"town-dodgeball-throw", 3490}};
// The winner shown on the HUD over the decided match.
const std::vector<Still> kWinnerStills = {{"town-dodgeball-winner", 4700}};

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The traced calls, each with the frame it came in.
struct MatchCall {
    int frame;
    std::string text;
};

std::vector<MatchCall> ReadCalls(const std::string& text, int* frames) {
    std::vector<MatchCall> calls;
    std::istringstream lines(text);
    int frame = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line == "CMiniGameSystem::Update") ++frame;
        else calls.push_back({frame, line});
    }
    *frames = frame;
    return calls;
}

std::vector<MatchCall> Only(const std::vector<MatchCall>& calls, const std::string& prefix) {
    std::vector<MatchCall> out;
    for (const MatchCall& c : calls)
        if (c.text.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    return out;
}

std::string Dump(const std::vector<MatchCall>& calls) {
    std::string out;
    for (const MatchCall& c : calls)
        if (c.text.rfind("CDodgeballPhysics::PlayBounceSound", 0) != 0) out += std::to_string(c.frame) + " " + c.text + "\n";
    return out.size() > 4000 ? out.substr(0, 4000) + "...\n" : out;
}

// The file is the game's to take: channel 0, connected first, and nothing
// left held at its end.
TEST(TownDodgeballRun, TheFileReadsAndLetsGoAtItsEnd) {
    EXPECT_FALSE(ExpectInputLetsGoAtItsEnd(kMatchInput).empty());
}

// A run's own folder (the short run and the whole match run side by side).
fs::path RunDir(int frames) { return fs::path(MARROWFEN_BINARY_DIR) / ("towndodgeball-" + std::to_string(frames)); }

// Runs the file for `frames` frames with the match traced and the stills
// drawn; the calls come back, the frames counted.
std::vector<MatchCall> RunMatch(int frames, const std::vector<Still>& stills, int* counted) {
    const fs::path dir = RunDir(frames);
    fs::create_directories(dir);
    const fs::path traceFile = dir / "match.trace";
    gameprocess::SpawnOptions options = gameprocess::WithEnv(
        {"MARROWFEN_TRACE_FILE=" + traceFile.string(),
         "MARROWFEN_TRACE_ONLY=CMiniGameSystem::,CDodgeballGame::,CDodgeballPhysics::,CDodgeballPickupBallTrack::"});
    options.errFile = (dir / "match.err").string();
    std::vector<std::string> args = {"--disc", SAMPLE_DISC_DIR, "--headless", "--input", kMatchInput,
                                     "--benchmark-frames", std::to_string(frames)};
    for (const Still& s : stills) {
        const fs::path shot = dir / (std::string(s.name) + ".png");
        fs::remove(shot);
        args.insert(args.end(), {"--screenshot-at", std::to_string(s.frame) + ":" + shot.string()});
    }
    const int exit = gameprocess::WaitExit(gameprocess::Spawn(args, options));
    EXPECT_EQ(exit, 0) << ReadText(options.errFile);
    return ReadCalls(ReadText(traceFile), counted);
}

// Walking onto the court starts one match, the player's side against the
// computer's: the arena camera frames it, the HUD counts down, only the two
// sideline players start out, the ball (set down once, inside his half) is
// taken up by the player (his catch button) once the count-down is over and
// thrown by him (his throw button) to bounce on the court, the help screen
// opens over it on the help button, and the computer's players take the
// ball up in turn and throw it back.
TEST(TownDodgeballRun, WalkingOntoTheCourtStartsAMatch) {
    if (!fs::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    int frames = 0;
    const std::vector<MatchCall> calls = RunMatch(kShortRun, kStills, &frames);
    ASSERT_GE(frames, kShortRun - 10) << "the minigame system was not traced";

    const std::vector<MatchCall> inits = Only(calls, "CMiniGameSystem::InitDodgeball");
    ASSERT_EQ(inits.size(), 1u) << Dump(calls);
    EXPECT_LT(inits[0].frame, kOnCourtBy) << "the match started late";
    EXPECT_GT(inits[0].frame, 2500) << "the match started before he reached the court";
    const std::vector<MatchCall> starts = Only(calls, "CMiniGameSystem::Start(Park, true)");
    ASSERT_EQ(starts.size(), 1u) << Dump(calls);
    EXPECT_EQ(starts[0].frame, inits[0].frame) << "the court's script makes its players in one go";
    EXPECT_TRUE(Only(calls, "CMiniGameSystem::End(").empty()) << "the match ended early\n" << Dump(calls);
    // Member 3 of each side starts on the sideline, out from the first frame.
    const std::vector<MatchCall> outs = Only(calls, "CDodgeballGame::Out(");
    ASSERT_EQ(outs.size(), 2u) << Dump(calls);
    EXPECT_EQ(outs[0].text, "CDodgeballGame::Out(3)");
    EXPECT_EQ(outs[1].text, "CDodgeballGame::Out(7)");
    // The ball is set down once and stays in play through the count-down
    // (three seconds), which passes before anybody takes it.
    EXPECT_EQ(Only(calls, "CDodgeballGame::ResetBall").size(), 1u) << Dump(calls);
    const std::vector<MatchCall> taken = Only(calls, "CDodgeballPickupBallTrack::PickupBall(");
    ASSERT_FALSE(taken.empty()) << "nobody took the ball up\n" << Dump(calls);
    EXPECT_GT(taken[0].frame, starts[0].frame + 140);
    EXPECT_EQ(taken[0].text, "CDodgeballPickupBallTrack::PickupBall(0)") << "the player did not take it up";
    const std::vector<MatchCall> throws = Only(calls, "CDodgeballGame::Throw(");
    ASSERT_GE(throws.size(), 2u) << "the ball was not thrown back\n" << Dump(calls);
    EXPECT_GT(throws[0].frame, taken[0].frame);
    int bounces = 0;
    for (const MatchCall& c : Only(calls, "CDodgeballPhysics::PlayBounceSound"))
        bounces += c.frame > throws[0].frame ? 1 : 0;
    EXPECT_GT(bounces, 0) << "his throw never came down\n" << Dump(calls);
    // After his throw the computer's players take the ball up, each on his
    // own half, and throw it on.
    ASSERT_GE(taken.size(), 2u) << Dump(calls);
    EXPECT_NE(taken[1].text, "CDodgeballPickupBallTrack::PickupBall(0)") << Dump(calls);
    EXPECT_GT(throws[1].frame, taken[1].frame);

    const fs::path dir = RunDir(kShortRun);
    for (const Still& s : kStills) runstill::CompareStill(dir / (std::string(s.name) + ".png"), s.name);
}

// The whole match, in a suite of its own so that it runs beside the short
// one: the computer's players of both sides fetch the ball and throw it, it
// bounces, is caught or hits, hits put players out, the players out stand
// on their sidelines, the time runs out with more players in on the other
// side, which wins, the winner shows and the match ends with it.
TEST(TownDodgeballWholeMatch, AWholeMatchIsPlayedToItsWinner) {
    if (!fs::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    int frames = 0;
    const std::vector<MatchCall> calls = RunMatch(kWholeRun, kWinnerStills, &frames);
    ASSERT_GE(frames, kWholeRun - 10) << "the minigame system was not traced";
    const std::vector<MatchCall> starts = Only(calls, "CMiniGameSystem::Start(Park, true)");
    ASSERT_EQ(starts.size(), 1u) << Dump(calls);
    EXPECT_FALSE(Only(calls, "CDodgeballGame::Throw(").empty()) << "nobody threw\n" << Dump(calls);
    int bounces = 0;
    for (const MatchCall& c : Only(calls, "CDodgeballPhysics::PlayBounceSound"))
        bounces += c.frame > starts[0].frame ? 1 : 0;
    EXPECT_GT(bounces, 0) << "no thrown ball bounced\n" << Dump(calls);
    // Both sides' computer players walk to the ball and take it up.
    bool fetched[2] = {false, false};
    for (const MatchCall& c : Only(calls, "CDodgeballPickupBallTrack::PickupBall(")) {
        int who = -1;
        if (std::sscanf(c.text.c_str(), "CDodgeballPickupBallTrack::PickupBall(%d)", &who) == 1 && who > 0 && who < 8)
            fetched[who / 4] = true;
    }
    EXPECT_TRUE(fetched[0] && fetched[1]) << Dump(calls);
    EXPECT_FALSE(Only(calls, "CDodgeballPhysics::HitVoice(").empty()) << "no throw hit anybody\n" << Dump(calls);
    const std::vector<MatchCall> winners = Only(calls, "CDodgeballGame::Winner(");
    ASSERT_EQ(winners.size(), 1u) << Dump(calls);
    const std::vector<MatchCall> ends = Only(calls, "CMiniGameSystem::End(");
    ASSERT_FALSE(ends.empty()) << Dump(calls);
    // The winner shows for three seconds before the script ends the match.
    EXPECT_GT(ends[0].frame - winners[0].frame, 60);
    EXPECT_EQ(ends[0].text.substr(std::string("CMiniGameSystem::End").size()),
              winners[0].text.substr(std::string("CDodgeballGame::Winner").size()));
    // Twenty seconds on the match's clock from the help screen's closing
    // (about frame 3,420): decided by the time, the player's side, hit
    // more often, with fewer players in.
    EXPECT_GT(winners[0].frame, 4500) << Dump(calls);
    EXPECT_EQ(winners[0].text, "CDodgeballGame::Winner(1)") << "the side with more players in lost";
    // Hits put players out beside the two who start on the sidelines.
    const std::vector<MatchCall> outs = Only(calls, "CDodgeballGame::Out(");
    EXPECT_GT(outs.size(), 2u) << "no hit put anybody out\n" << Dump(calls);
    // When the player goes out his pad drives his side's new lead, a team
    // mate still in.
    int outFrame[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    for (const MatchCall& c : outs) {
        int who = -1;
        if (std::sscanf(c.text.c_str(), "CDodgeballGame::Out(%d)", &who) == 1 && who >= 0 && who < 8)
            outFrame[who] = c.frame;
    }
    if (outFrame[0] >= 0) {
        bool handed = false;
        for (const MatchCall& c : Only(calls, "CDodgeballGame::PadTo(")) {
            int to = -1;
            if (c.frame == outFrame[0] && std::sscanf(c.text.c_str(), "CDodgeballGame::PadTo(%d)", &to) == 1)
                handed = to > 0 && to < 4;
        }
        EXPECT_TRUE(handed) << "his pad stayed with him\n" << Dump(calls);
    }
    // Every player out, the player himself too, stays near the court, and
    // one out for four seconds or more has walked off it to his sideline,
    // on the far side of the centre line from his own half: the player's
    // side (0-3) past the other side's half, the other side past his.
    constexpr int kWalkOffFrames = 240;
    const std::vector<MatchCall> outAt = Only(calls, "CDodgeballGame::OutAt(");
    ASSERT_EQ(outAt.size(), outs.size()) << Dump(calls);
    for (const MatchCall& c : outAt) {
        int who = -1;
        float u = 0.0f, v = 0.0f;
        ASSERT_EQ(std::sscanf(c.text.c_str(), "CDodgeballGame::OutAt(%d, %f, %f)", &who, &u, &v), 3) << c.text;
        ASSERT_TRUE(who >= 0 && who < 8) << c.text;
        EXPECT_LT(std::fabs(u), 0.8f) << c.text << ": wandered off";
        EXPECT_LT(std::fabs(v), 0.7f) << c.text << ": wandered off";
        if (c.frame - outFrame[who] < kWalkOffFrames) continue;
        EXPECT_TRUE(std::fabs(u) > 0.5f || std::fabs(v) > 0.5f) << c.text << ": still on the court";
        if (who < 4) EXPECT_GT(u, 0.0f) << c.text << ": on his own side";
        else EXPECT_LT(u, 0.0f) << c.text << ": on its own side";
    }
    ASSERT_LT(winners[0].frame, kWinnerStills[0].frame);
    ASSERT_GT(ends[0].frame, kWinnerStills[0].frame);

    const fs::path dir = RunDir(kWholeRun);
    for (const Still& s : kWinnerStills) runstill::CompareStill(dir / (std::string(s.name) + ".png"), s.name);
}

}  // namespace town_dodgeball_run
