#include "game/ai/CoverManager.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CoverManager::Init() {
    MARROWFEN_TRACE("CoverManager::Init");
}

void CoverManager::Update() {
    MARROWFEN_TRACE("CoverManager::Update");
}
