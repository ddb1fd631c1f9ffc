#include "game/vehicles/HandlingDataMgr.h"

#include "base/CallLog.h"

void cHandlingDataMgr::Initialise() {
    calllog::Call("cHandlingDataMgr::Initialise");
}
