#include "game/effects/LeavesFallingManager.h"

#include "base/Trace.h"

void LeavesFallingManager::Update() {
    MARROWFEN_TRACE("LeavesFallingManager::Update");
}

void LeavesFallingManager::RegisterLeavesEffect(const CVector& at, int value) {
    MARROWFEN_TRACE("LeavesFallingManager::RegisterLeavesEffect", value);
    ++ms_nInterimRegistered;
    ms_vecInterimLast = at;
}
