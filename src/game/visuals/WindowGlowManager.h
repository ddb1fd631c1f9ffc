#pragma once
// interim(game/visuals): window glows.

#include <vector>

#include "base/Vector.h"

// interim(game/visuals): the last window glow asked for.
struct InterimWindowGlow {
    CVector corners[4];
    int kind = 0;
    float values[3] = {};
    bool flags[2] = {};
    int last = 0;
};

class WindowGlowManager {
public:
    static void Update();
    static void Render();
    static WindowGlowManager& getInstance();
    // interim(game/visuals): no window glows exist; the places and radii
    // asked for are kept, oldest first.
    void TurnOffWindowGlowsCloseToPosition(const CVector& position, float radius);
    // interim(game/visuals): no window glows exist; the places and radii
    // asked for are kept, oldest first.
    void TurnOnWindowGlowsCloseToPosition(const CVector& position, float radius);
    // interim(game/visuals): a glow over the window of four corners; only
    // counted, and its corners and values kept for the last one.
    void AddWindowGlow(const CVector& c1, const CVector& c2, const CVector& c3, const CVector& c4, int kind,
                       float f1, float f2, float f3, bool b1, bool b2, int c);
    struct InterimTurnOff {
        CVector position;
        float radius;
    };
    static inline std::vector<InterimTurnOff> ms_aInterimTurnOffs;
    static inline std::vector<InterimTurnOff> ms_aInterimTurnOns;
    static inline int ms_nInterimGlows = 0;
    static inline InterimWindowGlow ms_InterimLastGlow;
};
