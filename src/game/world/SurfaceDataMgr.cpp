#include "game/world/SurfaceDataMgr.h"

#include "base/CallLog.h"

void SurfaceDataMgr::surfaceDataMgr() {
    calllog::Call("SurfaceDataMgr::surfaceDataMgr");
}
