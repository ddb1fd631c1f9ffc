/*
 * Passes the name of the call to calllog::Call, nothing else.
 */
#include "world/SurfaceDataMgr.h"

#include "core/CallLog.h"

void SurfaceDataMgr::surfaceDataMgr() {
    calllog::Call("SurfaceDataMgr::surfaceDataMgr");
}
