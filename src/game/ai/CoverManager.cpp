#include "game/ai/CoverManager.h"

#include "base/Trace.h"

void CoverManager::Init() {
    MARROWFEN_TRACE("CoverManager::Init");
}

void CoverManager::Update() {
    MARROWFEN_TRACE("CoverManager::Update");
}
