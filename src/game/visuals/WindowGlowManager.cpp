#include "game/visuals/WindowGlowManager.h"

#include "base/Trace.h"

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
    ms_aInterimTurnOffs.push_back({position, radius});
}
