#include "engine/actiontree/GlobalName.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void GlobalNameInit() {
    MARROWFEN_TRACE("GlobalNameInit");
}
