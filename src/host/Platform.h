#pragma once
// Start-up and shutdown of the host platform: the command line, the choice
// of backend (host/Host.h: the SDL window, or headless), the disc root, the
// console settings and the orderly end of the program.
//
// Options:
//   --disc DIR          the disc root folder (default: the built sample disc)
//   --headless          no window, even when a display is available (without
//                       a display the game runs headless anyway, and says so);
//                       a headless run does not wait for the retraces
//   --no-draw           headless, and no pictures drawn (the game applies it:
//                       Options::draw); not with --screenshot or
//                       --screenshot-at
//   --draw-before-shots N  headless, and only the N frames up to each
//                       --screenshot-at frame drawn (the game applies it:
//                       Options::drawBeforeShots); not with --screenshot
//   --frames N          end the run (as a power-off) after N shown frames,
//                       N from 1 to kMaxFrames
//   --screenshot FILE   at the end, write the last picture shown as PNG
//   --benchmark-frames N  a frame-rate run (headless): once the game is
//                       running, N frames as fast as the machine draws them,
//                       then the frames per second, the speed against the
//                       console's 30 and where the frame's time went; the
//                       run then ends as after --frames
//                       (N may be left out with --flythrough: the run is
//                       then the whole fly-through; or with --input: the
//                       run then lasts until the input file's last change)
//   --flythrough        the camera flies along the point list "TownTour"
//                       from morning to night and into the building at its
//                       end (game/flow/FlyThrough.h); headless, the run
//                       ends after it
//   --flythrough-frames N  the tour's length in frames (default 2400)
//   --screenshot-at N:FILE  write the picture of the running game's frame N
//                       (counted from its first frame, 1) as PNG; may be
//                       given several times
//   --input FILE        play the remotes from a scripted input file
//   --sound-capture FILE  write the main sound mix as a WAV file as it is
//                       made (checked as --screenshot)
//   --save-dir DIR      the folder of the saved games (host/SaveStore.h;
//                       default $XDG_DATA_HOME/marrowfen/save)
//   --language L        console language: en fr de it es nl ja (default en)
//   --aspect A          4:3 or 16:9 (default 4:3)
//   --hz F              50 or 60 (default 60)
//   --progressive       progressive video output
//   --sound S           mono, stereo or surround (default stereo)
//   --help              this list
// Values may also be given as --option=value.
//
// Headless runs (the null backend) keep a fixed clock: game time moves one
// retrace per picture the game hands to the video interface, so a run draws
// the same pictures on every machine.
//
// Exit status: 0 after a power-off (or the last of --frames), 1 when the run
// failed (a panic, a screenshot that could not be written or whose frame
// never came, a frame-rate run that ended before its report), 2 for a bad
// option or a start-up error: a disc folder that cannot be read, an input
// script that cannot be read or parsed, a screenshot path that is a folder,
// a pipe or a device, or lies in a missing folder (and so for a sound
// capture's path).
#include <string>
#include <utility>
#include <vector>

#include "host/Settings.h"

namespace platform {

struct Options {
    std::string discDir;
    bool headless = false;
    bool draw = true;  // --no-draw: the rasterizer drops every draw
    int drawBeforeShots = 0;  // 0: every frame drawn
    int frames = 0;  // 0: no limit
    int benchmarkFrames = 0;  // 0: no frame-rate run; kWholeFlyThrough
    bool flythrough = false;
    int flythroughFrames = 0;  // 0: the tour's default length
    std::string screenshot;
    std::vector<std::pair<int, std::string>> screenshotsAt;  // frame, file
    std::string inputScript;  // a scripted input file for the remotes
    std::string soundCapture;  // the WAV file the sound mix is written to
    std::string saveDir;  // empty: the user's save folder
    ConsoleSettings settings;
};

// --benchmark-frames without a number: as long as the fly-through.
constexpr int kWholeFlyThrough = -1;
// --benchmark-frames without a number with --input (and no --flythrough):
// until the input file has made its last change.
constexpr int kUntilInputEnds = -2;

// The largest --frames value: nine digits (more than six months at 60 Hz).
constexpr int kMaxFrames = 999999999;

enum class ParseResult { kOk, kHelp, kError };

// Reads the command line over the given defaults. kError leaves a message.
ParseResult ParseOptions(int argc, const char* const* argv, Options* options, std::string* message);
const char* UsageText();

// Parses the command line and starts the platform. When the program must
// stop instead, returns false with the exit status after printing why: 0 for
// --help, 2 for a bad option (with the usage) or a start-up error.
bool Startup(int argc, char** argv, const char* defaultDisc, int* exitStatus);
// Starts the platform with the given options (what Startup does after
// parsing): settings, OS, signals, disc, input script, host backend. False
// with a message for a start-up error: the disc folder cannot be read, the
// input script cannot be read or parsed, or the screenshot path can never be
// written (a folder, or a missing folder).
bool Start(const Options& options, std::string* error);
const Options& CurrentOptions();
// The status the program exits with when it ends in order: 0, or 1 once
// the run failed (SetRunFailed, or Shutdown could not write the screenshot).
int ExitStatus();
// Marks the run as failed: an output its command line asked for could not
// be made. The reason has been printed by the caller.
void SetRunFailed();
// The game's check of the outputs it makes for the command line (pictures
// of given frames, a frame-rate report): run once by Shutdown when the
// program ends for good (not before a restart), it reports what is missing
// and calls SetRunFailed.
void SetEndOfRunCheck(void (*check)());

// Ends the platform in order, once: runs the end-of-run check (unless the
// program restarts), writes the screenshot, closes the window, stops the
// disc reader. Called by OSShutdownSystem, OSReturnToMenu and OSRestart,
// and by main when it returns.
void Shutdown(bool restarting = false);

// Runs the host's pending work on the calling thread: requests raised by
// signals and, in deferred mode, this thread's queued disc reads.
void PollHost();

// Runs the program again with its own command line (after Shutdown).
[[noreturn]] void RestartProgram();

}  // namespace platform
