#include "game/vehicles/HandlingDataMgr.h"

#include "base/Trace.h"

int cHandlingDataMgr::GetHandlingId(const char*) { return -1; }

void cHandlingDataMgr::Initialise() {
    MARROWFEN_TRACE("cHandlingDataMgr::Initialise");
}
