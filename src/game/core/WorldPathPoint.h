#pragma once
// One point of an authored path as the world data gives it: where it is,
// which way it faces and its two values. Placement reads it, the AI keeps it.
#include <cstdint>

#include "base/Vector.h"

class WorldPathPoint {
public:
    CVector m_vecPosition;
    CVector m_vecYawPitchRoll;
    float m_fValue = 0.0f;
    int32_t m_nValue = 0;
};
