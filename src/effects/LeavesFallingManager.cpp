/*
 * Update moves no leaves; it just reports itself to calllog::Call.
 */
#include "effects/LeavesFallingManager.h"

#include "core/CallLog.h"

void LeavesFallingManager::Update() {
    calllog::Call("LeavesFallingManager::Update");
}
