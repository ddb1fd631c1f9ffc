#pragma once
// interim(game/visuals): window glows.

#include "base/Vector.h"

class WindowGlowManager {
public:
    static void Update();
    static void Render();
    static WindowGlowManager& getInstance();
    // interim(game/visuals): no window glows exist; the call names itself.
    void TurnOffWindowGlowsCloseToPosition(const CVector& position, float radius);
};
