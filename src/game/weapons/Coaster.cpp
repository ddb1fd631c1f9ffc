#include "game/weapons/Coaster.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void Coaster::Update() {
    MARROWFEN_TRACE("Coaster::Update");
}

void Coaster::Render() {}
