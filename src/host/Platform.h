#pragma once
// Start-up and shutdown of the host platform: the command line, the choice
// of backend (the SDL window, or headless), the disc root, the console
// settings and the orderly end of the program.
//
// Options:
//   --disc DIR          the disc root folder (default: the built sample disc)
//   --headless          no window, even when a display is available
//   --frames N          end the run (as a power-off) after N shown frames
//   --screenshot FILE   at the end, write the last picture shown as PNG
//   --language L        console language: en fr de it es nl ja (default en)
//   --aspect A          4:3 or 16:9 (default 4:3)
//   --hz F              50 or 60 (default 60)
//   --progressive       progressive video output
//   --sound S           mono, stereo or surround (default stereo)
//   --help              this list
// Values may also be given as --option=value.
#include <string>

#include "host/Settings.h"

namespace platform {

struct Options {
    std::string discDir;
    bool headless = false;
    int frames = 0;  // 0: no limit
    std::string screenshot;
    std::string inputScript;  // a scripted input file for the remotes
    ConsoleSettings settings;
};

enum class ParseResult { kOk, kHelp, kError };

// Reads the command line over the given defaults. kError leaves a message.
ParseResult ParseOptions(int argc, const char* const* argv, Options* options, std::string* message);
const char* UsageText();

// Parses the command line and starts the platform. When the program must
// stop instead (bad option, --help), returns false with the exit status
// (2 for a bad option, 0 for --help) after printing the usage.
bool Startup(int argc, char** argv, const char* defaultDisc, int* exitStatus);
// Starts the platform with the given options (what Startup does after
// parsing): settings, OS, signals, disc, video backend.
void Start(const Options& options);
const Options& CurrentOptions();
bool IsHeadless();

// Ends the platform in order, once: writes the screenshot, closes the
// window, stops the disc reader. Called by OSShutdownSystem, OSReturnToMenu
// and OSRestart, and by main when it returns.
void Shutdown();

// Runs the host's pending work on the calling thread: requests raised by
// signals and, in deferred mode, this thread's queued disc reads.
void PollHost();

// Runs the program again with its own command line (after Shutdown).
[[noreturn]] void RestartProgram();

}  // namespace platform
