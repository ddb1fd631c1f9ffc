#include "game/world/AccessoryManager.h"

#include "base/CallLog.h"

void AccessoryManager::LoadAccessoryFile(const char* file) {
    calllog::Call("AccessoryManager::LoadAccessoryFile", file);
}

void AccessoryManager::Initialize() {
    calllog::Call("AccessoryManager::Initialize");
}

void AccessoryManager::Update() {
    calllog::Call("AccessoryManager::Update");
}
