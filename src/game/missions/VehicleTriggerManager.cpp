#include "game/missions/VehicleTriggerManager.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void VehicleTriggerManager::Update() {
    MARROWFEN_TRACE("VehicleTriggerManager::Update");
}

void VehicleTriggerManager::Reset() {}
