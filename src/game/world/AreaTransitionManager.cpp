#include "game/world/AreaTransitionManager.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void AreaTransitionManager::StartUp() { MARROWFEN_TRACE("AreaTransitionManager::StartUp"); }
void AreaTransitionManager::Update() { MARROWFEN_TRACE("AreaTransitionManager::Update"); }
void AreaTransitionManager::Reset() {}
void AreaTransitionManager::Render() {}

bool AreaTransitionManager::AreaIsAStore(signed char area) {
    switch (static_cast<uint8_t>(area)) {
    case 26: case 28: case 29: case 30: case 33: case 34: case 39: case 44: case 46: case 50: case 56:
        return true;
    default:
        return false;
    }
}
