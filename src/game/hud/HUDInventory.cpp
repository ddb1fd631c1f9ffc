#include "game/hud/HUDInventory.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void HUDInventory::Initialize() {
    MARROWFEN_TRACE("HUDInventory::Initialize");
}
