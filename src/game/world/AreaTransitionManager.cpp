#include "game/world/AreaTransitionManager.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void AreaTransitionManager::StartUp() { MARROWFEN_TRACE("AreaTransitionManager::StartUp"); }
void AreaTransitionManager::Update() { MARROWFEN_TRACE("AreaTransitionManager::Update"); }
void AreaTransitionManager::Reset() {}
void AreaTransitionManager::Render() {}
