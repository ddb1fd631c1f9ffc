#pragma once
// interim(game/visuals): older-style particles.

#include <cstdint>

#include "base/Vector.h"

class CParticle {
public:
    static void Initialise();
    static void Update();
    static void Render();
    static void ReloadConfig();
    // interim(game/visuals): no particle is made yet; adding one only names
    // itself with its type.
    static void AddParticle(int type, const CVector& pos, const CVector& velocity, float size, uint32_t rgba, int,
                            int);
};
