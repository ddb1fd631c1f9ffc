#include "game/vehicles/CarGenerators.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CTheCarGenerators::Init() {
    MARROWFEN_TRACE("CTheCarGenerators::Init");
}

void CTheCarGenerators::Update() {
    MARROWFEN_TRACE("CTheCarGenerators::Update");
}
