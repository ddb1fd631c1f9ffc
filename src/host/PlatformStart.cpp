// The platform's start: the command line, the checks that stop a run before
// it begins, and the choice of backend. Apart from the rest of the platform
// so that programs that never start one (the tests below the game) do not
// link the window's backend and its libraries.
#include "host/Platform.h"

#include <dirent.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "host/Disc.h"
#include "host/Host.h"
#include "host/OSSystem.h"
#include "host/OSTime.h"
#include "host/PlatformRun.h"
#include "host/SaveStore.h"
#include "host/SoundCapture.h"
#include "host/Video.h"
#include "host/remote/RemoteScript.h"

namespace platform {

namespace {

// Goes to stdout for --help and to stderr after a parse error; an error from Start is printed
// without it. Nothing but the --frames limit is tied to the code by an assertion, so a new option
// or default has to be changed here by hand as well as in ParseOptions.
const char kUsage[] =
    "usage: marrowfen [options]\n"
    "  --disc DIR          disc root folder (default: the built sample disc)\n"
    "  --headless          run without a window, as fast as the machine allows\n"
    "  --no-draw           headless, and draw no pictures (a run that checks only\n"
    "                      sound or traces); not with --screenshot or --screenshot-at\n"
    "  --draw-before-shots N  headless: draw only the N frames up to each\n"
    "                      --screenshot-at frame (for runs whose pictures depend\n"
    "                      on no earlier frame); not with --screenshot\n"
    "  --frames N          end the run after N frames (1 to 999999999)\n"
    "  --screenshot FILE   write the last frame shown as PNG at the end\n"
    "  --benchmark-frames N  headless: run N frames as fast as possible once the\n"
    "                      game runs, then print the frames per second and where\n"
    "                      the frame's time went (with --flythrough N may be\n"
    "                      left out: the whole fly-through; with --input: until\n"
    "                      the input file ends)\n"
    "  --flythrough        fly along the point list \"TownTour\" from morning to\n"
    "                      night, into the building at its end\n"
    "  --flythrough-frames N  the tour's length in frames (default 2400)\n"
    "  --screenshot-at N:FILE  write the picture of the running game's frame N\n"
    "                      as PNG (may be given several times)\n"
    "  --input FILE        play the remotes from a scripted input file\n"
    "  --sound-capture FILE  write the main sound mix as a WAV file\n"
    "  --save-dir DIR      the folder of the saved games (default:\n"
    "                      $XDG_DATA_HOME/marrowfen/save)\n"
    "  --language L        console language: en fr de it es nl ja (default en)\n"
    "  --aspect A          4:3 or 16:9 (default 4:3)\n"
    "  --hz F              50 or 60 (default 60)\n"
    "  --progressive       progressive video output\n"
    "  --sound S           mono, stereo or surround (default stereo)\n"
    "  --help              show this text\n"
    "Without a display (DISPLAY, WAYLAND_DISPLAY) the game runs headless; Ctrl-C\n"
    "stops it. Exit status: 0 after a power-off or the last of --frames, 1 when\n"
    "the run failed (a panic, a screenshot not written, a frame-rate run cut\n"
    "short), 2 for a bad option or a start-up error (disc folder or its\n"
    "streaming archive, input script, screenshot or sound capture path).\n";

// One row of an option's word table: the text accepted on the command line and the console setting
// it selects.
struct Named {
    const char* name;
    uint8_t value;
};

// A word without a row here is refused as a bad value, so a further language needs its row as well
// as its place in the usage text.
const Named kLanguages[] = {{"ja", SC_LANG_JAPANESE}, {"en", SC_LANG_ENGLISH}, {"de", SC_LANG_GERMAN},
                            {"fr", SC_LANG_FRENCH},   {"es", SC_LANG_SPANISH}, {"it", SC_LANG_ITALIAN},
                            {"nl", SC_LANG_DUTCH}};
const Named kAspects[] = {{"4:3", SC_ASPECT_RATIO_4x3}, {"16:9", SC_ASPECT_RATIO_16x9}};
const Named kSoundModes[] = {
    {"mono", SC_SOUND_MODE_MONO}, {"stereo", SC_SOUND_MODE_STEREO}, {"surround", SC_SOUND_MODE_SURROUND}};

// Taking the array by reference lets the compiler deduce N, so the loop covers the whole table
// without a count or an end marker. The match is exact: "en" is found, "EN" is not. *out is
// written on a match alone, so a refused word leaves the default setting as it was.
template <size_t N>
bool FindNamed(const Named (&table)[N], const std::string& text, uint8_t* out) {
    for (const Named& n : table) {
        if (text == n.name) {
            *out = n.value;
            return true;
        }
    }
    return false;
}

static_assert(kMaxFrames == 999999999, "the usage text states the --frames limit");

// Whole numbers from 1 to kMaxFrames (nine digits keep the sum in range).
bool ParsePositive(const std::string& text, int* out) {
    // The length is counted in characters, not in value: "007" gives 7, but the ten characters of
    // "0000000012" are refused. Nine digits reach 999999999 at most, well inside an int.
    if (text.empty() || text.size() > 9) return false;
    int value = 0;
    for (char c : text) {
        // Signs and spaces fail here too, so "+5", "-1" and "5 " are all refused.
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    // Zero is refused because a 0 in Options already means no limit or not given. The upper bound
    // cannot be passed with nine digits as long as kMaxFrames is the largest of them; it starts to
    // count if that constant is lowered.
    if (value <= 0 || value > kMaxFrames) return false;
    *out = value;
    return true;
}

// A variable that is set but empty counts as no display. A true result says only that a display is
// named, not that a window can be opened on it; Start deals with that case when it gets no SDL
// backend.
bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// The disc root must be a folder that lists at start-up; a disc that goes
// away later is the disc-error screen's business.
bool MountDisc(const std::string& dir, std::string* error) {
    const bool mounted = DiscMount(dir);
    DIR* listing = opendir(dir.c_str());
    // Saved before closedir, which may change errno. The value has a meaning only when opendir
    // failed; if the folder lists but DiscMount refused it, the message uses the text of ENOTDIR
    // instead.
    const int listError = errno;
    if (listing) closedir(listing);
    if (mounted && listing) return true;
    *error = "cannot read the disc folder '" + dir + "': " +
             std::strerror(listing ? ENOTDIR : listError) + " (give the game's disc folder with --disc DIR)";
    return false;
}

// Refuses, before the run, a screenshot path that can never be written: a
// folder, something other than a regular file (a pipe would hold the game
// up for ever), or a file in a folder that does not exist. Other failures
// (no permission, a full disc) show when the picture is written.
bool CheckOutputPath(const std::string& path, const char* what, const char* example, std::string* error) {
    namespace fs = std::filesystem;
    // With an error_code the filesystem calls do not throw. The code itself is not looked at: a
    // file that does not exist yet gives the status "not found", which passes the next two tests,
    // so a new file is accepted. The status follows symbolic links, so a link to a folder is
    // treated as a folder.
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // Tested before the regular-file check, which would also catch a folder but with a less
    // helpful message.
    if (fs::is_directory(status)) {
        *error = std::string(what) + " '" + path + "' is a folder; give a file name such as " + example;
        return false;
    }
    // An existing regular file passes, while /dev/null, for example, is refused as a device. The
    // message forms its plural by adding an "s" to what, so that text must be a singular noun.
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        *error = std::string(what) + " '" + path + "' is " + (fs::is_fifo(status) ? "a pipe" : "not a regular file") +
                 "; " + what + "s are written to regular files only";
        return false;
    }
    // "out/shot.png" has the parent "out", but a bare "shot.png" has an empty one. An empty path
    // is not a directory, so without the "." every plain file name would be refused.
    fs::path parent = fs::path(path).parent_path();
    if (parent.empty()) parent = ".";
    if (!fs::is_directory(parent, ec)) {
        *error = std::string(what) + " '" + path + "': the folder '" + parent.string() +
                 (fs::exists(parent, ec) ? "' is not a folder" : "' does not exist");
        return false;
    }
    return true;
}

// Serves both --screenshot and the files of --screenshot-at, so their messages read the same.
bool CheckScreenshotPath(const std::string& path, std::string* error) {
    return CheckOutputPath(path, "screenshot", "shot.png", error);
}

// Said once when the game falls back to headless by itself, so that a run
// with no window and no output does not look like a hang.
void ReportHeadless(bool noDisplay, int frames) {
    // False here means that a display was named but the SDL backend could not be had; then only
    // the advice on stopping the run is printed.
    if (noDisplay) {
        std::fputs("marrowfen: no display (neither DISPLAY nor WAYLAND_DISPLAY is set): running headless; "
                   "with a display the game opens a window\n",
                   stderr);
    }
    // A frames value of 0 is a run without limit, which needs the other advice.
    if (frames > 0) {
        std::fprintf(stderr, "marrowfen: the run ends after %d frames; Ctrl-C stops it sooner\n", frames);
    } else {
        std::fputs("marrowfen: stop it with Ctrl-C (or end it after N frames with --frames N)\n", stderr);
    }
}

}  // namespace

const char* UsageText() { return kUsage; }

// Reads the words once from left to right. A repeated option overwrites its earlier value, except
// --screenshot-at, which collects. Rules between options wait until after the loop, so their order
// on the command line does not matter. *options is filled along the way and may hold part of the
// command line when the result is kError or kHelp.
ParseResult ParseOptions(int argc, const char* const* argv, Options* options, std::string* message) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        const size_t eq = arg.find('=');
        // The split is at the first '=', so a value may contain more of them: "--disc=a=b" gives
        // the option "--disc" and the value "a=b". Words without the two dashes stay whole.
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        // Uses the text after '=' if there was one, even an empty one, and otherwise takes the
        // next word and moves i past it, so that the loop does not read it as an option. The next
        // word is taken whatever it looks like: in "--disc --headless" the folder is named
        // "--headless".
        auto needValue = [&]() -> bool {
            if (hasValue) return true;
            if (i + 1 >= argc) {
                *message = "option " + arg + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        // Returns the error result so that a branch can leave with a single statement; it quotes
        // value, so it is of use only after needValue.
        auto bad = [&]() {
            *message = "bad value '" + value + "' for " + arg;
            return ParseResult::kError;
        };

        // Ends the reading at once: mistakes in later words go unreported, while one in an earlier
        // word has already returned kError.
        if (arg == "--help" || arg == "-h") return ParseResult::kHelp;
        if (arg == "--headless" || arg == "--progressive" || arg == "--no-draw") {
            if (hasValue) {
                *message = "option " + arg + " takes no value";
                return ParseResult::kError;
            }
            if (arg == "--progressive") {
                options->settings.progressive = true;
            } else {
                // --no-draw implies --headless, so this line serves both.
                options->headless = true;
                if (arg == "--no-draw") options->draw = false;
            }
        } else if (arg == "--disc") {
            if (!needValue()) return ParseResult::kError;
            // Catches "--disc=" and an empty quoted word, both of which needValue lets through.
            if (value.empty()) return bad();
            options->discDir = value;
        } else if (arg == "--frames") {
            if (!needValue()) return ParseResult::kError;
            if (!ParsePositive(value, &options->frames)) {
                *message = "bad value '" + value + "' for --frames: give a whole number from 1 to " +
                           std::to_string(kMaxFrames);
                return ParseResult::kError;
            }
        } else if (arg == "--benchmark-frames") {
            // Without a number (the last word, or another option next) the
            // run is as long as the fly-through or the input file; settled
            // once all is read.
            if (!hasValue && (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0)) {
                // Provisional: it stands for "no number given" until the check after the loop.
                // ParsePositive yields nothing below 1, so a number from the user cannot be
                // mistaken for this marker or for kUntilInputEnds.
                options->benchmarkFrames = kWholeFlyThrough;
                options->headless = true;
                continue;
            }
            if (!needValue()) return ParseResult::kError;
            if (!ParsePositive(value, &options->benchmarkFrames)) {
                *message = "bad value '" + value + "' for --benchmark-frames: give a whole number from 1 to " +
                           std::to_string(kMaxFrames);
                return ParseResult::kError;
            }
            options->headless = true;
        } else if (arg == "--flythrough") {
            if (hasValue) {
                *message = "option " + arg + " takes no value";
                return ParseResult::kError;
            }
            options->flythrough = true;
        } else if (arg == "--draw-before-shots") {
            if (!needValue()) return ParseResult::kError;
            if (!ParsePositive(value, &options->drawBeforeShots)) {
                *message = "bad value '" + value + "' for --draw-before-shots: give a whole number from 1 to " +
                           std::to_string(kMaxFrames);
                return ParseResult::kError;
            }
            options->headless = true;
        } else if (arg == "--flythrough-frames") {
            // Sets the length alone; the tour itself still has to be asked for with --flythrough.
            if (!needValue()) return ParseResult::kError;
            if (!ParsePositive(value, &options->flythroughFrames)) {
                *message = "bad value '" + value + "' for --flythrough-frames: give a whole number from 1 to " +
                           std::to_string(kMaxFrames);
                return ParseResult::kError;
            }
        } else if (arg == "--screenshot-at") {
            if (!needValue()) return ParseResult::kError;
            // The first colon divides the value, so the file name may hold others: "120:a:b.png"
            // is frame 120 and the file "a:b.png". "120", ":a.png" and "120:" are refused for want
            // of a colon, a frame and a file name.
            const size_t colon = value.find(':');
            int frame = 0;
            if (colon == std::string::npos || !ParsePositive(value.substr(0, colon), &frame) ||
                colon + 1 >= value.size()) {
                *message = "bad value '" + value + "' for --screenshot-at: give FRAME:FILE, FRAME from 1 to " +
                           std::to_string(kMaxFrames);
                return ParseResult::kError;
            }
            // Entries keep the order of the command line, and the same frame may appear more than
            // once.
            options->screenshotsAt.push_back({frame, value.substr(colon + 1)});
        } else if (arg == "--screenshot") {
            if (!needValue()) return ParseResult::kError;
            if (value.empty()) return bad();
            options->screenshot = value;
        } else if (arg == "--sound-capture") {
            if (!needValue()) return ParseResult::kError;
            if (value.empty()) return bad();
            options->soundCapture = value;
        } else if (arg == "--save-dir") {
            if (!needValue()) return ParseResult::kError;
            if (value.empty()) return bad();
            options->saveDir = value;
        } else if (arg == "--input") {
            if (!needValue()) return ParseResult::kError;
            if (value.empty()) return bad();
            options->inputScript = value;
        } else if (arg == "--language") {
            if (!needValue()) return ParseResult::kError;
            if (!FindNamed(kLanguages, value, &options->settings.language)) return bad();
        } else if (arg == "--aspect") {
            if (!needValue()) return ParseResult::kError;
            if (!FindNamed(kAspects, value, &options->settings.aspectRatio)) return bad();
        } else if (arg == "--sound") {
            if (!needValue()) return ParseResult::kError;
            if (!FindNamed(kSoundModes, value, &options->settings.soundMode)) return bad();
        } else if (arg == "--hz") {
            if (!needValue()) return ParseResult::kError;
            if (value == "50") options->settings.euRgb60 = false;
            else if (value == "60") options->settings.euRgb60 = true;
            else return bad();
        } else {
            *message = "unknown option " + std::string(argv[i]);
            // The message quotes argv[i], not arg, to show the word as typed with any "=value".
            // That holds because no branch has called needValue, so i has not moved.
            return ParseResult::kError;
        }
    }
    // Has to follow the loop, since --no-draw may come before or after the options it conflicts
    // with.
    if (!options->draw && (!options->screenshot.empty() || !options->screenshotsAt.empty())) {
        *message = "--no-draw draws no pictures: it cannot be given with --screenshot or --screenshot-at";
        return ParseResult::kError;
    }
    if (options->drawBeforeShots > 0 && !options->screenshot.empty()) {
        *message = "--draw-before-shots draws only before the frames of --screenshot-at: it cannot be given with --screenshot";
        return ParseResult::kError;
    }
    // Settles the missing number. With --flythrough the marker stays, even if --input is given
    // too; with --input alone it becomes kUntilInputEnds; with neither there is nothing to measure
    // the run by, and it is an error.
    if (options->benchmarkFrames == kWholeFlyThrough && !options->flythrough) {
        if (options->inputScript.empty()) {
            *message = "--benchmark-frames needs a number of frames (it may be left out only with --flythrough or --input)";
            return ParseResult::kError;
        }
        options->benchmarkFrames = kUntilInputEnds;
    }
    return ParseResult::kOk;
}

// On false the caller should end the program with *exitStatus, as the reason is already printed.
// On true *exitStatus is left unwritten.
bool Startup(int argc, char** argv, const char* defaultDisc, int* exitStatus) {
    Options options;
    // A std::string must not be built from a null pointer, so a null default becomes an empty
    // path. Set before parsing, so that --disc replaces it.
    options.discDir = defaultDisc ? defaultDisc : "";
    std::string message;
    switch (ParseOptions(argc, argv, &options, &message)) {
        case ParseResult::kHelp:
            std::fputs(kUsage, stdout);
            *exitStatus = 0;
            return false;
        case ParseResult::kError:
            std::fprintf(stderr, "marrowfen: %s\n%s", message.c_str(), kUsage);
            *exitStatus = 2;
            return false;
        case ParseResult::kOk:
            break;
    }
    // Kept once the words have parsed and before the platform starts, so that RestartProgram has
    // them from the first moment the run can ask for a restart.
    KeepCommandLine(argc, argv);
    if (!Start(options, &message)) {
        std::fprintf(stderr, "marrowfen: %s\n", message.c_str());
        *exitStatus = 2;
        return false;
    }
    return true;
}

// Goes from what can be refused to what cannot: output paths, disc and input script each return
// false with *error filled before a backend is made. After that a missing window leads to the null
// backend and no longer to an error.
bool Start(const Options& options, std::string* error) {
    // Comes first so that CurrentOptions and the exit status belong to this run during all the
    // steps below.
    BeginRun(options);
    if (!options.screenshot.empty() && !CheckScreenshotPath(options.screenshot, error)) return false;
    for (const auto& shot : options.screenshotsAt) {
        if (!CheckScreenshotPath(shot.second, error)) return false;
    }
    // The || makes SoundCaptureOpen depend on the path check: a folder or a pipe is refused before
    // the capture tries to open it.
    if (!options.soundCapture.empty() &&
        (!CheckOutputPath(options.soundCapture, "sound capture", "sound.wav", error) ||
         !SoundCaptureOpen(options.soundCapture, error)))
        return false;
    // Settings and save folder are in place before OSInit and all that follows it, so no later
    // step sees the defaults instead.
    SetConsoleSettings(options.settings);
    if (!options.saveDir.empty()) savestore::SetFolder(options.saveDir);
    OSInit();
    InstallSignalHandlers();

    if (!MountDisc(options.discDir, error)) return false;
    DVDInit();

    // Before the window opens: a bad script ends the start-up. The backend
    // chosen plays it.
    std::unique_ptr<remote::ScriptPlayer> script;
    // Without --input the pointer stays empty, and script.get() hands the backend a null.
    if (!options.inputScript.empty()) {
        script = std::make_unique<remote::ScriptPlayer>();
        if (!script->LoadFile(options.inputScript, error)) return false;
    }

    std::unique_ptr<HostBackend> backend;
    const bool display = HasDisplay();
    // Tried only when a window is allowed and a display is named. Both a skipped attempt and a
    // null result end in the null backend below.
    if (!options.headless && display) backend = CreateSdlBackend(options.settings, script.get());
    if (!backend) {
        backend = CreateNullBackend(script.get());
        // A run that asked for --headless gets no notice; it is meant for the fallback.
        if (!options.headless) ReportHeadless(!display, options.frames);
    }
    // This and the name test below need the backend, so they come before the std::move that leaves
    // the local pointer empty.
    DiscSetThreadedReads(backend->ThreadedDiscReads());
    // Headless and scripted runs are deterministic: their clock moves with
    // the pictures. A script's times count frames shown, so in a window too
    // a load must not show frames that move them while the game cannot
    // take the input yet.
    const bool headless = std::string(backend->Name()) == "null";
    // Uses the backend actually chosen, not options.headless, so a run that fell back to headless
    // gets the fixed clock too. It is switched on before SetBackend and VIInit; from here the time
    // base moves only through OSAdvanceFixedClock.
    if (headless || script) OSSetFixedClock(true);
    SetBackend(std::move(backend));
    // Nobody watches a headless run, and its clock moves with the pictures,
    // not with the wall: it need not wait for the retraces.
    VideoSetUnpaced(headless || options.benchmarkFrames != 0);
    // The game writes its display buffers only through display copies.
    VideoCopyInBackground(true);

    // A value of 0 means no limit. Pacing, background copies and the limit are all set before
    // VIInit, so they apply from the first picture.
    VideoSetFrameLimit(options.frames);
    VIInit();
    return true;
}

}  // namespace platform
