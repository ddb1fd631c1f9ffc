#include "game/vehicles/StopSignManager.h"

#include "base/Trace.h"

void StopSignManager::Init() {
    MARROWFEN_TRACE("StopSignManager::Init");
}
