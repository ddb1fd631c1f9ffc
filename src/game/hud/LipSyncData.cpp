#include "game/hud/LipSyncData.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void LipSyncData::Update() {
    MARROWFEN_TRACE("LipSyncData::Update");
}
