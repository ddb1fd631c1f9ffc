#pragma once
// A unit vector along v; a zero vector stays zero.
#include "base/Vector.h"

inline CVector Normalised(const CVector& v) {
    const float len = v.Magnitude();
    return len > 0.0f ? v * (1.0f / len) : v;
}
