/*
 * Hands the call and its file name to calllog::Call, nothing more.
 */
#include "world/LiquidManager.h"

#include "core/CallLog.h"

void LiquidManager::LoadLiquidFile(const char* file) {
    calllog::Call("LiquidManager::LoadLiquidFile", file);
}
