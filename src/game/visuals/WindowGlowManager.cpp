#include "game/visuals/WindowGlowManager.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void WindowGlowManager::Update() {
    MARROWFEN_TRACE("WindowGlowManager::Update");
}

void WindowGlowManager::Render() {}
