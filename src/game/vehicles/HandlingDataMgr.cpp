#include "game/vehicles/HandlingDataMgr.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

int cHandlingDataMgr::GetHandlingId(const char*) { return -1; }

void cHandlingDataMgr::Initialise() {
    MARROWFEN_TRACE("cHandlingDataMgr::Initialise");
}
