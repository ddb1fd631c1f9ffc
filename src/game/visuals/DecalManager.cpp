#include "game/visuals/DecalManager.h"

#include "base/CallLog.h"

void DecalManager::StartUp() {
    calllog::Call("DecalManager::StartUp");
}

void DecalManager::RemoveAllDecals() {
    calllog::Call("DecalManager::RemoveAllDecals");
}
