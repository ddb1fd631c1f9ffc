/*
 * Passes the call's name to calllog::Call; it takes no file name.
 */
#include "world/WorldSurfaceTableManager.h"

#include "core/CallLog.h"

void WorldSurfaceTableManager::LoadFromFile() {
    calllog::Call("WorldSurfaceTableManager::LoadFromFile");
}
