#include "game/hud/LipSyncData.h"

#include "base/Trace.h"

void LipSyncData::Update() {
    MARROWFEN_TRACE("LipSyncData::Update");
}
