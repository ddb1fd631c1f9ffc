/*
 * Logs the stop-sign set-up call and has no other effect.
 */
#include "vehicles/StopSignManager.h"

#include "core/CallLog.h"

void StopSignManager::Init() {
    calllog::Call("StopSignManager::Init");
}
