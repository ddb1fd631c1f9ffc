#include "game/peds/ClothingManager.h"

#include "base/Trace.h"

void CClothingManager::Init() {
    MARROWFEN_TRACE("CClothingManager::Init");
}

void CClothingManager::Update() {
    MARROWFEN_TRACE("CClothingManager::Update");
}

void CClothingManager::UnloadClothingOverlay() {}
