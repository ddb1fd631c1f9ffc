/*
 * Logs the handling-data set-up call and loads no data.
 */
#include "vehicles/HandlingDataMgr.h"

#include "core/CallLog.h"

void cHandlingDataMgr::Initialise() {
    calllog::Call("cHandlingDataMgr::Initialise");
}
