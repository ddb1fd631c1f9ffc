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

void WindowGlowManager::TurnOnWindowGlowsCloseToPosition(const CVector& position, float radius) {
    MARROWFEN_TRACE("WindowGlowManager::TurnOnWindowGlowsCloseToPosition", position.x, position.y, position.z, radius);
    ms_aInterimTurnOns.push_back({position, radius});
}

void WindowGlowManager::AddWindowGlow(const CVector& c1, const CVector& c2, const CVector& c3, const CVector& c4,
                                      int kind, float f1, float f2, float f3, bool b1, bool b2, int c) {
    MARROWFEN_TRACE("WindowGlowManager::AddWindowGlow", kind);
    ++ms_nInterimGlows;
    ms_InterimLastGlow = {{c1, c2, c3, c4}, kind, {f1, f2, f3}, {b1, b2}, c};
}
