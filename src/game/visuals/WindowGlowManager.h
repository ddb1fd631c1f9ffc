#pragma once
// interim(game/visuals): window glows.

#include <vector>

#include "base/Vector.h"

class WindowGlowManager {
public:
    static void Update();
    static void Render();
    static WindowGlowManager& getInstance();
    // interim(game/visuals): no window glows exist; the places and radii
    // asked for are kept, oldest first.
    void TurnOffWindowGlowsCloseToPosition(const CVector& position, float radius);
    struct InterimTurnOff {
        CVector position;
        float radius;
    };
    static inline std::vector<InterimTurnOff> ms_aInterimTurnOffs;
};
