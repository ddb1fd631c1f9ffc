/*
 * Logs set-up, repeated set-up and update under separate names, keeping no state.
 */
#include "ai/POIManager.h"

#include "core/CallLog.h"

void POIManager::Initialise() {
    calllog::Call("POIManager::Initialise");
}

void POIManager::ReInitialise() {
    calllog::Call("POIManager::ReInitialise");
}

void POIManager::Update() {
    calllog::Call("POIManager::Update");
}
