#pragma once
// The curve an AI vehicle drives from one lane or route point to the next:
// its length estimate, which times the curve, and its point and velocity
// at a fraction of the way.
#include <cstdint>

#include "base/Vector.h"

class CCurves {
public:
    // The length estimate of the curve from a to b leaving a along (ax, ay)
    // and reaching b along (bx, by): the straight distance, plus the
    // sideways offset across the first direction when the two are nearly
    // parallel.
    static float CalcSpeedScaleFactor(const CVector* a, const CVector* b, float ax, float ay, float bx, float by);
    // The point at fraction t of the curve (z = 0), and its velocity in
    // units per second for a curve lasting timeMs.
    static void CalcCurvePoint(const CVector* a, const CVector* b, const CVector* dirA, const CVector* dirB, float t,
                               int timeMs, CVector* point, CVector* velocity);
    // The milliseconds a curve of this length takes at the speed (units per
    // second). A speed of 0 or a time beyond the clock's range gives the
    // longest time that still reads as timed.
    static uint32_t CurveTime(float speed, float length);
};
