#include "game/vehicles/AmbientVehicles.h"

#include "base/CallLog.h"

void CAmbientVehicles::Initialise() {
    calllog::Call("CAmbientVehicles::Initialise");
}

void CAmbientVehicles::ReInitialise() {
    calllog::Call("CAmbientVehicles::ReInitialise");
}

void CAmbientVehicles::Update() {
    calllog::Call("CAmbientVehicles::Update");
}
