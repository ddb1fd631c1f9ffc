#include "game/ai/ExclusionManager.h"

#include "base/CallLog.h"

void ExclusionManager::Init() {
    calllog::Call("ExclusionManager::Init");
}
