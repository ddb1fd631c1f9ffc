#include "game/visuals/WindowGlowManager.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void WindowGlowManager::Update() {
    MARROWFEN_TRACE("WindowGlowManager::Update");
}

void WindowGlowManager::Render() {}

WindowGlowManager& WindowGlowManager::getInstance() {
    static WindowGlowManager instance;
    return instance;
}

void WindowGlowManager::TurnOffWindowGlowsCloseToPosition(const CVector& position, float radius) {
    MARROWFEN_TRACE("WindowGlowManager::TurnOffWindowGlowsCloseToPosition", position.x, position.y, position.z, radius);
}
