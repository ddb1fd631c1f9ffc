#pragma once
// Segment arithmetic in the ground plane that obstacles and avoidance share.
#include <cmath>

#include "base/Vector.h"

namespace nav_detail {

inline float Cross2D(const CVector2D& a, const CVector2D& b) { return a.x * b.y - a.y * b.x; }

// Whether segments a0-a1 and b0-b1 cross strictly inside both: touching at
// an end or running along each other does not count.
inline bool SegmentsCross2D(const CVector2D& a0, const CVector2D& a1, const CVector2D& b0, const CVector2D& b1) {
    const CVector2D r = a1 - a0, s = b1 - b0;
    const float denom = Cross2D(r, s);
    if (denom == 0.0f) return false;
    const CVector2D q = b0 - a0;
    const float t = Cross2D(q, s) / denom;
    const float u = Cross2D(q, r) / denom;
    return t > 0.0f && t < 1.0f && u > 0.0f && u < 1.0f;
}

// Parameter along a0-a1 of the point nearest to p, clamped to the segment;
// 0 for a segment of no length.
inline float ClosestParam2D(const CVector2D& a0, const CVector2D& a1, const CVector2D& p) {
    const CVector2D d = a1 - a0;
    const float len2 = d.MagnitudeSqr();
    if (len2 <= 0.0f) return 0.0f;
    const float t = DotProduct(p - a0, d) / len2;
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

inline float DistanceToSegment2D(const CVector2D& a0, const CVector2D& a1, const CVector2D& p) {
    const float t = ClosestParam2D(a0, a1, p);
    return (p - (a0 + (a1 - a0) * t)).Magnitude();
}

// Unclamped parameter along a0-a1 where it meets the infinite line b0-b1;
// false when the two are parallel.
inline bool MeetLine2D(const CVector2D& a0, const CVector2D& a1, const CVector2D& b0, const CVector2D& b1, float& t) {
    const CVector2D r = a1 - a0, s = b1 - b0;
    const float denom = Cross2D(r, s);
    if (denom == 0.0f) return false;
    t = Cross2D(b0 - a0, s) / denom;
    return true;
}

// The unit right-hand side (d.y, -d.x) of a direction; zero for none.
inline CVector2D Right2D(const CVector2D& d) {
    const float len = d.Magnitude();
    if (len <= 0.0f) return {0.0f, 0.0f};
    return {d.y / len, -d.x / len};
}

}  // namespace nav_detail
