#include "game/vehicles/CarGenerators.h"

#include "base/Trace.h"

void CTheCarGenerators::Init() {
    MARROWFEN_TRACE("CTheCarGenerators::Init");
}

void CTheCarGenerators::Update() {
    MARROWFEN_TRACE("CTheCarGenerators::Update");
}
