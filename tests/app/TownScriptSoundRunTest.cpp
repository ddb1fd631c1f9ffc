// The town's scripts' sound as the built game plays it, from whole headless
// runs with the sound calls traced to a file (MARROWFEN_TRACE_FILE), read
// frame by frame of the audio service: the hall's own piece while the
// player is inside and its fade at the door, and the square's newcomers
// greeting him.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "formats/SoundIndexFile.h"
#include "support/GameProcess.h"
#include "support/MinigameRun.h"

namespace town_script_sound {

using gameprocess::kGame;

namespace fs = std::filesystem;

std::string StreamId(const char* name) {
    return std::to_string(formats::SoundIdHash(name, std::char_traits<char>::length(name)));
}

// The traced calls of a run, each with the audio service's frame it came in.
struct ScriptSoundRun {
    struct Call {
        int frame;
        std::string text;
    };
    std::vector<Call> calls;
    int frames = 0;

    void Read(const std::string& text) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (line == "cSfxAudioManager::Service")
                ++frames;
            else
                calls.push_back({frames, line});
        }
    }
    // The first call from frame on that begins with text; null when none.
    const Call* First(const std::string& text, int from = 0) const {
        for (const Call& c : calls)
            if (c.frame >= from && c.text.compare(0, text.size(), text) == 0) return &c;
        return nullptr;
    }
    int FrameOf(const std::string& text, int from = 0) const {
        const Call* c = First(text, from);
        return c != nullptr ? c->frame : -1;
    }
    std::string Dump() const {
        std::string out;
        for (const Call& c : calls) out += std::to_string(c.frame) + " " + c.text + "\n";
        return out.size() > 8000 ? out.substr(0, 8000) + "...\n" : out;
    }
};

const char* const kScriptSoundTraced =
    "cSfxAudioManager::Service,sndStream::Start,MusicPlayer::StopMusicWithFade,cSfxBankManager::AreaTransition,"
    "cmdSoundPlayAmbientSpeechEvent,SpeechLib::EnqueueEvent";

// Each run keeps its trace in a folder of its own.
void RunScriptSound(const std::string& name, const std::string& input, int frames, ScriptSoundRun& run) {
    std::string trace;
    ASSERT_TRUE(minigamerun::Run("townscriptsound/" + name, MARROWFEN_SOURCE_DIR "/data/input/" + input, frames, trace,
                                 {}, kScriptSoundTraced));
    run.Read(trace);
}

// The town route goes into the Gullhouse hall (area 36), watches the
// crier's cutscene and leaves by the door: the hall's piece starts on the
// music slot once he is inside and fades as he goes out, before the street
// comes back.
TEST(TownScriptSoundRun, TheHallsPiecePlaysInsideAndFadesAtTheDoor) {
    if (!fs::exists(kGame)) GTEST_SKIP() << "the game executable is not built";
    ScriptSoundRun run;
    ASSERT_NO_FATAL_FAILURE(RunScriptSound("route", "town-route.txt", 5500, run));
    const int hall = run.FrameOf("cSfxBankManager::AreaTransition(36)");
    ASSERT_GT(hall, 0) << run.Dump();
    const int piece = run.FrameOf("sndStream::Start(0, " + StreamId("MUS_HALL") + ")", hall);
    EXPECT_GT(piece, hall) << run.Dump();
    const int fade = run.FrameOf("MusicPlayer::StopMusicWithFade(0, 1500)", piece);
    EXPECT_GT(fade, piece) << run.Dump();
    const int street = run.FrameOf("cSfxBankManager::AreaTransition(0)", hall);
    ASSERT_GT(street, hall) << run.Dump();
    EXPECT_LE(fade, street) << "the piece fades at the door, before the street comes back";
}

// Among the townsfolk on the square the spawner brings two newcomers out a
// few seconds after he arrives: a newcomer he comes near greets him, once,
// and its greeting is queued at once (no other line was playing or
// waiting).
TEST(TownScriptSoundRun, ANewcomerGreetsThePlayerOnce) {
    if (!fs::exists(kGame)) GTEST_SKIP() << "the game executable is not built";
    ScriptSoundRun run;
    ASSERT_NO_FATAL_FAILURE(RunScriptSound("square", "town-speech.txt", 2100, run));
    std::vector<std::string> greeters;
    for (const ScriptSoundRun::Call& c : run.calls) {
        if (c.text.rfind("cmdSoundPlayAmbientSpeechEvent(", 0) != 0) continue;
        EXPECT_NE(c.text.find(", 144)"), std::string::npos) << c.text;
        const std::string who = c.text.substr(0, c.text.find(','));
        EXPECT_EQ(std::count(greeters.begin(), greeters.end(), who), 0) << who << " greeted twice\n" << run.Dump();
        greeters.push_back(who);
        const ScriptSoundRun::Call* queued = run.First("SpeechLib::EnqueueEvent(144, ", c.frame);
        ASSERT_NE(queued, nullptr) << run.Dump();
        EXPECT_LE(queued->frame, c.frame + 1) << "the greeting was queued at once";
    }
    EXPECT_FALSE(greeters.empty()) << "no newcomer greeted him\n" << run.Dump();
}

}  // namespace town_script_sound
