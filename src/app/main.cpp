// The program entry: starts the host platform from the command line (see
// platform/Platform.h for the options, among them --frames and
// --screenshot), then runs the game's start-up and main loop, which end only
// through a reset, power-off or return to the system menu.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/TraceFile.h"
#include "formats/ArchiveDirectory.h"
#include "game/flow/FrameRateRun.h"
#include "game/flow/GameMain.h"
#include "host/Disc.h"
#include "host/Panic.h"
#include "host/Platform.h"
#include "host/gx/sw/SwControls.h"

namespace {

// A folder holding none of the disc's archives is no game disc: said once,
// rather than a line for every file the start-up would then miss.
bool HoldsGameDisc() {
    std::string hostPath;
    for (const char* file : {formats::kStreamDirectoryName, formats::kStreamImageName,
                             formats::kActionTreeDirectoryName, formats::kActionTreeImageName})
        if (platform::DiscResolvePath(file, &hostPath)) return true;
    return false;
}

#if defined(MARROWFEN_TRACE_POINTS)
// Builds that carry the tests let a test follow a whole run's calls:
// MARROWFEN_TRACE_FILE names the file the trace points go to, and
// MARROWFEN_TRACE_ONLY (comma-separated beginnings of their names) the ones
// it wants.
void StreamTraceFromEnvironment() {
    const char* file = std::getenv("MARROWFEN_TRACE_FILE");
    if (file == nullptr || *file == '\0') return;
    std::vector<std::string> prefixes;
    if (const char* only = std::getenv("MARROWFEN_TRACE_ONLY")) {
        std::string list = only;
        for (size_t start = 0; start <= list.size();) {
            size_t end = list.find(',', start);
            if (end == std::string::npos) end = list.size();
            if (end > start) prefixes.push_back(list.substr(start, end - start));
            start = end + 1;
        }
    }
    constexpr size_t kMaxTraceBytes = size_t(64) << 20;
    if (!trace::StreamTo(file, std::move(prefixes), kMaxTraceBytes))
        std::fprintf(stderr, "trace file '%s' cannot be written\n", file);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
#if defined(MARROWFEN_TRACE_POINTS)
    StreamTraceFromEnvironment();
#endif
    if (!platform::Startup(argc, argv, MARROWFEN_DEFAULT_DISC, &status)) return status;
    if (!HoldsGameDisc())
        OSStartupError("the folder '%s' holds no game disc (give the game's disc folder with --disc DIR)",
                       platform::DiscRoot().c_str());
    // The start-up's frames come before the running game's first.
    if (!FrameRateRun::DrawsFrame(1)) GXHostSetDrawing(false);
    GameMain();
}
