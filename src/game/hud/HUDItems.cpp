#include "game/hud/HUDItems.h"

#include "base/Trace.h"

void cHUDItems::Init() {
    MARROWFEN_TRACE("cHUDItems::Init");
}

void cHUDItems::Reset() {}
