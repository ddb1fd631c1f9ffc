#include "host/Platform.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/Backend.h"
#include "host/Disc.h"
#include "host/OSSystem.h"
#include "host/Png.h"
#include "host/Video.h"
#include "host/remote/RemoteScript.h"

namespace platform {

namespace {

Options gOptions;
bool gHeadless = true;
std::atomic<bool> gShutDown{false};
std::vector<std::string> gCommandLine;

const char kUsage[] =
    "usage: academy [options]\n"
    "  --disc DIR          disc root folder (default: the built sample disc)\n"
    "  --headless          run without a window\n"
    "  --frames N          end the run after N frames\n"
    "  --screenshot FILE   write the last frame shown as PNG at the end\n"
    "  --input FILE        play the remotes from a scripted input file\n"
    "  --language L        console language: en fr de it es nl ja (default en)\n"
    "  --aspect A          4:3 or 16:9 (default 4:3)\n"
    "  --hz F              50 or 60 (default 60)\n"
    "  --progressive       progressive video output\n"
    "  --sound S           mono, stereo or surround (default stereo)\n"
    "  --help              show this text\n";

struct Named {
    const char* name;
    uint8_t value;
};

const Named kLanguages[] = {{"ja", SC_LANG_JAPANESE}, {"en", SC_LANG_ENGLISH}, {"de", SC_LANG_GERMAN},
                            {"fr", SC_LANG_FRENCH},   {"es", SC_LANG_SPANISH}, {"it", SC_LANG_ITALIAN},
                            {"nl", SC_LANG_DUTCH}};
const Named kAspects[] = {{"4:3", SC_ASPECT_RATIO_4x3}, {"16:9", SC_ASPECT_RATIO_16x9}};
const Named kSoundModes[] = {
    {"mono", SC_SOUND_MODE_MONO}, {"stereo", SC_SOUND_MODE_STEREO}, {"surround", SC_SOUND_MODE_SURROUND}};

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

bool ParsePositive(const std::string& text, int* out) {
    if (text.empty() || text.size() > 9) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value <= 0) return false;
    *out = value;
    return true;
}

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

}  // namespace

const char* UsageText() { return kUsage; }

ParseResult ParseOptions(int argc, const char* const* argv, Options* options, std::string* message) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        const size_t eq = arg.find('=');
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        auto needValue = [&]() -> bool {
            if (hasValue) return true;
            if (i + 1 >= argc) {
                *message = "option " + arg + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        auto bad = [&]() {
            *message = "bad value '" + value + "' for " + arg;
            return ParseResult::kError;
        };

        if (arg == "--help" || arg == "-h") return ParseResult::kHelp;
        if (arg == "--headless" || arg == "--progressive") {
            if (hasValue) {
                *message = "option " + arg + " takes no value";
                return ParseResult::kError;
            }
            if (arg == "--headless") options->headless = true;
            else options->settings.progressive = true;
        } else if (arg == "--disc") {
            if (!needValue()) return ParseResult::kError;
            if (value.empty()) return bad();
            options->discDir = value;
        } else if (arg == "--frames") {
            if (!needValue()) return ParseResult::kError;
            if (!ParsePositive(value, &options->frames)) return bad();
        } else if (arg == "--screenshot") {
            if (!needValue()) return ParseResult::kError;
            if (value.empty()) return bad();
            options->screenshot = value;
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
            return ParseResult::kError;
        }
    }
    return ParseResult::kOk;
}

bool Startup(int argc, char** argv, const char* defaultDisc, int* exitStatus) {
    Options options;
    options.discDir = defaultDisc ? defaultDisc : "";
    std::string message;
    switch (ParseOptions(argc, argv, &options, &message)) {
        case ParseResult::kHelp:
            std::fputs(kUsage, stdout);
            *exitStatus = 0;
            return false;
        case ParseResult::kError:
            std::fprintf(stderr, "academy: %s\n%s", message.c_str(), kUsage);
            *exitStatus = 2;
            return false;
        case ParseResult::kOk:
            break;
    }
    gCommandLine.assign(argv, argv + argc);
    Start(options);
    return true;
}

void Start(const Options& options) {
    gOptions = options;
    gShutDown = false;
    SetConsoleSettings(options.settings);
    OSInit();
    InstallSignalHandlers();

    if (!DiscMount(options.discDir)) {
        std::fprintf(stderr, "academy: disc folder '%s' cannot be read; the drive reports no disc\n",
                     options.discDir.c_str());
    }
    DVDInit();

    std::unique_ptr<VideoBackend> backend;
    if (!options.headless && HasDisplay()) backend = CreateSdlBackend(options.settings);
    if (!backend) backend = CreateNullBackend();
    gHeadless = !backend->ThreadedDiscReads();
    DiscSetThreadedReads(backend->ThreadedDiscReads());
    SetBackend(std::move(backend));

    VideoSetFrameLimit(options.frames);
    VIInit();

    if (!options.inputScript.empty()) {
        std::string error;
        if (!remote::UseScriptFile(options.inputScript, &error)) {
            std::fprintf(stderr, "academy: input script '%s': %s\n", options.inputScript.c_str(), error.c_str());
        }
    }
}

const Options& CurrentOptions() { return gOptions; }

bool IsHeadless() { return gHeadless; }

void Shutdown() {
    if (gShutDown.exchange(true)) return;
    if (!gOptions.screenshot.empty()) {
        Framebuffer picture;
        if (!VideoLastPicture(&picture)) {
            std::fprintf(stderr, "academy: no frame was shown; '%s' holds a black picture\n",
                         gOptions.screenshot.c_str());
        }
        std::string error;
        if (!WritePng(gOptions.screenshot, picture, &error)) {
            std::fprintf(stderr, "academy: cannot write screenshot: %s\n", error.c_str());
        }
    }
    SetBackend(nullptr);
    DiscShutdown();
    std::fflush(stdout);
    std::fflush(stderr);
}

void PollHost() {
    DispatchHostRequests();
    DiscPump();
}

void RestartProgram() {
    std::vector<char*> args;
    for (std::string& s : gCommandLine) args.push_back(s.data());
    args.push_back(nullptr);
    if (!gCommandLine.empty()) execv("/proc/self/exe", args.data());
    std::fprintf(stderr, "academy: cannot restart: %s\n", std::strerror(errno));
    std::exit(1);
}

}  // namespace platform
