// A conversation in the town as the built game plays it: a headless run to
// the chair shop's stall (data/input/town-talk.txt) with its sound
// captured and the conversation's calls traced to a file, read frame by
// frame of the audio service. The clerk greets the player and he answers:
// each line is said with its subtitle while the speaker's jaw moves, the
// conversation camera cuts to the reverse shot for the answer, and once he
// leaves the shop he walks on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "SpokenLinesHeard.h"
#include "support/GameProcess.h"

namespace town_talk_test {

namespace fs = std::filesystem;
using namespace speech_run;

// The greeting's two lines by their speech events: the clerk's, then the
// player's answer.
constexpr int kClerkLine = 188;
constexpr int kAnswerLine = 189;
// The mix's frames a video frame of the run takes at most (two retraces).

// The frames, from `from` on, of the calls beginning with text.
std::vector<int> Frames(const SpeechRun& run, const std::string& text, int from = 0) {
    std::vector<int> out;
    for (const auto& [frame, call] : run.calls)
        if (frame >= from && call.rfind(text, 0) == 0) out.push_back(frame);
    return out;
}

TEST(TownTalkRun, TheClerkGreetsHimWithCutsSubtitlesAndAMovingJawThenLetsHimGo) {
    if (!fs::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    const fs::path dir = fs::path(MARROWFEN_BINARY_DIR) / "towntalk";
    fs::create_directories(dir);
    const fs::path traceFile = dir / "stall.trace";
    const fs::path wav = dir / "stall.wav";
    gameprocess::SpawnOptions options = gameprocess::WithEnv(
        {"MARROWFEN_TRACE_FILE=" + traceFile.string(),
         "MARROWFEN_TRACE_ONLY=cSfxAudioManager::Service,AudioWii::UpdateAudioDevice,SpeechStreamMgrType::Play,"
         "SpeechLinks::ShowSubtitle,ConvCamCtrl::SetConvShot,PedFacialAnimControl::Jaw,cShop::StartShop,"
         "cShop::StopShopping,cShop::EndShop"});
    options.errFile = (dir / "stall.err").string();
    ASSERT_EQ(gameprocess::WaitExit(gameprocess::Spawn(
                  {"--disc", SAMPLE_DISC_DIR, "--headless", "--sound-capture", wav.string(), "--input",
                   MARROWFEN_SOURCE_DIR "/data/input/town-talk.txt", "--benchmark-frames", "1150"},
                  options)),
              0)
        << FileText(options.errFile);
    SpeechRun run;
    run.Read(FileText(traceFile));
    const SoundCapture capture(FileText(wav));
    fs::remove(wav);
    const std::string lines = run.Dump();

    // He stood at the stall: the shop opened once.
    const std::vector<int> opened = Frames(run, "cShop::StartShop");
    ASSERT_EQ(opened.size(), 1u) << "the shop did not open for him\n" << lines;

    // The greeting's lines, in order, after the shop opened; each hands its
    // subtitle over as it starts.
    std::vector<const SpokenLine*> said;
    for (const SpokenLine& l : run.lines)
        if (l.frame >= opened[0] && (l.event == kClerkLine || l.event == kAnswerLine)) said.push_back(&l);
    ASSERT_EQ(said.size(), 2u) << lines;
    EXPECT_EQ(said[0]->event, kClerkLine) << lines;
    EXPECT_EQ(said[1]->event, kAnswerLine) << lines;
    for (const SpokenLine* l : said) {
        const std::vector<int> subtitle = Frames(run, "SpeechLinks::ShowSubtitle(S" + std::to_string(l->sample) + ", ",
                                                 l->frame);
        ASSERT_FALSE(subtitle.empty()) << "sample " << l->sample;
        EXPECT_EQ(subtitle.front(), l->frame) << "sample " << l->sample;
    }

    // The camera: a shot taken before the clerk speaks, and for the answer
    // the reverse one, from the other side of the two.
    auto lastShot = [&](int frame) {
        std::string found;
        for (const auto& [f, call] : run.calls)
            if (f >= opened[0] && f <= frame && call.rfind("ConvCamCtrl::SetConvShot(true, ", 0) == 0) found = call;
        return found;
    };
    const std::string first = lastShot(said[0]->frame), second = lastShot(said[1]->frame);
    ASSERT_FALSE(first.empty()) << "no shot for the clerk's line";
    ASSERT_FALSE(second.empty()) << "no shot for the answer";
    EXPECT_NE(first, second) << "the answer is not seen from the other side";

    // Each speaker's jaw moves while he says his line: the clerk's (the
    // townsfolk's figure) through his, the player's through the answer.
    const int answerEnds = said[1]->frame + 60;
    const struct {
        int from, to;
        std::string face;
    } turns[] = {{said[0]->frame, said[1]->frame, "PedFacialAnimControl::Jaw(360, false, "},
                 {said[1]->frame, answerEnds, "PedFacialAnimControl::Jaw(0, true, "}};
    for (const auto& turn : turns) {
        int open = 0;
        for (int f : Frames(run, turn.face, turn.from)) open += f < turn.to ? 1 : 0;
        EXPECT_GE(open, (turn.to - turn.from) / 4) << turn.face << " stood still through the line";
    }

    // Each line is heard in the capture where the trace puts its start.
    ExpectEachLineHeardWhereItStarts(run, capture, said);

    // After the answer the shop lets him browse; B stops the browsing and
    // the shop closes; then he walks off, so the listener with him moves.
    const std::vector<int> stopped = Frames(run, "cShop::StopShopping", said[1]->frame);
    ASSERT_FALSE(stopped.empty()) << "the browsing never stopped";
    const std::vector<int> closed = Frames(run, "cShop::EndShop", stopped.front());
    ASSERT_FALSE(closed.empty()) << "the shop never closed";
    const auto atClose = run.listener.find(closed.front());
    ASSERT_NE(atClose, run.listener.end());
    const HeardFrom& end = run.listener.rbegin()->second;
    EXPECT_GT(std::hypot(end.x - atClose->second.x, end.y - atClose->second.y), 1.0) << "he did not walk on";
}

}  // namespace town_talk_test
