#include "game/hud/HUDItems.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void cHUDItems::Init() {
    MARROWFEN_TRACE("cHUDItems::Init");
}

void cHUDItems::Reset() {}
