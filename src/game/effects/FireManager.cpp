#include "game/effects/FireManager.h"

#include "base/Trace.h"

void CFireManager::Update() {
    MARROWFEN_TRACE("CFireManager::Update");
}
