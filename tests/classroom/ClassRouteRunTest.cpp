// Lessons in the town's classroom, as the built game plays them: a headless
// run (data/input/class-route.txt) from the player's start into the
// Gullhouse hall and up to the middle table, where the hall's script makes
// the English lesson the current minigame; three words and leaving by the
// exit question pass it, and the pass screen pays. Then the west table's
// chemistry lesson, its four gestures made in their windows, and the east
// table's music lesson, its markers met with their moves as they cross the
// line, pass too. The minigame calls are traced and the stills of the
// English lesson's instructions, its board and its pass screen, a gesture's
// picture and the markers in flight compared with the stored pictures,
// and the run's sound captured: the music lesson's song is heard from where
// the trace has the lesson start it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/SpeechRun.h"
#include "support/GameProcess.h"
#include "support/InputScriptEnd.h"
#include "support/MinigameRun.h"
#include "writers/formats/MusicScore.h"

namespace class_route_run {

const std::string kClassInput = MARROWFEN_SOURCE_DIR "/data/input/class-route.txt";
// Frames of the running game: until the controls are back after the
// music lesson.
constexpr int kRun = 5160;
const minigamerun::Still kStills[] = {{"class-english-info", 1750},
                                      {"class-english-words", 2560},
                                      {"class-english-pass", 2680},
                                      {"class-chem-gesture", 3345},
                                      {"class-music-markers", 4685}};

// Sounds compared at an eighth of the output rate, each sample the sum of
// eight: enough of the song's bass, drum and tune is left to find it, at a
// sixty-fourth of the work.
constexpr int64_t kDecimate = 8;

std::vector<float> Decimated(const std::vector<float>& in) {
    std::vector<float> out(in.size() / kDecimate, 0.0f);
    for (size_t i = 0; i < out.size() * kDecimate; ++i) out[i / kDecimate] += in[i];
    return out;
}

// The lesson's song as the disc builder renders it: its two sides summed.
std::vector<float> RenderedSong() {
    const std::string path = MARROWFEN_SOURCE_DIR "/data/audio/music/lesson.score";
    tools::MusicScore score;
    EXPECT_EQ(tools::ParseMusicScore(speech_run::FileText(path), path, score), "");
    std::string why;
    const std::vector<int16_t> samples =
        tools::RenderMusicScore(score, speech_run::kOutputRate, false, tools::FindGeneralMidiSoundFont(), why);
    EXPECT_FALSE(samples.empty()) << why;
    std::vector<float> out(samples.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = float(samples[2 * i]) + float(samples[2 * i + 1]);
    return out;
}

// The capture's two sides summed.
std::vector<float> CapturedMix(const std::string& wav) {
    std::vector<float> out(wav.size() > 44 ? (wav.size() - 44) / 4 : 0);
    auto side = [&wav](size_t at) {
        return float(static_cast<int16_t>(uint16_t(uint8_t(wav[at])) | uint16_t(uint8_t(wav[at + 1])) << 8));
    };
    for (size_t i = 0; i < out.size(); ++i) out[i] = side(44 + i * 4) + side(46 + i * 4);
    return out;
}

struct SongMatch {
    int64_t at = -1;
    double r = -1.0;
};

// Where in [from, to) the song's stretch [part, part + length) lines up
// best with the capture when the song starts there, sample for sample
// (their correlation): the waveform itself, so the room's steady sound
// over it only lowers the match.
SongMatch FindSong(const std::vector<float>& capture, const std::vector<float>& song, int64_t part, int64_t length,
                   int64_t from, int64_t to) {
    SongMatch best;
    if (part + length > int64_t(song.size())) return best;
    double ss = 0.0;
    for (int64_t k = 0; k < length; ++k) ss += double(song[part + k]) * song[part + k];
    std::vector<double> sum(capture.size() + 1, 0.0);
    for (size_t i = 0; i < capture.size(); ++i) sum[i + 1] = sum[i] + double(capture[i]) * capture[i];
    for (int64_t at = std::max<int64_t>(from, 0); at < to && at + part + length <= int64_t(capture.size()); ++at) {
        const float* c = capture.data() + at + part;
        const float* s = song.data() + part;
        double dot = 0.0;
        for (int64_t k = 0; k < length; ++k) dot += double(c[k]) * s[k];
        const double cc = sum[at + part + length] - sum[at + part];
        const double r = cc > 0.0 && ss > 0.0 ? dot / std::sqrt(cc * ss) : 0.0;
        if (r > best.r) best = {at, r};
    }
    return best;
}

TEST(ClassRouteRun, TheFileReadsAndLetsGoAtItsEnd) {
    EXPECT_FALSE(ExpectInputLetsGoAtItsEnd(kClassInput).empty());
}

// Standing at each table makes its lesson current once (English 1,
// chemistry 6, music 22); each is played to its pass and the hall's pass
// screen follows.
TEST(ClassRouteRun, EachTablePlaysItsLessonToItsPass) {
    if (!std::filesystem::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    const std::filesystem::path wav = std::filesystem::path(MARROWFEN_BINARY_DIR) / "classroute" / "class.wav";
    std::string trace;
    ASSERT_TRUE(minigamerun::Run("classroute", kClassInput, kRun, kStills, trace, {"--sound-capture", wav.string()},
                                 "Minigame::,sndStream::Start,cSfxAudioManager::Service,AudioWii::UpdateAudioDevice"));
    const struct {
        const char* create;
        const char* lesson;
    } lessons[] = {{"Minigame::Create(1)", "ENGLISH"}, {"Minigame::Create(6)", "CHEM"}, {"Minigame::Create(22)", "MUSIC"}};
    for (const auto& l : lessons) {
        EXPECT_EQ(minigamerun::CountExact(trace, l.create), 1) << l.lesson << "\n" << trace;
        const std::string key = std::string("Minigame::SetCompletion(CLASS_") + l.lesson;
        EXPECT_EQ(minigamerun::CountStarting(trace, key + "_PASS, true)"), 1) << l.lesson << "\n" << trace;
        EXPECT_EQ(minigamerun::CountStarting(trace, key + "_FAIL"), 0) << l.lesson << "\n" << trace;
    }
    EXPECT_EQ(minigamerun::CountStarting(trace, "Minigame::Create("), 3) << trace;
    minigamerun::CompareStills("classroute", kStills);

    // The music lesson starts its song once it is ready (the first stream
    // started after the lesson is made); the song is found in the capture
    // within two video frames of the output mixed by then, searching half
    // a second either side, by half a second of it from three seconds in,
    // where the tune has begun.
    speech_run::SpeechRun run;
    run.Read(trace);
    const std::vector<float> capture = CapturedMix(speech_run::FileText(wav));
    std::filesystem::remove(wav);
    int made = -1, started = -1;
    for (const auto& [frame, call] : run.calls) {
        if (made < 0 && call == "Minigame::Create(22)") made = frame;
        if (made >= 0 && call.rfind("sndStream::Start(0, ", 0) == 0) {
            started = frame;
            break;
        }
    }
    ASSERT_GE(started, 0) << "the music lesson never started its song";
    const auto before = run.listener.find(started - 1), after = run.listener.find(started);
    ASSERT_NE(before, run.listener.end());
    ASSERT_NE(after, run.listener.end());
    constexpr int64_t kRate = speech_run::kOutputRate, kFrameSamples = kRate / 30;
    constexpr int64_t kLow = kRate / kDecimate;
    SongMatch m = FindSong(Decimated(capture), Decimated(RenderedSong()), 3 * kLow, kLow / 2,
                           (before->second.mixed - kRate / 2) / kDecimate, (after->second.mixed + kRate / 2) / kDecimate);
    m.at *= kDecimate;
    EXPECT_GE(m.r, 0.3) << "the song is not heard clearly";
    EXPECT_GE(m.at, before->second.mixed - 2 * kFrameSamples) << "r " << m.r;
    EXPECT_LE(m.at, after->second.mixed + 2 * kFrameSamples) << "r " << m.r;
}

}  // namespace class_route_run
