/*
 * Logs the exclusion set-up call by name and does nothing else.
 */
#include "ai/ExclusionManager.h"

#include "core/CallLog.h"

void ExclusionManager::Init() {
    calllog::Call("ExclusionManager::Init");
}
