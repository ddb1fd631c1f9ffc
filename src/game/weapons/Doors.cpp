#include "game/weapons/Doors.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void Doors::Init() {
    MARROWFEN_TRACE("Doors::Init");
}

void Doors::UpdateAfterPeds() { MARROWFEN_TRACE("Doors::UpdateAfterPeds"); }
void Doors::UpdateAfterProps() { MARROWFEN_TRACE("Doors::UpdateAfterProps"); }
