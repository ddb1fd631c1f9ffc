#pragma once
// A headless run of the built game on the sample disc from an input file
// (--benchmark-frames), its minigame calls traced to a file and its stills
// written where a test keeps them (build/<folder>/<name>.png), for the
// game-run tests of minigames played in the town.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/StoredRunStill.h"

namespace minigamerun {

struct Still {
    const char* name;
    int frame;
};

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the game headless on the sample disc with the arguments given (a
// fly-through, say, which reads no input file); false (with the game's
// errors reported) when it did not exit cleanly. `trace` gets the traced
// calls that traceOnly's beginnings name.
inline bool RunGame(const std::string& folder, const std::vector<std::string>& gameArgs, std::string& trace,
                    const std::string& traceOnly = "Minigame::") {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(MARROWFEN_BINARY_DIR) / folder;
    fs::create_directories(dir);
    const fs::path traceFile = dir / "minigame.trace";
    gameprocess::SpawnOptions options =
        gameprocess::WithEnv({"MARROWFEN_TRACE_FILE=" + traceFile.string(), "MARROWFEN_TRACE_ONLY=" + traceOnly});
    options.errFile = (dir / "game.err").string();
    std::vector<std::string> args = {"--disc", SAMPLE_DISC_DIR, "--headless"};
    args.insert(args.end(), gameArgs.begin(), gameArgs.end());
    const int status = gameprocess::WaitExit(gameprocess::Spawn(args, options));
    EXPECT_EQ(status, 0) << ReadText(options.errFile);
    trace = ReadText(traceFile);
    return status == 0;
}

// Runs the game for `frames` frames of the running game from an input
// file (--benchmark-frames); `trace` gets the traced "Minigame::" calls,
// or those that traceOnly's beginnings name; extraArgs go to the game
// after the others. The stills are written at their frames; a run may take
// none.
inline bool RunWithStills(const std::string& folder, const std::string& input, int frames, const Still* stills,
                          size_t stillCount, std::string& trace, const std::vector<std::string>& extraArgs = {},
                          const std::string& traceOnly = "Minigame::") {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(MARROWFEN_BINARY_DIR) / folder;
    std::vector<std::string> args = {"--input", input, "--benchmark-frames", std::to_string(frames)};
    for (size_t i = 0; i < stillCount; ++i) {
        const fs::path shot = dir / (std::string(stills[i].name) + ".png");
        fs::remove(shot);
        args.insert(args.end(), {"--screenshot-at", std::to_string(stills[i].frame) + ":" + shot.string()});
    }
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    return RunGame(folder, args, trace, traceOnly);
}

template <size_t N>
bool Run(const std::string& folder, const std::string& input, int frames, const Still (&stills)[N],
         std::string& trace, const std::vector<std::string>& extraArgs = {},
         const std::string& traceOnly = "Minigame::") {
    return RunWithStills(folder, input, frames, stills, N, trace, extraArgs, traceOnly);
}

// A run that keeps no stills, only its trace.
inline bool Run(const std::string& folder, const std::string& input, int frames, std::string& trace,
                const std::vector<std::string>& extraArgs = {}, const std::string& traceOnly = "Minigame::") {
    return RunWithStills(folder, input, frames, nullptr, 0, trace, extraArgs, traceOnly);
}

// How many traced lines are the call given, or start with it.
inline int CountExact(const std::string& trace, const std::string& line) {
    std::istringstream lines(trace);
    int n = 0;
    for (std::string l; std::getline(lines, l);) n += l == line ? 1 : 0;
    return n;
}
inline int CountStarting(const std::string& trace, const std::string& start) {
    std::istringstream lines(trace);
    int n = 0;
    for (std::string l; std::getline(lines, l);) n += l.rfind(start, 0) == 0 ? 1 : 0;
    return n;
}

template <size_t N>
void CompareStills(const std::string& folder, const Still (&stills)[N]) {
    const std::filesystem::path dir = std::filesystem::path(MARROWFEN_BINARY_DIR) / folder;
    for (const Still& s : stills) runstill::CompareStill(dir / (std::string(s.name) + ".png"), s.name);
}

}  // namespace minigamerun
