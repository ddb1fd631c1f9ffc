#include "game/ai/POIManager.h"

#include "base/CallLog.h"

void POIManager::Initialise() {
    calllog::Call("POIManager::Initialise");
}

void POIManager::ReInitialise() {
    calllog::Call("POIManager::ReInitialise");
}

void POIManager::Update() {
    calllog::Call("POIManager::Update");
}
