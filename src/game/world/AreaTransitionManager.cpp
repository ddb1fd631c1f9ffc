#include "game/world/AreaTransitionManager.h"

#include "base/CallLog.h"

void AreaTransitionManager::StartUp() { calllog::Call("AreaTransitionManager::StartUp"); }
void AreaTransitionManager::Update() { calllog::Call("AreaTransitionManager::Update"); }
void AreaTransitionManager::Reset() { calllog::Call("AreaTransitionManager::Reset"); }
void AreaTransitionManager::Render() { calllog::Call("AreaTransitionManager::Render"); }
