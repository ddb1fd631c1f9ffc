/*
 * Hands the call and its file name on to calllog::Call.
 */
#include "world/SurfaceHardnessManager.h"

#include "core/CallLog.h"

void SurfaceHardnessManager::LoadFromFile(const char* file) {
    calllog::Call("SurfaceHardnessManager::LoadFromFile", file);
}
