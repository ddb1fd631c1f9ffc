#include "game/hud/HudComponents.h"

#include "base/Trace.h"

void HUDRadar::Initialize() {
    MARROWFEN_TRACE("HUDRadar::Initialize");
}

void HUDRadar::InitBlips() {}

void HUDRadar::ChangeSeason() {}
