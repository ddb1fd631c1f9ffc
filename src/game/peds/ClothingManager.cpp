#include "game/peds/ClothingManager.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CClothingManager::Init() {
    MARROWFEN_TRACE("CClothingManager::Init");
}

void CClothingManager::Update() {
    MARROWFEN_TRACE("CClothingManager::Update");
}

void CClothingManager::UnloadClothingOverlay() {}
