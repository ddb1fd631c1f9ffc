#include "game/hud/HUDInventory.h"

#include "base/Trace.h"

void HUDInventory::Initialize() {
    MARROWFEN_TRACE("HUDInventory::Initialize");
}

void HUDInventory::RegisterMaxCapacityMessage(int model) {
    MARROWFEN_TRACE("HUDInventory::RegisterMaxCapacityMessage", model);
}
