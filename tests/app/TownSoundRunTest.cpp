// The town's music, ambience and reverb as the built game plays them: whole
// headless runs (the town route, a run into the park, the fly-through) with
// their sound captured and the stream slots' calls traced to a file
// (MARROWFEN_TRACE_FILE), read frame by frame of the audio service.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "formats/SoundIndexFile.h"
#include "support/CaptureLoudness.h"
#include "support/EngineHeard.h"
#include "support/GameProcess.h"
#include "support/MinigameRun.h"
#include "writers/formats/SampleBikes.h"

namespace {

using gameprocess::kGame;

namespace fs = std::filesystem;

std::string Id(const char* name) {
    return std::to_string(formats::SoundIdHash(name, std::char_traits<char>::length(name)));
}

// The calls of a run, each with the audio service's frame it came in.
class SoundTrace {
public:
    void Read(const std::string& text) {
        std::istringstream lines(text);
        int frame = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line == "cSfxAudioManager::Service") {
                ++frame;
                continue;
            }
            m_calls.push_back({frame, line});
        }
        m_frames = frame;
    }
    // The frame of the first call that begins with text, from frame on; -1
    // when none comes.
    int First(const std::string& text, int from = 0) const {
        const Call* c = Find(text, from);
        return c != nullptr ? c->frame : -1;
    }
    int Frames() const { return m_frames; }
    // The first call that begins with text, whole; empty when none comes.
    std::string FirstCall(const std::string& text) const {
        const Call* c = Find(text, 0);
        return c != nullptr ? c->text : std::string();
    }
    // The calls that begin with text, in order.
    std::vector<std::string> All(const std::string& text) const {
        std::vector<std::string> out;
        for (const Call& c : m_calls)
            if (c.text.compare(0, text.size(), text) == 0) out.push_back(c.text);
        return out;
    }
    // The first call from frame on that begins with text, whole; empty
    // when none comes.
    std::string FirstCallFrom(const std::string& text, int from) const {
        const Call* c = Find(text, from);
        return c != nullptr ? c->text : std::string();
    }
    // The frames of the calls that begin with text, in order.
    std::vector<int> FramesOf(const std::string& text) const {
        std::vector<int> out;
        for (const Call& c : m_calls)
            if (c.text.compare(0, text.size(), text) == 0) out.push_back(c.frame);
        return out;
    }
    // The calls, for a failure's message.
    std::string Dump(const std::string& only) const {
        std::string out;
        for (const Call& c : m_calls)
            if (c.text.compare(0, only.size(), only) == 0) out += std::to_string(c.frame) + " " + c.text + "\n";
        return out.size() > 6000 ? out.substr(0, 6000) + "...\n" : out;
    }

private:
    struct Call {
        int frame;
        std::string text;
    };
    // The first call from frame on that begins with text.
    const Call* Find(const std::string& text, int from) const {
        for (const Call& c : m_calls)
            if (c.frame >= from && c.text.compare(0, text.size(), text) == 0) return &c;
        return nullptr;
    }

    std::vector<Call> m_calls;
    int m_frames = 0;
};

// The calls that show what the slots play: each start of a slot's piece,
// the interactive music's switches and bridges, the ambience's beds, the
// reverb's regions, the areas entered and the cutscene's sound; and the
// scripted car's hand-over to the traffic.
const char* const kTraced =
    "cSfxAudioManager::Service,sndStream::Start,sndStream::Append,InteractiveMusic::,cSfxAmbienceManager::Play,"
    "ReverbManager::SetReverb,cSfxBankManager::AreaTransition,cSfxAudioManager::PrepareForCutScene,"
    "cSfxAudioManager::PlayCutSceneAudio,StreamManager::PreloadStream,cmdVehicleMakeAmbient"
    ",CarQueue::,CarAudioItem::EngineHeard,cSfxBankManager::BankLoadCallBack,PlaySoundPrimitive::Loop"
    ",EmitterQueue::StartEmitter,AudioWii::UpdateAudioDevice,CMiniGameSystem::InitDodgeball,SoundTrack::ShopBell";

struct RunResult {
    SoundTrace trace;
    std::string capture;
};

// Runs the game headless with its sound captured and traced, each run in
// a folder of its own.
void RunTraced(const std::string& name, std::vector<std::string> args, RunResult& result) {
    const std::string folder = "townsound/" + name;
    const fs::path wav = fs::path(MARROWFEN_BINARY_DIR) / folder / "sound.wav";
    args.insert(args.begin(), {"--sound-capture", wav.string()});
    std::string trace;
    ASSERT_TRUE(minigamerun::RunGame(folder, args, trace, kTraced));
    result.trace.Read(trace);
    result.capture = minigamerun::ReadText(wav);
    fs::remove(wav);
}

// The sample of the capture the output had reached in frame from on, as
// the audio device's trace gives it; -1 when the trace has none.
long long MixedAt(const SoundTrace& t, int from) {
    long long mixed = -1;
    const std::string call = t.FirstCallFrom("AudioWii::UpdateAudioDevice(", from);
    if (call.empty() || std::sscanf(call.c_str(), "AudioWii::UpdateAudioDevice(%lld", &mixed) != 1) return -1;
    return mixed;
}

// The loudness of the capture's hiss from sample first for count samples:
// the root mean square of the step from each sample (both sides mixed) to
// the next, which a steady bed and the music hardly move and a crackle of
// noise does.
double Hiss(const std::string& wav, long long first, long long count) {
    double sum = 0.0, previous = 0.0;
    long long n = 0;
    for (long long i = std::max(0LL, first); i < first + count; ++i) {
        const size_t at = 44 + size_t(i) * 4;
        if (at + 3 >= wav.size()) break;
        const auto side = [&](size_t b) {
            return double(static_cast<int16_t>(uint16_t(uint8_t(wav[b])) | uint16_t(uint8_t(wav[b + 1])) << 8));
        };
        const double m = (side(at) + side(at + 2)) / 2.0;
        if (n++ > 0) sum += (m - previous) * (m - previous);
        previous = m;
    }
    return n < 2 ? 0.0 : std::sqrt(sum / double(n - 1));
}

}  // namespace

// The town route (data/input/town-route.txt): the street's piece while he
// stands, the running piece once he runs (queued behind the street's
// phrase by the town's bridge), and the street's piece again on the
// pavement after the store, where the shop's bell rang as he came in.
TEST(TownRouteSound, TheStreetsPieceWhileHeStandsAndTheRunningPieceAsHeRuns) {
    if (!fs::exists(kGame)) GTEST_SKIP() << "the game executable is not built";
    RunResult run;
    RunTraced("route", {"--input", MARROWFEN_SOURCE_DIR "/data/input/town-route.txt", "--benchmark-frames", "2500"},
              run);
    const SoundTrace& t = run.trace;
    ASSERT_GE(t.Frames(), 2300) << "the audio service was not traced";
    const std::string music = "sndStream::Start(0, ";
    // Either of the street's two pieces, whichever starts first (the other
    // may follow on the pavement later).
    const int a = t.First(music + Id("MUS_STREET_A")), b = t.First(music + Id("MUS_STREET_B"));
    const int street = a < 0 ? b : b < 0 ? a : std::min(a, b);
    EXPECT_GE(street, 0) << t.Dump("sndStream::Start(0");
    EXPECT_LT(street, 300) << "the street's piece is not playing while he stands";
    // He runs from the route's 23 s (about frame 780) to the store's door,
    // where the area changes.
    const int store = t.First("cSfxBankManager::AreaTransition(34)");
    ASSERT_GT(store, 780) << t.Dump("cSfxBankManager");
    EXPECT_GE(t.First("InteractiveMusic::Bridge(29, 26, 1, " + Id("MUS_RUN_LOW")), 780) << t.Dump("InteractiveMusic");
    const int running = t.First(music + Id("MUS_RUN_LOW"), 780);
    EXPECT_GT(running, 780) << t.Dump("sndStream::Start(0");
    EXPECT_LT(running, store) << "the running piece did not come while he ran";
    const int back = t.First("cSfxBankManager::AreaTransition(0)", store);
    ASSERT_GT(back, store);
    EXPECT_GT(std::max(t.First(music + Id("MUS_STREET_A"), back), t.First(music + Id("MUS_STREET_B"), back)), back)
        << "the street's piece did not come back on the pavement";
    // In the store the radio on the shelf by the door plays on the
    // ambience's slot.
    const int radio = t.First("sndStream::Start(1, " + Id("ShopRadio.vkx"), store);
    EXPECT_GT(radio, store) << t.Dump("sndStream::Start(1");
    EXPECT_LT(radio, back) << "the radio played outside the store";
    // The shop's door swings open behind him as he comes in: its bell rings
    // once, in the store.
    const std::vector<int> bells = t.FramesOf("SoundTrack::ShopBell(");
    ASSERT_EQ(bells.size(), 1u) << t.Dump("SoundTrack::ShopBell");
    EXPECT_GT(bells[0], store);
    EXPECT_LT(bells[0], back);
    ASSERT_GT(run.capture.size(), 44u);
    EXPECT_GT(capture::Loudness(run.capture), 50.0);

    // Meanwhile the town's vehicles script has driven its car from the main
    // street's west end to the east crossing (112.5, -390.5) and handed it to
    // the traffic there, within 12 m of the crossing's middle. The car waits
    // wherever the street round it is not streamed in (while he is in the
    // store, and again while he runs back west), so it arrives late in the
    // run.
    double x = 0.0, y = 0.0;
    int handle = -1;
    const std::string handed = t.FirstCall("cmdVehicleMakeAmbient(");
    ASSERT_EQ(std::sscanf(handed.c_str(), "cmdVehicleMakeAmbient(%d, %lf, %lf)", &handle, &x, &y), 3)
        << "the car never reached the crossing";
    EXPECT_LT(std::hypot(x - 112.5, y + 390.5), 12.0) << handed;
}

// Into the park by day (data/input/town-park.txt): the park's bed, with
// its birds, takes the ambience's slot from the streets' day bed.
// The run into the park, made once for the tests that read it.
const RunResult& ParkRun() {
    static RunResult run;
    static bool made = false;
    if (!made) {
        made = true;
        RunTraced("park", {"--input", MARROWFEN_SOURCE_DIR "/data/input/town-park.txt", "--benchmark-frames", "2600"},
                  run);
    }
    return run;
}

TEST(TownParkSound, TheBirdsJoinInInThePark) {
    if (!fs::exists(kGame)) GTEST_SKIP() << "the game executable is not built";
    const RunResult& run = ParkRun();
    const SoundTrace& t = run.trace;
    const std::string bed = "sndStream::Start(1, ";
    const int street = t.First(bed + Id("AMB_STREET_DAY"));
    EXPECT_GE(street, 0) << t.Dump("sndStream::Start(1");
    // He passes the fence at about frame 2,250.
    const int park = t.First(bed + Id("AMB_PARK"), street);
    EXPECT_GT(park, 2000) << t.Dump("sndStream::Start(1");
    ASSERT_GT(run.capture.size(), 44u);
    EXPECT_GT(capture::Loudness(run.capture), 50.0);
    // His way across the park keeps off the dodgeball court.
    EXPECT_TRUE(t.All("CMiniGameSystem::InitDodgeball").empty()) << "the run into the park started a match";
}

// On his way along the street a car of the traffic passes him: its engine,
// silent while far off, rises as it nears and falls again as it goes.
TEST(TownParkSound, APassingCarsEngineRisesAndFalls) {
    if (!fs::exists(kGame)) GTEST_SKIP() << "the game executable is not built";
    const SoundTrace& t = ParkRun().trace;
    bool passed = false;
    for (int slot = 0; slot < 7 && !passed; ++slot) {
        // Each car item's heard volumes in order, from its start.
        std::vector<int> heard;
        for (const std::string& call : t.All("CarAudioItem::EngineHeard(" + std::to_string(slot) + ", ")) {
            int s = 0, v = 0;
            if (std::sscanf(call.c_str(), "CarAudioItem::EngineHeard(%d, %d)", &s, &v) == 2) heard.push_back(v);
        }
        if (heard.empty()) continue;
        const auto peak = std::max_element(heard.begin(), heard.end());
        if (*peak < 300) continue;
        const bool rose = std::any_of(heard.begin(), peak, [&](int v) { return v * 4 < *peak; });
        const bool fell = std::any_of(peak, heard.end(), [&](int v) { return v * 4 < *peak; });
        passed = rose && fell;
    }
    EXPECT_TRUE(passed) << t.Dump("CarQueue::");
}

// Into the park to its west edge by the middle road
// (data/input/town-traffic.txt): as he sets off along the main street the
// town's car passes him, and as he comes to a stop by the middle road a
// police bike of the traffic comes down it from the north road and rides
// past him. Each engine, silent while far off, rises as it nears and falls
// again as it goes.
TEST(TownTrafficSound, APoliceBikeAndACarRidePastHim) {
    if (!fs::exists(kGame)) GTEST_SKIP() << "the game executable is not built";
    RunResult run;
    RunTraced("traffic", {"--input", MARROWFEN_SOURCE_DIR "/data/input/town-traffic.txt", "--benchmark-frames", "3300"},
              run);
    const SoundTrace& t = run.trace;
    ASSERT_GE(t.Frames(), 3000) << "the audio service was not traced";
    std::string calls;
    for (const std::string& call : t.All("Car")) calls += call + "\n";
    const auto passed = [&](int model) {
        const std::vector<std::vector<int>> passes = engineheard::HeardOfModel(calls, model);
        return std::any_of(passes.begin(), passes.end(),
                           [](const std::vector<int>& heard) { return engineheard::RoseAndFell(heard); });
    };
    const int bike = formats::kSampleCopBikeIndex;
    ASSERT_FALSE(engineheard::HeardOfModel(calls, bike).empty())
        << "no police bike came within the engines' reach: " << t.Dump("CarQueue::");
    EXPECT_TRUE(passed(bike)) << t.Dump("Car");
    bool car = false;
    for (const std::string& call : t.All("CarQueue::AddCarItem(")) {
        int slot = 0, model = 0;
        if (std::sscanf(call.c_str(), "CarQueue::AddCarItem(%d, %d)", &slot, &model) == 2 && model != bike)
            car = car || passed(model);
    }
    EXPECT_TRUE(car) << "no car passed him: " << t.Dump("CarQueue::");
}

// The fly-through's clock runs from morning into the night: the streets'
// day bed gives way to their night bed on the ambience's slot. At its end
// he walks in at the Gullhouse's door: the hall's bed and reverb take over,
// and the crier's cutscene plays its soundtrack on the cutscene's slot.
TEST(FlyThroughSound, TheNightBedThenTheHallsBedReverbAndCutsceneSoundtrack) {
    if (!fs::exists(kGame)) GTEST_SKIP() << "the game executable is not built";
    RunResult run;
    RunTraced("flythrough", {"--flythrough"}, run);
    const SoundTrace& t = run.trace;
    const std::string bed = "sndStream::Start(1, ";
    const int day = t.First(bed + Id("AMB_STREET_DAY"));
    EXPECT_GE(day, 0) << t.Dump("sndStream::Start(1");
    const int night = t.First(bed + Id("AMB_STREET_NIGHT"), day);
    EXPECT_GT(night, day) << t.Dump("sndStream::Start(1");
    EXPECT_EQ(t.First(bed + Id("AMB_STREET_DAY"), night + 1), -1) << "the day bed came back at night";

    const int hall = t.First("cSfxBankManager::AreaTransition(36)", night);
    ASSERT_GT(hall, night) << t.Dump("cSfxBankManager");
    EXPECT_GE(t.First("ReverbManager::SetReverb(Tenement", hall), hall) << t.Dump("ReverbManager");
    EXPECT_GE(t.First(bed + Id("AMB_HALL"), hall), hall) << t.Dump("sndStream::Start(1");
    const int cutscene = t.First("cSfxAudioManager::PrepareForCutScene", hall);
    ASSERT_GE(cutscene, hall) << t.Dump("cSfxAudioManager");
    EXPECT_GE(t.First("sndStream::Start(4, " + Id("0-01A.vkx"), cutscene), cutscene) << t.Dump("sndStream::Start(4");
    ASSERT_GT(run.capture.size(), 44u);
    EXPECT_GT(capture::Loudness(run.capture), 50.0);
    // His way across the park keeps off the dodgeball court.
    EXPECT_TRUE(t.All("CMiniGameSystem::InitDodgeball").empty()) << "the run into the park started a match";
}

// Into the park to its brazier (data/input/town-brazier.txt): as he nears
// it the fire's bank loads in the background, and from then on its crackle
// loops without a break and is heard over the park; deeper in the park its
// own emitters (the fountain by the pond, the birds in the trees) start.
TEST(TownParkSound, TheBraziersCrackleAndTheParksEmittersAreHeard) {
    if (!fs::exists(kGame)) GTEST_SKIP() << "the game executable is not built";
    RunResult run;
    RunTraced("brazier", {"--input", MARROWFEN_SOURCE_DIR "/data/input/town-brazier.txt", "--benchmark-frames", "3000"},
              run);
    const SoundTrace& t = run.trace;
    const int loaded = t.First("cSfxBankManager::BankLoadCallBack(OBJECTS/FIRE.BNK)");
    ASSERT_GT(loaded, 0) << t.Dump("cSfxBankManager::BankLoadCallBack");
    std::vector<int> starts;
    for (int frame : t.FramesOf("PlaySoundPrimitive::Loop(BurnCrackle)"))
        if (frame >= loaded) starts.push_back(frame);
    ASSERT_EQ(starts.size(), 1u) << "the crackle was not started once and kept: " << t.Dump("PlaySoundPrimitive::");
    EXPECT_LE(starts[0], loaded + 5);

    // He runs on towards the brazier over the grass: as he nears it the
    // crackle's hiss grows clearly over the loudest hiss of the stretch
    // before its bank loaded (judged in half seconds, before the park's
    // birds join in).
    const std::string started = "EmitterQueue::StartEmitter(";
    const int birds = t.First(started);
    const auto loudest = [&](int from, int to) {
        double most = 0.0;
        for (int f = from; f + 30 <= to; f += 15) {
            const long long a = MixedAt(t, f), b = MixedAt(t, f + 30);
            if (a >= 0 && b > a) most = std::max(most, Hiss(run.capture, a, b - a));
        }
        return most;
    };
    const double without = loudest(loaded - 400, loaded);
    const double with = loudest(starts[0], birds > starts[0] ? birds : t.Frames());
    ASSERT_GT(without, 0.0) << "the audio device was not traced";
    EXPECT_GT(with, 1.5 * without) << "hiss " << without << " before the crackle, " << with << " with it";

    // The main map's emitter points are the park's (the fountain and the
    // birds): one of them starts, its sound made.
    bool park = false;
    for (const std::string& call : t.All(started))
        park = park || call.ends_with(", true)");
    EXPECT_TRUE(park) << t.Dump(started);
    EXPECT_TRUE(t.All("CMiniGameSystem::InitDodgeball").empty()) << "the run to the brazier started a match";
}
