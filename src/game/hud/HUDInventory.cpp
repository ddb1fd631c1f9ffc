#include "game/hud/HUDInventory.h"

#include "base/Trace.h"

void HUDInventory::Initialize() {
    MARROWFEN_TRACE("HUDInventory::Initialize");
}
