#include "game/vehicles/Garages.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CGarages::Initialise() {
    MARROWFEN_TRACE("CGarages::Initialise");
}

void CGarages::Reset() {}

void CGarages::Update() {
    MARROWFEN_TRACE("CGarages::Update");
}
