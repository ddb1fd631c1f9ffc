#include "game/world/LiquidManager.h"

#include "base/CallLog.h"

void LiquidManager::LoadLiquidFile(const char* file) {
    calllog::Call("LiquidManager::LoadLiquidFile", file);
}
