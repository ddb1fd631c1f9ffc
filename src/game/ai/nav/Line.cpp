/*
 * Plain segment arithmetic for the navigation code: projecting points onto a segment, crossing two
 * segments, measuring angles and distances. GetPosAtDistToPoint() builds on
 * GetClosestPointToPoint2D(), which hands back a point held to the segment together with a
 * parameter that may run past either end. No tolerance is used: a branch for degenerate input is
 * taken only at exactly zero length or cross product.
 */
#include "game/ai/nav/Line.h"

#include <algorithm>
#include <cmath>

CVector CLine::Get2DRightVector() const {
    const CVector d = Direction();
    return {d.y, -d.x, 0.0f};
}

float CLine::GetAngleBetweenVector(const CVector& v) const {
    const CVector d = Direction();
    const float lengths = d.Magnitude() * v.Magnitude();
    float c = lengths > 0.0f ? DotProduct(d, v) / lengths : 1.0f;
    // Rounding can carry the quotient just past 1, where acos gives NaN. A zero length was already
    // given cosine 1, so its angle is 0.
    c = std::clamp(c, -1.0f, 1.0f);
    return std::acos(c);
}

float CLine::GetDistanceOfPointToLine(const CVector& p) const {
    const float dx = m_end.x - m_start.x, dy = m_end.y - m_start.y;
    const float len2 = dx * dx + dy * dy;
    float cx = m_start.x, cy = m_start.y;
    if (len2 > 0.0f) {
        const float s = std::clamp(((p.x - m_start.x) * dx + (p.y - m_start.y) * dy) / len2, 0.0f, 1.0f);
        cx += s * dx;
        cy += s * dy;
    }
    return std::hypot(p.x - cx, p.y - cy);
}

float CLine::Get3DDistanceOfPointToLine(const CVector& p) const {
    const CVector d = Direction();
    const float len = d.Magnitude();
    if (len <= 0.0f) return (p - m_start).Magnitude();
    const CVector u = d / len;
    const float q = DotProduct(p - m_start, u);
    if (q < 0.0f) return (p - m_start).Magnitude();
    if (q > len) return (p - m_end).Magnitude();
    return (p - (m_start + u * q)).Magnitude();
}

CVector CLine::GetClosestPointToPoint2D(const CVector& p, float& t) const {
    const CVector d = Direction();
    const float len2d = d.Magnitude2D();
    if (len2d <= 0.0f) {
        t = 0.0f;
        return m_start;
    }
    // Normalised in 3D and then in 2D: the same as the 2D direction.
    const float ux = d.x / len2d, uy = d.y / len2d;
    // q is a ground distance and t the same as a fraction: on (0,0)-(10,0) the point (12,3) gives
    // q = 12 and t = 1.2, and m_end is returned.
    const float q = ux * (p.x - m_start.x) + uy * (p.y - m_start.y);
    t = q / len2d;
    if (q <= 0.0f) return m_start;
    if (q >= len2d) return m_end;
    // The direction has no height, so the point keeps the start's.
    return {m_start.x + q * ux, m_start.y + q * uy, m_start.z};
}

CVector CLine::GetPosAtDistToPoint(const CVector& p, float r, float& t) const {
    const CVector c = GetClosestPointToPoint2D(p, t);
    if (t >= 1.0f) return m_end;
    const CVector d = Direction();
    CVector right = Get2DRightVector();
    const float rl = right.Magnitude2D();
    if (rl > 0.0f) right = right / rl;
    const float h = std::fabs((m_start.x - p.x) * right.x + (m_start.y - p.y) * right.y);
    if (h > r) return c;
    // Before the start, c is held to m_start, so the true foot on the extended line is rebuilt to
    // measure the half chord from. On (0,0)-(10,0) with p = (4,3) and r = 5, h is 3, a is 4 and t
    // goes from 0.4 to 0.8, giving (8,0).
    const CVector base = t <= 0.0f ? m_start + d * t : c;
    const float a = std::sqrt(std::max(0.0f, r * r - h * h));
    const float len = d.Magnitude();
    if (len > 0.0f) t += a / len;
    if (t >= 1.0f) return m_end;
    if (t <= 0.0f) return m_start;
    return base + (d / len) * a;
}

CVector CLine::GetClosestPointToLine(const CLine& other, float margin) const {
    const CVector d = Direction();
    const CVector e = other.Direction();
    const CVector mid = m_start + d * 0.5f;
    const float len2d = d.Magnitude2D();
    if (len2d <= 0.0f) return mid;
    const float m = margin / len2d;
    const float denom = d.x * e.y - d.y * e.x;
    // A margin over half the length would put clamp's lower bound above its upper one. The other
    // segment's ends are not checked, so it counts as an endless line.
    if (m > 0.5f || denom == 0.0f) return mid;
    const CVector w = m_start - other.m_start;
    const float s = std::clamp((w.y * e.x - w.x * e.y) / denom, m, 1.0f - m);
    return m_start + d * s;
}

bool CLine::Intersects2D(const CLine& other, float* t, CVector* point) const {
    const CVector d = Direction();
    const CVector e = other.Direction();
    const float denom = d.x * e.y - d.y * e.x;
    if (denom == 0.0f) return false;
    const CVector w = m_start - other.m_start;
    const float s = (w.y * e.x - w.x * e.y) / denom;
    const float u = (w.y * d.x - w.x * d.y) / denom;
    // The negated form makes a NaN parameter count as no crossing too; t and point are then left
    // untouched.
    if (!(s > 0.0f && s < 1.0f && u > 0.0f && u < 1.0f)) return false;
    if (t != nullptr) *t = s;
    if (point != nullptr) *point = m_start + d * s;
    return true;
}
