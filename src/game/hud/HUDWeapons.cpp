#include "game/hud/HUDWeapons.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void HUDWeapons::Initialize() {
    MARROWFEN_TRACE("HUDWeapons::Initialize");
}

void HUDWeapons::UnInitialize() { MARROWFEN_TRACE("HUDWeapons::UnInitialize"); }
