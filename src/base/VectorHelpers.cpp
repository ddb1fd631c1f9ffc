/*
 * Intersects 2D lines and segments, each given by a start point and a direction that spans the
 * whole segment. The segment test runs the line test first, then checks both parameters against 0
 * to 1 or, on a shared line, measures the overlap.
 */
#include "base/VectorHelpers.h"

bool Vec2DGenericFindIntersection(const CVector2D& P0, const CVector2D& D0, const CVector2D& P1,
                                  const CVector2D& D1, CVector2D& E, float& sqrLen0, int& count,
                                  float t[2]) {
    E = P1 - P0;
    sqrLen0 = D0.MagnitudeSqr();
    const float sqrLen1 = D1.MagnitudeSqr();
    const float k = D1.x * D0.y - D1.y * D0.x;
    // Scaling by both lengths makes this a limit on the squared sine of the angle, whatever the
    // lengths. A zero direction fails it and goes on to the parallel case.
    if (k * k > 0.000001f * sqrLen0 * sqrLen1) {
        count = 1;
        t[0] = (D1.x * E.y - D1.y * E.x) / k;
        t[1] = (D0.x * E.y - D0.y * E.x) / k;
        return true;
    }
    const float k2 = D0.x * E.y - D0.y * E.x;
    // A zero D0 or E compares 0 with 0 and counts as the same line.
    count = k2 * k2 > 0.000001f * sqrLen0 * E.MagnitudeSqr() ? 0 : 2;
    return count != 0;
}

namespace {

// The first segment is the single point P0 (D0 zero): it meets the second
// segment only when it lies on it.
bool PointOnSegment(const CVector2D& E, const CVector2D& D1, int& count, float t[2]) {
    const float sqrLen1 = D1.MagnitudeSqr();
    const float sqrE = E.MagnitudeSqr();
    bool hit;
    if (sqrLen1 == 0.0f) {
        hit = sqrE == 0.0f;
    } else {
        // P0 = P1 + u*D1 with u = -E.D1 / |D1|^2.
        const float cross = D1.x * E.y - D1.y * E.x;
        const float along = -DotProduct(E, D1);
        // Testing along against sqrLen1 keeps u within 0 to 1 without dividing.
        hit = cross * cross <= 0.000001f * sqrLen1 * sqrE && along >= 0.0f && along <= sqrLen1;
    }
    count = hit ? 1 : 0;
    if (hit) t[0] = 0.0f;
    return hit;
}

}  // namespace

bool Vec2DSegmentFindIntersection(const CVector2D& P0, const CVector2D& D0, const CVector2D& P1,
                                  const CVector2D& D1, int& count, float t[2]) {
    CVector2D E;
    float sqrLen0 = 0.0f;
    if (!Vec2DGenericFindIntersection(P0, D0, P1, D1, E, sqrLen0, count, t)) return false;

    if (count == 1) {
        if (t[0] < 0.0f || t[0] > 1.0f || t[1] < 0.0f || t[1] > 1.0f) count = 0;
        return count != 0;
    }

    // Must precede the divisions by sqrLen0 below.
    if (sqrLen0 == 0.0f) return PointOnSegment(E, D1, count, t);

    // Same line: the second segment's ends measured along the first, in
    // units of |D0|^2.
    const float a = DotProduct(D0, E);
    const float b = a + DotProduct(D0, D1);
    // Sorted because the second segment may run against the first.
    const float smin = a < b ? a : b;
    const float smax = a < b ? b : a;
    if (smax < 0.0f || smin > sqrLen0) {
        count = 0;
    } else if (smax == 0.0f) {
        count = 1;
        t[0] = 0.0f;
    } else if (smin == sqrLen0) {
        count = 1;
        t[0] = 1.0f;
    } else {
        count = 2;
        // With D0 (4, 0), E (2, 0) and D1 (4, 0), smin is 8, smax 24 and sqrLen0 16, giving 0.5 to
        // 1.
        t[0] = smin < 0.0f ? 0.0f : smin / sqrLen0;
        t[1] = smax > sqrLen0 ? 1.0f : smax / sqrLen0;
    }
    return count != 0;
}
