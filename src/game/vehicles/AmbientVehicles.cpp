#include "game/vehicles/AmbientVehicles.h"

#include "base/Trace.h"

void CAmbientVehicles::Initialise() {
    MARROWFEN_TRACE("CAmbientVehicles::Initialise");
}

void CAmbientVehicles::ReInitialise() {}

void CAmbientVehicles::Update() {
    MARROWFEN_TRACE("CAmbientVehicles::Update");
}

void CAmbientVehicles::OnRestart() { MARROWFEN_TRACE("CAmbientVehicles::OnRestart"); }
