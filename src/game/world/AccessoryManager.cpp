#include "game/world/AccessoryManager.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void AccessoryManager::LoadAccessoryFile(const char* file) {
    MARROWFEN_TRACE("AccessoryManager::LoadAccessoryFile", file);
}

void AccessoryManager::Initialize() {
    MARROWFEN_TRACE("AccessoryManager::Initialize");
}

void AccessoryManager::Update() {
    MARROWFEN_TRACE("AccessoryManager::Update");
}

void AccessoryManager::ClearDropped() { MARROWFEN_TRACE("AccessoryManager::ClearDropped"); }
