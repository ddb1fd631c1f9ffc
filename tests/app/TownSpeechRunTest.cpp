// The townsfolk's speech as the built game plays it: a headless run onto
// the town square (data/input/town-speech.txt) with its sound captured and
// the speech calls traced to a file, read frame by frame of the audio
// service. Each line's start is placed in the capture by the audio
// device's count of the frames it has put out, and found there by the
// line's loudness, as its lip-sync entry on the disc gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/ArchiveDirectory.h"
#include "formats/LipSyncBlock.h"
#include "SpeechRun.h"
#include "support/GameProcess.h"
#include "writers/formats/SampleKinds.h"
#include "writers/formats/SampleTownPOIs.h"

namespace town_speech_test {

using gameprocess::kGame;
using gameprocess::Spawn;
using gameprocess::WaitExit;

namespace fs = std::filesystem;
using namespace speech_run;

constexpr int kGreet = 144;
constexpr int kChatter = 61;
constexpr int kBumpFriendly = 18;
// What a ring's answer records when no line could be found for it.
constexpr int kNoLineFound = 78;
// Speech records carry a speaker's model in its low eight bits.
const std::string kTownsperson = std::to_string(formats::kSamplePrefectIndex);
const std::string kTownspersonByte = std::to_string(formats::kSamplePrefectIndex & 0xFF);
// The mix's frames a video frame of the run takes at most (two retraces).
constexpr int64_t kFrameSamples = kOutputRate / 30;

// The events that open a talk in a ring of townsfolk: gossip, a remark
// about the other or the weather, a compliment, a question.
bool IsTalkOpening(int event) {
    return (event >= 80 && event <= 88) || event == 90 || event == 92 || event == 94 || event == 97 || event == 98;
}

// The square in front of the Gullhouse, as the town's plan draws it.
bool OnTheSquare(double x, double y) { return x > -114.5 && x < -66.5 && y > -393.5 && y < -375.5; }

// A headless run of the input file with its sound captured and the speech
// calls traced (and those named in `extra`), read back; the capture's file
// is removed once read.
struct TracedRun {
    SpeechRun run;
    std::unique_ptr<SoundCapture> capture;
};
void RunTraced(const std::string& name, const std::string& input, int frames, const std::string& extra,
               TracedRun& out) {
    const fs::path dir = fs::path(MARROWFEN_BINARY_DIR) / "townspeech";
    fs::create_directories(dir);
    const fs::path traceFile = dir / (name + ".trace");
    const fs::path wav = dir / (name + ".wav");
    gameprocess::SpawnOptions options = gameprocess::WithEnv(
        {"MARROWFEN_TRACE_FILE=" + traceFile.string(),
         "MARROWFEN_TRACE_ONLY=cSfxAudioManager::Service,AudioWii::UpdateAudioDevice,SpeechStreamMgrType::Play,"
         "SpeechLinks::ShowSubtitle,SpeechLib::EnqueueEvent,sndStream::Start" + extra});
    options.errFile = (dir / (name + ".err")).string();
    ASSERT_EQ(WaitExit(Spawn({"--disc", SAMPLE_DISC_DIR, "--headless", "--sound-capture", wav.string(), "--input",
                              MARROWFEN_SOURCE_DIR "/data/input/" + input, "--benchmark-frames",
                              std::to_string(frames)},
                             options)),
              0)
        << FileText(options.errFile);
    out.run.Read(FileText(traceFile));
    out.capture = std::make_unique<SoundCapture>(FileText(wav));
    fs::remove(wav);
}

// A line started as the trace says: asked for (its event and sample chosen
// for a townsperson) at most two seconds before, on its channel's own
// stream slot (2 or 3), its subtitle key handed over as it starts.
void ExpectStartedAsAskedFor(const SpeechRun& run, const SpokenLine& l, const std::string& lines) {
    ASSERT_TRUE(l.channel == 0 || l.channel == 1) << lines;
    EXPECT_EQ(run.Last("sndStream::Start(" + std::to_string(2 + l.channel) + ", ", l.frame, 0), l.frame)
        << "line at frame " << l.frame;
    const std::string request = "SpeechLib::EnqueueEvent(" + std::to_string(l.event) + ", " + kTownspersonByte + ", " +
                                std::to_string(l.sample) + ")";
    EXPECT_GE(run.Last(request, l.frame, 120), 0) << "line at frame " << l.frame << "\n" << lines;
    const std::string subtitle = "SpeechLinks::ShowSubtitle(S" + std::to_string(l.sample) + ", ";
    EXPECT_EQ(run.Last(subtitle, l.frame, 0), l.frame) << "line at frame " << l.frame;
}

// Whether a line at full volume near him, with no other line sounding
// within half a second of its start, can be looked for in the capture; and
// if so, that it starts there where the trace puts it, within a frame or
// two (the frame's output before the start already carries it), and that
// nowhere else within half a second fits it as well. The loudness of two
// lines said at once follows neither.
bool ExpectHeardWhereTraced(const SpeechRun& run, const SoundCapture& capture,
                            const std::map<int, std::vector<int>>& mouths, const SpokenLine& l) {
    constexpr int64_t kMouthWindow = kOutputRate / 20;
    const auto sounding = [&](const SpokenLine& o, int64_t at) {
        const auto start = run.listener.find(o.frame);
        const auto mouth = mouths.find(o.sample);
        if (start == run.listener.end() || mouth == mouths.end()) return false;
        const int64_t from = start->second.mixed, to = from + int64_t(mouth->second.size()) * kMouthWindow;
        return from < at + kOutputRate / 2 && at < to;
    };
    const auto before = run.listener.find(l.frame - 1), after = run.listener.find(l.frame);
    EXPECT_NE(before, run.listener.end());
    EXPECT_NE(after, run.listener.end());
    if (before == run.listener.end() || after == run.listener.end()) return false;
    const double apart = std::hypot(l.x - after->second.x, l.y - after->second.y);
    if (l.offScreen || l.volume < 1.0 || apart > 3.0) return false;
    const auto mouth = mouths.find(l.sample);
    EXPECT_NE(mouth, mouths.end()) << "sample " << l.sample;
    if (mouth == mouths.end()) return false;
    if (std::any_of(run.lines.begin(), run.lines.end(),
                    [&](const SpokenLine& o) { return &o != &l && sounding(o, after->second.mixed); }))
        return false;
    const LineMatch m = FindLine(capture, mouth->second, before->second.mixed - kOutputRate / 2,
                                 after->second.mixed + kOutputRate / 2);
    // A line the town's other sounds (crowd, weather, traffic) cover is not
    // told apart either: its envelope fits nowhere clearly.
    if (m.r < 0.6) return false;
    EXPECT_GE(m.at, before->second.mixed - 2 * kFrameSamples) << "line at frame " << l.frame << ", r " << m.r;
    EXPECT_LE(m.at, after->second.mixed + 2 * kFrameSamples) << "line at frame " << l.frame << ", r " << m.r;
    return true;
}

// He sprints onto the square among the townsfolk, stands there, then turns
// the camera away from them. They greet him and talk among themselves (the
// square's ring answering its openings, each talk after its pause):
// every line was asked for just before it started, hands its subtitle key
// over as it starts, is heard from where its speaker stands (softer off
// screen) and is in the capture where the trace puts its start.
TEST(TownSpeechRun, TownsfolkGreetHimAndTalkEachLineWhereTheTraceSays) {
    if (!fs::exists(kGame)) GTEST_SKIP() << "the game executable is not built";
    TracedRun traced;
    ASSERT_NO_FATAL_FAILURE(RunTraced("square", "town-speech.txt", 2100, ",SocialSpeechEventTrack::Speak,HangOutTrack::", traced));
    const SpeechRun& run = traced.run;
    const SoundCapture& capture = *traced.capture;
    ASSERT_GE(run.frames, 1100) << "the audio service was not traced";
    ASSERT_FALSE(run.lines.empty()) << "no line was spoken";
    const std::string lines = run.Dump();

    // Greeted on the square by a townsperson at his side.
    bool greeted = false, chatted = false;
    for (const SpokenLine& l : run.lines) {
        const auto at = run.listener.find(l.frame);
        ASSERT_NE(at, run.listener.end());
        const double apart = std::hypot(l.x - at->second.x, l.y - at->second.y);
        greeted = greeted || (l.event == kGreet && OnTheSquare(l.x, l.y) && apart < 4.5);
        // Chatter only comes of two townsfolk's exchange, through its
        // social node.
        chatted = chatted || (l.event == kChatter && OnTheSquare(l.x, l.y) &&
                              run.Last("SocialSpeechEventTrack::Speak(" + kTownsperson + ", 61, ", l.frame, 120) >= 0);
    }
    EXPECT_TRUE(greeted) << lines;
    EXPECT_TRUE(chatted) << lines;

    // The ring at the square's hang-out talks while he stands by it: lines
    // that open a talk, said from the ring's places by more than one of
    // those standing in it.
    std::vector<std::pair<double, double>> ringSpeakers;
    for (const SpokenLine& l : run.lines) {
        const auto at = run.listener.find(l.frame);
        ASSERT_NE(at, run.listener.end());
        const auto fromRing = [](double x, double y) {
            return std::hypot(x - formats::kTownHangOutX, y - formats::kTownHangOutY);
        };
        const bool inTheRing = fromRing(l.x, l.y) < 2.0, near = fromRing(at->second.x, at->second.y) < 12.0;
        if (!inTheRing || !near || !IsTalkOpening(l.event)) continue;
        const bool known = std::any_of(ringSpeakers.begin(), ringSpeakers.end(), [&](const auto& p) {
            return std::hypot(p.first - l.x, p.second - l.y) < 0.3;
        });
        if (!known) ringSpeakers.emplace_back(l.x, l.y);
    }
    EXPECT_GE(ringSpeakers.size(), 2u) << "the ring's talk\n" << lines;

    // The ring's own lines, as its track traces them (the ring's point, where
    // the speaker stands, the line, the game's time): a pair that met beside
    // the ring talks in a ring of its own, told apart by its point. An
    // opening is answered by another of the ring before the next one, and
    // the ring opens a talk only after its pause since its last line.
    struct RingLine {
        bool opens;
        double x, y;
        int event, ms;
    };
    std::vector<RingLine> ring;
    std::string ringTrace;
    for (const auto& [frame, call] : run.calls) {
        const bool opens = call.rfind("HangOutTrack::Opens(", 0) == 0;
        if (!opens && call.rfind("HangOutTrack::Answers(", 0) != 0) continue;
        const std::vector<double> n = Numbers(call);
        ASSERT_EQ(n.size(), 6u) << call;
        if (std::hypot(n[0] - formats::kTownHangOutX, n[1] - formats::kTownHangOutY) > 0.1) continue;
        ring.push_back({opens, n[2], n[3], static_cast<int>(n[4]), static_cast<int>(n[5])});
        ringTrace += call + "\n";
    }
    bool answered = false;
    for (size_t i = 0; i < ring.size(); ++i) {
        if (!ring[i].opens) continue;
        if (i > 0) {
            EXPECT_GT(ring[i].ms - ring[i - 1].ms, 3000) << "opened again without a pause\n" << ringTrace;
        }
        for (size_t j = i + 1; j < ring.size() && !ring[j].opens; ++j)
            answered = answered || (ring[j].event != kNoLineFound &&
                                    std::hypot(ring[j].x - ring[i].x, ring[j].y - ring[i].y) > 0.3);
    }
    EXPECT_TRUE(answered) << "nobody in the ring answered\n" << ringTrace;

    // Each line starts as it was asked for; a line off screen is softer than
    // one on screen, and each is at full volume unless an obstacle halves it
    // or more.
    bool offScreen = false, onScreen = false;
    bool channels[2] = {false, false};
    for (const SpokenLine& l : run.lines) {
        ASSERT_NO_FATAL_FAILURE(ExpectStartedAsAskedFor(run, l, lines));
        channels[l.channel] = true;
        const double full = l.offScreen ? 0.9 : 1.0;
        EXPECT_TRUE(std::fabs(l.volume - full) < 1e-4 || l.volume <= full * 0.5 + 1e-4) << lines;
        offScreen = offScreen || (l.offScreen && std::fabs(l.volume - 0.9) < 1e-4);
        onScreen = onScreen || (!l.offScreen && std::fabs(l.volume - 1.0) < 1e-4);
    }
    for (const auto& [frame, call] : run.calls) {
        if (call.rfind("SpeechLinks::ShowSubtitle(", 0) != 0) continue;
        const std::vector<double> n = Numbers(call);
        ASSERT_EQ(n.size(), 3u) << call;
        EXPECT_GT(n[1], 500.0) << "a line's subtitle stays while it is said: " << call;
        EXPECT_EQ(n[2], 1.0) << "the sample text archive holds the key: " << call;
    }
    EXPECT_TRUE(offScreen) << lines;
    EXPECT_TRUE(onScreen) << lines;
    EXPECT_TRUE(channels[0] && channels[1]) << "both channels speak\n" << lines;

    // In the capture: each line that can be told apart there starts where
    // the trace puts it. The townsfolk take turns, so a clean line near him
    // is rare enough that one is the demand.
    const std::map<int, std::vector<int>> mouths = MouthsOnTheDisc();
    ASSERT_FALSE(mouths.empty()) << "no lip-sync entry on the disc";
    int found = 0;
    for (const SpokenLine& l : run.lines) found += ExpectHeardWhereTraced(run, capture, mouths, l) ? 1 : 0;
    EXPECT_GE(found, 1) << lines;
}

// He starts the sample mission on the square, whose townsperson joins him
// as his ally, and sprints into him: too slowly for a stranger's bump, fast
// enough for an ally's. The ally answers through the speech manager with a
// friendly bump line, heard from where he stands and in the capture where
// the trace puts it.
TEST(TownSpeechRun, AnAllyHeSprintsIntoAnswersTheBump) {
    if (!fs::exists(kGame)) GTEST_SKIP() << "the game executable is not built";
    TracedRun traced;
    ASSERT_NO_FATAL_FAILURE(RunTraced("bump", "town-bump.txt", 1400, ",cmdPedRecruitAlly,CPed::TestBump,Speech::Bumped",
                                      traced));
    const SpeechRun& run = traced.run;
    const std::string lines = run.Dump();
    const int recruited = run.Last("cmdPedRecruitAlly(0, " + kTownsperson + ")", run.frames, run.frames);
    ASSERT_GE(recruited, 0) << "the mission's townsperson was not made his ally";

    // The first bump after that: his speed is below a stranger's slight
    // bump (0.2) but at least an ally's shove (0.1), and the ally is asked
    // for the bump's line at once.
    int bumped = -1;
    for (const auto& [frame, call] : run.calls) {
        if (frame < recruited || call.rfind("CPed::TestBump(" + kTownsperson + ", ", 0) != 0) continue;
        const std::vector<double> n = Numbers(call);
        ASSERT_EQ(n.size(), 4u) << call;
        if (n[1] < n[3]) continue;
        EXPECT_LT(n[1], 0.2) << call;
        EXPECT_NEAR(n[2], 0.1, 1e-6) << call;
        EXPECT_NEAR(n[3], 0.1, 1e-6) << call;
        bumped = frame;
        break;
    }
    ASSERT_GE(bumped, 0) << "he never bumped into his ally fast enough";
    EXPECT_EQ(run.Last("Speech::Bumped(" + kTownsperson + ")", bumped, 0), bumped);

    // The ally adores him, so the line is the friendly one, said where the
    // ally stands beside him, on screen and at full volume.
    const SpokenLine* answer = nullptr;
    for (const SpokenLine& l : run.lines)
        if (answer == nullptr && l.frame >= bumped) answer = &l;
    ASSERT_NE(answer, nullptr) << lines;
    EXPECT_EQ(answer->event, kBumpFriendly) << lines;
    EXPECT_LE(answer->frame - bumped, 60) << lines;
    const auto at = run.listener.find(answer->frame);
    ASSERT_NE(at, run.listener.end());
    EXPECT_LT(std::hypot(answer->x - at->second.x, answer->y - at->second.y), 3.0) << lines;
    EXPECT_FALSE(answer->offScreen) << lines;
    EXPECT_NEAR(answer->volume, 1.0, 1e-4) << lines;
    ASSERT_NO_FATAL_FAILURE(ExpectStartedAsAskedFor(run, *answer, lines));
    const std::map<int, std::vector<int>> mouths = MouthsOnTheDisc();
    // Where the capture tells the answer apart, it starts where the trace
    // puts it; under the town's other sounds it may fit nowhere clearly.
    ExpectHeardWhereTraced(run, *traced.capture, mouths, *answer);
}

}  // namespace town_speech_test
