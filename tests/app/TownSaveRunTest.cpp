// A game saved at the Gullhouse hall's save book, as the built game plays
// it, over a private save folder: the first run (data/input/town-save.txt)
// walks from the player's start into the hall to the book, saves into slot
// 1, walks out onto the street and loads the slot from the pause menu,
// which starts the game again with him at the book; a second run over the
// same folder (data/input/town-save-startup.txt) reads the slot at start-up
// and "Story" loads it. The record's fill and distribution are traced; the
// stills of the empty slot list, the saved message and the loaded hall are
// compared with the stored pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/InputScriptEnd.h"
#include "support/MinigameRun.h"

namespace town_save_run {

namespace fs = std::filesystem;

const std::string kSaveInput = MARROWFEN_SOURCE_DIR "/data/input/town-save.txt";
const std::string kStartupInput = MARROWFEN_SOURCE_DIR "/data/input/town-save-startup.txt";
// Frames of the running game: past the load, with the crier's cutscene in
// the hall playing again; and, in the second run, past that cutscene.
constexpr int kSaveRun = 3500;
constexpr int kStartupRun = 900;
// The slot list before anything is saved (its slots' dates would be the
// day's), the saved message, the hall after the load.
const minigamerun::Still kSaveStills[] = {
    {"town-save-slots", 1920}, {"town-save-saved", 2080}, {"town-save-loaded", 3480}};
const minigamerun::Still kStartupStills[] = {{"town-save-startup", 890}};

constexpr const char* kTraced = "FrontEnd::EnterSaveScreen,NSaveDataStructures::";

// One run over `saveDir`; false when the game did not exit cleanly. `trace`
// gets the traced lines.
template <size_t N>
bool RunOverFolder(const fs::path& dir, const fs::path& saveDir, const std::string& input, int frames,
         const minigamerun::Still (&stills)[N], std::string& trace) {
    const fs::path traceFile = dir / "save.trace";
    gameprocess::SpawnOptions options = gameprocess::WithEnv(
        {"MARROWFEN_TRACE_FILE=" + traceFile.string(), std::string("MARROWFEN_TRACE_ONLY=") + kTraced});
    options.errFile = (dir / (fs::path(input).stem().string() + ".err")).string();
    std::vector<std::string> args = {"--disc",       SAMPLE_DISC_DIR,        "--headless", "--input", input,
                                     "--save-dir",   saveDir.string(),       "--benchmark-frames",
                                     std::to_string(frames)};
    for (const minigamerun::Still& s : stills) {
        const fs::path shot = dir / (std::string(s.name) + ".png");
        fs::remove(shot);
        args.insert(args.end(), {"--screenshot-at", std::to_string(s.frame) + ":" + shot.string()});
    }
    fs::remove(traceFile);
    const int status = gameprocess::WaitExit(gameprocess::Spawn(args, options));
    EXPECT_EQ(status, 0) << minigamerun::ReadText(options.errFile);
    trace = minigamerun::ReadText(traceFile);
    return status == 0;
}

TEST(TownSaveRun, TheFilesReadAndLetGoAtTheirEnd) {
    EXPECT_FALSE(ExpectInputLetsGoAtItsEnd(kSaveInput).empty());
    EXPECT_FALSE(ExpectInputLetsGoAtItsEnd(kStartupInput).empty());
}

// The book's save lands in slot 1's file; the pause menu's load reads it
// back once, and so does the next start over the same folder, which saves
// nothing.
TEST(TownSaveRun, TheHallsSaveComesBackFromThePauseMenuAndAtTheNextStart) {
    if (!fs::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    const fs::path dir = fs::path(MARROWFEN_BINARY_DIR) / "townsave";
    const fs::path saveDir = dir / "save";
    fs::remove_all(saveDir);
    fs::create_directories(dir);

    std::string trace;
    ASSERT_TRUE(RunOverFolder(dir, saveDir, kSaveInput, kSaveRun, kSaveStills, trace));
    EXPECT_EQ(minigamerun::CountExact(trace, "FrontEnd::EnterSaveScreen"), 1) << "the book opens it once\n" << trace;
    EXPECT_EQ(minigamerun::CountStarting(trace, "NSaveDataStructures::FillGameDataStructure"), 1) << trace;
    EXPECT_EQ(minigamerun::CountStarting(trace, "NSaveDataStructures::DistributeGameDataStructure"), 1) << trace;
    EXPECT_TRUE(fs::is_regular_file(saveDir / "GrispFile1"));
    EXPECT_TRUE(fs::is_regular_file(saveDir / "GrispTable"));
    minigamerun::CompareStills("townsave", kSaveStills);

    ASSERT_TRUE(RunOverFolder(dir, saveDir, kStartupInput, kStartupRun, kStartupStills, trace));
    EXPECT_EQ(minigamerun::CountStarting(trace, "NSaveDataStructures::DistributeGameDataStructure"), 1) << trace;
    EXPECT_EQ(minigamerun::CountStarting(trace, "NSaveDataStructures::FillGameDataStructure"), 0) << trace;
    EXPECT_EQ(minigamerun::CountExact(trace, "FrontEnd::EnterSaveScreen"), 0) << trace;
    minigamerun::CompareStills("townsave", kStartupStills);
    fs::remove_all(saveDir);
}

}  // namespace town_save_run
