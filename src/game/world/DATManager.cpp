#include "game/world/DATManager.h"

#include "base/CallLog.h"

void DATManager::Init() {
    calllog::Call("DATManager::Init");
}

void DATManager::ReInit() {
    calllog::Call("DATManager::ReInit");
}

void DATManager::CloseTriggerFile() {
    calllog::Call("DATManager::CloseTriggerFile");
}
