// The program entry: starts the host platform from the command line (see
// platform/Platform.h for the options, among them --frames and
// --screenshot), then runs the game's start-up and main loop, which end only
// through a reset, power-off or return to the system menu.
#include <string>

#include "formats/ArchiveDirectory.h"
#include "game/flow/GameMain.h"
#include "host/Disc.h"
#include "host/Panic.h"
#include "host/Platform.h"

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

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    if (!platform::Startup(argc, argv, MARROWFEN_DEFAULT_DISC, &status)) return status;
    if (!HoldsGameDisc())
        OSStartupError("the folder '%s' holds no game disc (give the game's disc folder with --disc DIR)",
                       platform::DiscRoot().c_str());
    GameMain();
}
