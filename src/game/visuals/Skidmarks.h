#pragma once
// interim(game/visuals): skid marks.

#include <cstdint>

#include "base/Vector.h"

class Skidmarks {
public:
    // interim(game/visuals): a mark only names itself; none is kept or drawn.
    static void RegisterOne(uintptr_t id, const CVector& at, float dirX, float dirY, uint8_t a, uint8_t b,
                            uint8_t c);
    static void Init();
    static void Update();
    static void Render();
};
