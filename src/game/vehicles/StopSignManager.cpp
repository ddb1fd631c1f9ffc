#include "game/vehicles/StopSignManager.h"

#include "base/CallLog.h"

void StopSignManager::Init() {
    calllog::Call("StopSignManager::Init");
}
