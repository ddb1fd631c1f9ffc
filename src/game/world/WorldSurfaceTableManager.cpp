#include "game/world/WorldSurfaceTableManager.h"

#include "base/CallLog.h"

void WorldSurfaceTableManager::LoadFromFile() {
    calllog::Call("WorldSurfaceTableManager::LoadFromFile");
}
