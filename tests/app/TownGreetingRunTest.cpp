// Townsfolk greeting the player through their own speech node, as the built
// game plays it: a headless run onto the town square
// (data/input/town-speech.txt) with the speech track's requests, the
// speech library's queue and the speech slots' starts traced to a file,
// read frame by frame of the audio service.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameProcess.h"

namespace town_greeting_test {

namespace fs = std::filesystem;

struct GreetingCall {
    int frame;
    std::string text;
};

std::string GreetingFileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first call from frame from on that begins with text; -1 when none.
int FirstGreetingCall(const std::vector<GreetingCall>& calls, const std::string& text, int from) {
    for (const GreetingCall& c : calls)
        if (c.frame >= from && c.text.compare(0, text.size(), text) == 0) return c.frame;
    return -1;
}

// A townsperson near him, once the ring's talk beside him is over, asks
// for its greeting with a hold: the request
// reaches the speech library's queue in the same frame, and the held line
// starts on a speech slot once the greeting's start word is given, well
// before the hold's time would run out.
TEST(TownGreetingRun, ATownspersonsHeldGreetingStartsOnceItsGestureIsUnderWay) {
    if (!fs::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    const fs::path dir = fs::path(MARROWFEN_BINARY_DIR) / "towngreeting";
    fs::create_directories(dir);
    const fs::path traceFile = dir / "square.trace";
    gameprocess::SpawnOptions options = gameprocess::WithEnv(
        {"MARROWFEN_TRACE_FILE=" + traceFile.string(),
         "MARROWFEN_TRACE_ONLY=cSfxAudioManager::Service,SpeechTrack::Begin,SpeechLib::EnqueueEvent,sndStream::Start"});
    options.errFile = (dir / "square.err").string();
    const std::vector<std::string> args = {"--disc", SAMPLE_DISC_DIR, "--headless", "--input",
                                           MARROWFEN_SOURCE_DIR "/data/input/town-speech.txt",
                                           "--benchmark-frames", "2400"};
    ASSERT_EQ(gameprocess::WaitExit(gameprocess::Spawn(args, options)), 0) << GreetingFileText(options.errFile);

    std::vector<GreetingCall> calls;
    std::istringstream lines(GreetingFileText(traceFile));
    int frame = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line == "cSfxAudioManager::Service") ++frame;
        else calls.push_back({frame, line});
    }
    ASSERT_GE(frame, 1100) << "the audio service was not traced";

    std::string dump;
    for (const GreetingCall& c : calls)
        if (c.text.rfind("SpeechTrack::", 0) == 0) dump += std::to_string(c.frame) + " " + c.text + "\n";
    const int asked = FirstGreetingCall(calls, "SpeechTrack::Begin(144, 4, true)", 0);
    ASSERT_GE(asked, 0) << "no townsperson greeted him through its speech node\n" << dump;
    EXPECT_EQ(FirstGreetingCall(calls, "SpeechLib::EnqueueEvent(144, ", asked), asked);
    // Either speech slot (streams 2 and 3); the hold towards the player would
    // last twelve seconds, the start word comes a quarter of a second in.
    int started = -1;
    for (const char* slot : {"sndStream::Start(2, ", "sndStream::Start(3, "}) {
        const int at = FirstGreetingCall(calls, slot, asked);
        if (at >= 0 && (started < 0 || at < started)) started = at;
    }
    ASSERT_GE(started, asked) << "the held greeting never started";
    EXPECT_LT(started - asked, 60) << "the greeting waited for its hold to run out";
}

}  // namespace town_greeting_test
