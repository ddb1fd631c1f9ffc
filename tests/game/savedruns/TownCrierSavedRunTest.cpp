// The town crier's talk at the Gullhouse door as the built game plays it.
// He comes out at noon, hours of game time after a new game's morning, so
// the run starts from a game saved just before noon: the level is brought
// up here as the game's start brings it (the main script places and
// dresses the player), the clock set to eight minutes to twelve and the
// game saved into a folder of the run's own by the save manager; the
// built game's start-up check loads it (data/input/town-talk-crier.txt).
// The player walks to the door; the crier steps out and the two talk: each
// line is said with its subtitle while the speaker's jaw moves, the camera
// cuts to the reverse shot for the answer (stills of both, with their
// subtitles: the save has them on), and at the end the player walks off
// again.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "../../app/SpokenLinesHeard.h"
#include "game/flow/EngineHooks.h"
#include "game/flow/Game.h"
#include "game/flow/Settings.h"
#include "game/frontend/FrontEnd.h"
#include "game/placement/IplStore.h"
#include "game/progress/Clock.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "host/SaveStore.h"
#include "support/GameProcess.h"
#include "support/OffTheGameHeaps.h"
#include "support/ScriptMadePlayer.h"
#include "support/SkeletonHost.h"
#include "support/StoredRunStill.h"
#include "SaveSlotOne.h"

namespace {

namespace fs = std::filesystem;
using namespace speech_run;

// The crier's three lines by their speech events (his greeting, the
// player's answer, his farewell), each with the start of its speaker's
// jaw call: the crier has the townsfolk's figure.
const struct {
    int event;
    const char* jaw;
} kLines[] = {{183, "PedFacialAnimControl::Jaw(360, false, "},
              {184, "PedFacialAnimControl::Jaw(0, true, "},
              {187, "PedFacialAnimControl::Jaw(360, false, "}};
// The stills of the greeting, over the player's shoulder, and of the
// answer, over the crier's, each with its subtitle (the running game's
// frames).
const struct {
    const char* name;
    int frame;
} kStills[] = {{"town-crier-greeting", 1100}, {"town-crier-answer", 1230}};

// The level as the game's start brings it up, the clock put at 11:52 and
// the game saved into slot 1 of the folder given, with the subtitles on
// (English starts with them off; the save carries the options).
void SaveBeforeNoon(const fs::path& folder) {
    ASSERT_TRUE(StartTheLevel());
    Clock::ms_nGameClockHours = 11;
    Clock::ms_nGameClockMinutes = 52;
    const uint8_t subtitles = g_Settings.m_Subtitles;
    g_Settings.m_Subtitles = 1;

    const std::string kept = savestore::Folder();
    savestore::SetFolder(folder.string());
    const int state = SaveSlotOne();
    g_Settings.m_Subtitles = subtitles;
    savestore::SetFolder(kept);
    // The placements the start streamed in go while the area's triggers
    // their props point at are still there: the next start of the level in
    // this process frees the triggers first.
    CIplStore::RemoveAllIpls();
    ASSERT_EQ(state, CWiiLoadSave::SaveDone);
}

// The built game run from the save in dir, and what it traced, drew and
// played checked.
void PlayAndCheckTheTalk(const fs::path& dir) {
    const fs::path traceFile = dir / "crier.trace";
    const fs::path wav = dir / "crier.wav";
    gameprocess::SpawnOptions options = gameprocess::WithEnv(
        {"MARROWFEN_TRACE_FILE=" + traceFile.string(),
         "MARROWFEN_TRACE_ONLY=cSfxAudioManager::Service,AudioWii::UpdateAudioDevice,SpeechStreamMgrType::Play,"
         "SpeechLinks::ShowSubtitle,ConvCamCtrl::SetConvShot,PedFacialAnimControl::Jaw,ConversationSystem::Start,"
         "ConversationSystem::End,NSaveDataStructures::DistributeGameDataStructure"});
    options.errFile = (dir / "crier.err").string();
    std::vector<std::string> args = {"--disc", SAMPLE_DISC_DIR, "--headless", "--save-dir", (dir / "save").string(),
                                     "--sound-capture", wav.string(), "--input",
                                     MARROWFEN_SOURCE_DIR "/data/input/town-talk-crier.txt", "--benchmark-frames",
                                     "1800"};
    for (const auto& still : kStills)
        args.insert(args.end(), {"--screenshot-at", std::to_string(still.frame) + ":" +
                                                        (dir / (std::string(still.name) + ".png")).string()});
    ASSERT_EQ(gameprocess::WaitExit(gameprocess::Spawn(args, options)), 0) << FileText(options.errFile);
    SpeechRun run;
    run.Read(FileText(traceFile));
    const SoundCapture capture(FileText(wav));
    fs::remove(wav);
    const std::string lines = run.Dump();
    const auto frames = [&](const std::string& text, int from) {
        std::vector<int> out;
        for (const auto& [frame, call] : run.calls)
            if (frame >= from && call.rfind(text, 0) == 0) out.push_back(frame);
        return out;
    };

    // The saved game was loaded.
    ASSERT_EQ(frames("NSaveDataStructures::DistributeGameDataStructure", 0).size(), 1u) << FileText(options.errFile);

    // One conversation, the crier's; its three lines in order, each handing
    // its subtitle over as it starts.
    const std::vector<int> started = frames("ConversationSystem::Start(", 0);
    ASSERT_EQ(started.size(), 1u) << "they did not talk once\n" << lines;
    std::vector<const SpokenLine*> said;
    for (const SpokenLine& l : run.lines)
        for (const auto& line : kLines)
            if (l.frame >= started[0] && l.event == line.event) said.push_back(&l);
    ASSERT_EQ(said.size(), std::size(kLines)) << lines;
    for (size_t i = 0; i < said.size(); ++i) {
        EXPECT_EQ(said[i]->event, kLines[i].event) << lines;
        const std::vector<int> subtitle =
            frames("SpeechLinks::ShowSubtitle(S" + std::to_string(said[i]->sample) + ", ", said[i]->frame);
        ASSERT_FALSE(subtitle.empty()) << "sample " << said[i]->sample;
        EXPECT_EQ(subtitle.front(), said[i]->frame) << "sample " << said[i]->sample;
    }

    // The camera: each line seen from the other side of the two than the
    // line before.
    auto lastShot = [&](int frame) {
        std::string found;
        for (const auto& [f, call] : run.calls)
            if (f >= started[0] && f <= frame && call.rfind("ConvCamCtrl::SetConvShot(true, ", 0) == 0) found = call;
        return found;
    };
    ASSERT_FALSE(lastShot(said[0]->frame).empty()) << "no shot for the crier's greeting";
    for (size_t i = 1; i < said.size(); ++i)
        EXPECT_NE(lastShot(said[i]->frame), lastShot(said[i - 1]->frame)) << "line " << i << " is not a reverse shot";

    // Each speaker's jaw moves while he says his line.
    for (size_t i = 0; i < said.size(); ++i) {
        const int to = i + 1 < said.size() ? said[i + 1]->frame : said[i]->frame + 60;
        int open = 0;
        for (int f : frames(kLines[i].jaw, said[i]->frame)) open += f < to ? 1 : 0;
        EXPECT_GE(open, (to - said[i]->frame) / 4) << kLines[i].jaw << " stood still through line " << i;
    }

    // The greeting seen over the player's shoulder and the answer over the
    // crier's, each with its subtitle.
    for (const auto& still : kStills) runstill::CompareStill(dir / (std::string(still.name) + ".png"), still.name);

    // Each line is heard in the capture where the trace puts its start.
    ExpectEachLineHeardWhereItStarts(run, capture, said);

    // The conversation ends after its last line and he has the controls
    // back: he walks off, so the listener with him moves.
    const std::vector<int> ended = frames("ConversationSystem::End", said.back()->frame);
    ASSERT_EQ(ended.size(), 1u) << "the conversation did not end once";
    const auto atEnd = run.listener.find(ended[0]);
    ASSERT_NE(atEnd, run.listener.end());
    const HeardFrom& last = run.listener.rbegin()->second;
    EXPECT_GT(std::hypot(last.x - atEnd->second.x, last.y - atEnd->second.y), 1.0) << "he did not walk off";
}

TEST(TownCrierSavedRun, AtTheDoorAtNoonTheCrierTalksWithHimWithCutsSubtitlesAndAMovingJaw) {
    if (!fs::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    const fs::path dir = fs::path(MARROWFEN_BINARY_DIR) / "towncrier";
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_NO_FATAL_FAILURE(SaveBeforeNoon(dir / "save"));
    OffTheGameHeaps([&] { PlayAndCheckTheTalk(dir); });
}

}  // namespace
