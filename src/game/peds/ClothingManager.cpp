#include "game/peds/ClothingManager.h"

#include "base/CallLog.h"

void CClothingManager::Init() {
    calllog::Call("CClothingManager::Init");
}

void CClothingManager::Update() {
    calllog::Call("CClothingManager::Update");
}

void CClothingManager::UnloadClothingOverlay() {
    calllog::Call("CClothingManager::UnloadClothingOverlay");
}
