#include "game/effects/LeavesFallingManager.h"

#include "base/Trace.h"

void LeavesFallingManager::Update() {
    MARROWFEN_TRACE("LeavesFallingManager::Update");
}
