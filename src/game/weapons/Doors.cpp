#include "game/weapons/Doors.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void Doors::Init() {
    MARROWFEN_TRACE("Doors::Init");
}
