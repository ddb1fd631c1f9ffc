#include "game/missions/VehicleTriggerManager.h"

#include "base/Trace.h"

void VehicleTriggerManager::Update() {
    MARROWFEN_TRACE("VehicleTriggerManager::Update");
}

void VehicleTriggerManager::Reset() {}

void VehicleTriggerManager::AddTrigger(int mission, int areaCode, const CVector& position, float, int model, int,
                                       bool, bool, int, bool, const char* helpText) {
    MARROWFEN_TRACE("VehicleTriggerManager::AddTrigger", mission, areaCode, position.x, position.y, model, helpText);
}

void VehicleTriggerManager::RemoveTrigger(int areaCode, const CVector& position) {
    MARROWFEN_TRACE("VehicleTriggerManager::RemoveTrigger", areaCode, position.x, position.y);
}
