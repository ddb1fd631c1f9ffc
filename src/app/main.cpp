// The program entry: starts the host platform from the command line (see
// platform/Platform.h for the options, among them --frames and
// --screenshot), then runs the game's start-up and main loop, which end only
// through a reset, power-off or return to the system menu.
#include "game/flow/GameMain.h"
#include "host/Platform.h"

int main(int argc, char** argv) {
    int status = 0;
    if (!platform::Startup(argc, argv, MARROWFEN_DEFAULT_DISC, &status)) return status;
    GameMain();
}
