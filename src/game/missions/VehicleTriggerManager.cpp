#include "game/missions/VehicleTriggerManager.h"

#include "base/Trace.h"

void VehicleTriggerManager::Update() {
    MARROWFEN_TRACE("VehicleTriggerManager::Update");
}

void VehicleTriggerManager::Reset() {}
