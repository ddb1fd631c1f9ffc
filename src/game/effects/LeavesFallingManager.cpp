#include "game/effects/LeavesFallingManager.h"

#include "base/CallLog.h"

void LeavesFallingManager::Update() {
    calllog::Call("LeavesFallingManager::Update");
}
