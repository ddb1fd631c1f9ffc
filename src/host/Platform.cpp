// The rest of the platform: the run's options and exit status, and its
// orderly end.
#include "host/Platform.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/Disc.h"
#include "host/Host.h"
#include "host/OSSystem.h"
#include "host/PlatformRun.h"
#include "host/Png.h"
#include "host/SoundCapture.h"
#include "host/Video.h"

namespace platform {

namespace {

// BeginRun copies the whole struct here, and Shutdown still reads the screenshot path from it at
// the end of the run.
Options gOptions;
std::atomic<bool> gShutDown{false};
std::atomic<int> gExitStatus{0};
std::atomic<void (*)()> gEndOfRunCheck{nullptr};
std::vector<std::string> gCommandLine;

}  // namespace

void BeginRun(const Options& options) {
    gOptions = options;
    gShutDown = false;
    gExitStatus = 0;
}

void KeepCommandLine(int argc, char** argv) { gCommandLine.assign(argv, argv + argc); }

const Options& CurrentOptions() { return gOptions; }

int ExitStatus() { return gExitStatus; }

void SetRunFailed() { gExitStatus = 1; }

void SetEndOfRunCheck(void (*check)()) { gEndOfRunCheck = check; }

void Shutdown(bool restarting) {
    // One caller gets through per BeginRun. A panic raised by the check or the screenshot code
    // comes back here from EndRun, returns at once and goes on to exit.
    if (gShutDown.exchange(true)) return;
    // First of all, while the backend and the sound capture are still in place; a panic's shutdown
    // runs it too, a restart does not.
    if (void (*check)() = gEndOfRunCheck.load(); !restarting && check) check();
    if (!gOptions.screenshot.empty()) {
        Framebuffer picture;
        if (!VideoLastPicture(&picture)) {
            std::fprintf(stderr, "marrowfen: no frame was shown; '%s' holds a black picture\n",
                         gOptions.screenshot.c_str());
        }
        std::string error;
        if (!WritePng(gOptions.screenshot, picture, &error)) {
            std::fprintf(stderr, "marrowfen: cannot write screenshot: %s\n", error.c_str());
            gExitStatus = 1;
        }
    }
    SetBackend(nullptr);
    if (!SoundCaptureClose()) gExitStatus = 1;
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
    // execv finds the end of the list by this null. The other pointers lead into gCommandLine,
    // which must not change before the call.
    args.push_back(nullptr);
    // On success execv does not return. The /proc link leads to the running binary whatever
    // argv[0] or the working folder is.
    if (!gCommandLine.empty()) execv("/proc/self/exe", args.data());
    std::fprintf(stderr, "marrowfen: cannot restart: %s\n", std::strerror(errno));
    std::exit(1);
}

}  // namespace platform
