/*
 * Shapes and times a flat path between two points by blending two straight lines, one leaving the
 * start and one arriving at the end. CalcCurvePoint gets its length from CalcSpeedScaleFactor,
 * while CurveTime turns a length and a speed into a duration.
 */
#include "game/vehicles/Curves.h"

#include <cmath>

float CCurves::CalcSpeedScaleFactor(const CVector* a, const CVector* b, float ax, float ay, float bx, float by) {
    const float ddx = a->x - b->x;
    const float ddy = a->y - b->y;
    const float d = std::sqrt(ddx * ddx + ddy * ddy);
    // For unit directions 0.9 means within about 26 degrees. From (0, 0) to (3, 10), both along y,
    // the offset is 3 and the result 10.44 + 3.
    if (ax * bx + ay * by > 0.9f) {
        const float side = (a->x * ay - a->y * ax) - (b->x * ay - b->y * ax);
        return d + std::fabs(side);
    }
    return d;
}

void CCurves::CalcCurvePoint(const CVector* a, const CVector* b, const CVector* dirA, const CVector* dirB, float t,
                             int timeMs, CVector* point, CVector* velocity) {
    const float length =
        CalcSpeedScaleFactor(a, b, 0.5f * dirA->x, 0.5f * dirA->y, 0.5f * dirB->x, 0.5f * dirB->y);
    // Each line covers half the length, and the weights make t = 0 give a and t = 1 give b
    // exactly.
    const float h = 0.5f * length;
    const float p0x = a->x + h * t * dirA->x;
    const float p0y = a->y + h * t * dirA->y;
    const float p1x = b->x - h * (1.0f - t) * dirB->x;
    const float p1y = b->y - h * (1.0f - t) * dirB->y;
    *point = CVector((1.0f - t) * p0x + t * p1x, (1.0f - t) * p0y + t * p1y, 0.0f);
    // A curve of no duration has no speed along it.
    const float seconds = 0.001f * static_cast<float>(timeMs);
    if (seconds <= 0.0f) {
        *velocity = CVector(0.0f, 0.0f, 0.0f);
        return;
    }
    *velocity = CVector((h * (1.0f - t) * dirA->x + h * t * dirB->x) / seconds,
                        (h * (1.0f - t) * dirA->y + h * t * dirB->y) / seconds, 0.0f);
}

uint32_t CCurves::CurveTime(float speed, float length) {
    constexpr uint32_t kLongest = 0xFFFFFFFEu;
    if (!(speed > 0.0f)) return kLongest;
    const double ms = 1000.0 / static_cast<double>(speed) * static_cast<double>(length);
    if (!(ms >= 0.0)) return 0;
    // Clamped before the cast, since converting an out-of-range double is undefined.
    if (ms >= static_cast<double>(kLongest)) return kLongest;
    return static_cast<uint32_t>(ms);
}
