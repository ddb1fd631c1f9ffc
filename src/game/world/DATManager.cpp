#include "game/world/DATManager.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void DATManager::Init() {
    MARROWFEN_TRACE("DATManager::Init");
}

void DATManager::ReInit() {}

void DATManager::CloseTriggerFile() {}
