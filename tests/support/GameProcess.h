#pragma once
// Runs the built game executable as a user would, for the tests that boot it.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace gameprocess {

inline const std::string kGame = MARROWFEN_BINARY_DIR "/marrowfen";

struct SpawnOptions {
    // Standard output and standard error go to these files (empty: discarded).
    std::string outFile;
    std::string errFile;
    // A program found on the PATH, with its arguments, that starts the game:
    // the game's path and arguments follow them.
    std::vector<std::string> launcher;
    // The game starts with SIGTERM blocked, so a signal sent at once waits
    // until the game has installed its handlers.
    bool blockTerm = false;
    // NAME=value entries added to (or replacing those of) the environment.
    std::vector<std::string> extraEnv;
    // A headless run (or a frame-rate run) that takes no picture draws none
    // (--no-draw), and one that takes pictures of its frames draws only the
    // frames just before them (--draw-before-shots), unless it says it needs
    // every frame drawn.
    bool draws = false;
};

inline SpawnOptions OutputTo(std::string file) {
    SpawnOptions o;
    o.outFile = std::move(file);
    return o;
}
inline SpawnOptions TermBlocked() {
    SpawnOptions o;
    o.blockTerm = true;
    return o;
}
inline SpawnOptions WithEnv(std::vector<std::string> env) {
    SpawnOptions o;
    o.extraEnv = std::move(env);
    return o;
}

// One data folder for the runs of this test program, removed at its end.
inline const std::string& PrivateDataFolder() {
    static const std::string folder = [] {
        std::string pattern = "/tmp/marrowfen-run-data-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) return std::string("/tmp/marrowfen-run-data");
        static const std::string kept = pattern;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(kept, ec);
        });
        return pattern;
    }();
    return folder;
}

inline constexpr int kDrawBeforeShots = 60;

inline bool Given(const std::vector<std::string>& args, const char* option) {
    for (const std::string& a : args)
        if (a == option || a.rfind(std::string(option) + "=", 0) == 0) return true;
    return false;
}

inline pid_t Spawn(std::vector<std::string> args, SpawnOptions options = {}) {
    const bool headless = Given(args, "--headless") || Given(args, "--benchmark-frames");
    if (!options.draws && headless && !Given(args, "--screenshot")) {
        if (!Given(args, "--screenshot-at")) {
            args.erase(std::remove(args.begin(), args.end(), std::string("--headless")), args.end());
            args.push_back("--no-draw");
        } else if (!Given(args, "--draw-before-shots")) {
            // Enough for the effects that carry pictures from frame to frame.
            args.insert(args.end(), {"--draw-before-shots", std::to_string(kDrawBeforeShots)});
        }
    }
    args.insert(args.begin(), kGame);
    args.insert(args.begin(), options.launcher.begin(), options.launcher.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const char* out = options.outFile.empty() ? "/dev/null" : options.outFile.c_str();
    posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const char* err = options.errFile.empty() ? "/dev/null" : options.errFile.c_str();
    posix_spawn_file_actions_addopen(&actions, 2, err, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    if (options.blockTerm) {
        sigset_t mask;
        sigemptyset(&mask);
        sigaddset(&mask, SIGTERM);
        posix_spawnattr_setsigmask(&attr, &mask);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    }
    // A run keeps its saved games away from the player's: a private data
    // folder unless the test gives one (or --save-dir).
    bool dataGiven = false;
    for (const std::string& x : options.extraEnv) dataGiven |= x.rfind("XDG_DATA_HOME=", 0) == 0;
    if (!dataGiven) options.extraEnv.push_back("XDG_DATA_HOME=" + PrivateDataFolder());
    std::vector<char*> env;
    for (std::string& e : options.extraEnv) env.push_back(e.data());
    for (char** e = environ; *e; ++e) {
        bool replaced = false;
        for (const std::string& x : options.extraEnv) replaced |= std::strncmp(*e, x.c_str(), x.find('=') + 1) == 0;
        if (!replaced) env.push_back(*e);
    }
    env.push_back(nullptr);
    const int failed = options.launcher.empty()
                           ? posix_spawn(&pid, kGame.c_str(), &actions, &attr, argv.data(), env.data())
                           : posix_spawnp(&pid, args[0].c_str(), &actions, &attr, argv.data(), env.data());
    if (failed != 0) pid = -1;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The exit status, or 128 + the signal that ended the game.
inline int WaitExit(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace gameprocess
