#include "game/world/References.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CReferences::Init() {
    MARROWFEN_TRACE("CReferences::Init");
}
