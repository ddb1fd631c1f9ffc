#include "game/ai/ExclusionManager.h"

#include "base/Trace.h"

void ExclusionManager::Init() {
    MARROWFEN_TRACE("ExclusionManager::Init");
}
