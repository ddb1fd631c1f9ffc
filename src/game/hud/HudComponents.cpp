#include "game/hud/HudComponents.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void HUDRadar::Initialize() {
    MARROWFEN_TRACE("HUDRadar::Initialize");
}

void HUDRadar::InitBlips() {}

void HUDRadar::ChangeSeason() {}
