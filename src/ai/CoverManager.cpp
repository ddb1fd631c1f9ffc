/*
 * Logs the cover set-up and update calls, keeping no state.
 */
#include "ai/CoverManager.h"

#include "core/CallLog.h"

void CoverManager::Init() {
    calllog::Call("CoverManager::Init");
}

void CoverManager::Update() {
    calllog::Call("CoverManager::Update");
}
