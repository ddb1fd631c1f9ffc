#include "game/world/SurfaceDataMgr.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void SurfaceDataMgr::surfaceDataMgr() {
    MARROWFEN_TRACE("SurfaceDataMgr::surfaceDataMgr");
}
