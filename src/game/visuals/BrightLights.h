#pragma once
// interim(game/visuals): bright-light streaks. A streak registered for the
// frame only names itself with its kind; none is drawn yet.
#include <cstdint>

#include "base/Vector.h"

class CBrightLights {
public:
    static void RegisterOne(const CVector& position, const CVector& up, const CVector& right, const CVector& forward,
                            uint8_t kind, uint8_t, uint8_t, uint8_t);
};
