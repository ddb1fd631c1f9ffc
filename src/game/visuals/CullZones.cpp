#include "game/visuals/CullZones.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CCullZones::Init() {
    MARROWFEN_TRACE("CCullZones::Init");
}

void CCullZones::Update() {
    MARROWFEN_TRACE("CCullZones::Update");
}
