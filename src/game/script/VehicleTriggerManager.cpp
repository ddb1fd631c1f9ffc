/*
 * Both trigger calls only pass their own qualified names to the call log.
 */
#include "game/script/VehicleTriggerManager.h"

#include "base/CallLog.h"

void VehicleTriggerManager::Update() {
    calllog::Call("VehicleTriggerManager::Update");
}

void VehicleTriggerManager::Reset() {
    calllog::Call("VehicleTriggerManager::Reset");
}
