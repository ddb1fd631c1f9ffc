#include "game/world/SurfaceHardnessManager.h"

#include "base/CallLog.h"

void SurfaceHardnessManager::LoadFromFile(const char* file) {
    calllog::Call("SurfaceHardnessManager::LoadFromFile", file);
}
