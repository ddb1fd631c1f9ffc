/*
 * Logs vehicle-trigger updates and resets; no trigger is evaluated or cleared here.
 */
#include "script/VehicleTriggerManager.h"

#include "core/CallLog.h"

void VehicleTriggerManager::Update() {
    calllog::Call("VehicleTriggerManager::Update");
}

void VehicleTriggerManager::Reset() {
    calllog::Call("VehicleTriggerManager::Reset");
}
