#include "game/world/TimeCycle.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CTimeCycle::Initialise() {
    MARROWFEN_TRACE("CTimeCycle::Initialise");
}

void CTimeCycle::Update() {
    MARROWFEN_TRACE("CTimeCycle::Update");
}
