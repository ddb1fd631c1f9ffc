#include "game/vehicles/Garages.h"

#include "base/Trace.h"

void CGarages::Initialise() {
    MARROWFEN_TRACE("CGarages::Initialise");
}

void CGarages::Reset() {}

void CGarages::Update() {
    MARROWFEN_TRACE("CGarages::Update");
}
