/*
 * Finds where, how wide and in what colour a meter is at any x along its path, then draws from 0
 * up to the value. Span picks the point whose stretch covers x and a blend t, and the position,
 * radius, scale and colour getters mix that point with the one before it. PathPoint combines
 * position, arc angle and radius, and both drawing modes and Measure step along it. Callers set
 * the points in ascending order and give pointCount and mode themselves, since SetPoint changes
 * neither.
 */
#include "game/hud/PowerMeter.h"

#include <cmath>

#include "engine/render/Sprite2d.h"

namespace {

constexpr float kMeterPi = 3.14159265f;

float MeterLerp(float a, float b, float t) { return a + t * (b - a); }

}  // namespace

PowerMeter::PowerMeter() {
    // The four corners go row by row, left before right, around the brush centre; the corner
    // colours and the polygon calls follow the same order.
    SetVerts(CVector2D(-10.0f, -10.0f), CVector2D(10.0f, -10.0f), CVector2D(-10.0f, 10.0f), CVector2D(10.0f, 10.0f));
    SetPoint(0, 0.0f, CVector2D(80.0f, 370.0f), 50.0f, 0.5f, CRGBA(0, 235, 0, 100));
    SetPoint(1, 1.0f, CVector2D(80.0f, 370.0f), 100.0f, 1.0f, CRGBA(235, 0, 0, 100));
}

void PowerMeter::SetVerts(CVector2D a, CVector2D b, CVector2D c, CVector2D d) {
    verts[0] = a;
    verts[1] = b;
    verts[2] = c;
    verts[3] = d;
}

// The start is read from the previous point's end at the time of the call, so changing an earlier
// point's length later does not move the ones after it. Lengths 0.4 and then 0.6 for points 1 and
// 2 give the stretches 0 to 0.4 and 0.4 to 1.
void PowerMeter::SetPoint(int index, float along, CVector2D screen, float radius, float scale, const CRGBA& colour) {
    if (index < 0 || index >= kMaxPoints) return;
    Point& p = points[index];
    if (index == 0) {
        p.startAlong = p.endAlong = 0.0f;
    } else {
        p.startAlong = points[index - 1].endAlong;
        p.endAlong = p.startAlong + along;
    }
    p.screen = screen;
    p.radius = radius;
    p.scale = scale;
    for (CRGBA& c : p.corners) c = colour;
}

// Stretches share their ends, and the lowest index wins there. An x that no stretch covers, below
// 0 or past the last end, falls back to point 0.
int PowerMeter::GetPoint(float x) const {
    const int n = pointCount < kMaxPoints ? pointCount : kMaxPoints;
    for (int i = 0; i < n; ++i)
        if (points[i].startAlong <= x && x <= points[i].endAlong) return i;
    return 0;
}

int PowerMeter::Span(float x, float& t) const {
    const int i = GetPoint(x);
    t = 0.0f;
    // Point 0 has no point before it to blend from, so callers must test for 0 before reading
    // points[i - 1].
    if (i == 0) return 0;
    const float span = points[i].endAlong - points[i].startAlong;
    // A point of no length sits wholly at its end.
    t = span > 0.0f ? (x - points[i].startAlong) / span : 1.0f;
    return i;
}

// With the default points, x = 0.25 lies in point 1 with t = 0.25, which makes the radius 62.5 and
// the scale 0.625.
CVector2D PowerMeter::GetPos(float x) const {
    float t = 0.0f;
    const int i = Span(x, t);
    CVector2D at = points[0].screen;
    if (i != 0)
        at = CVector2D(MeterLerp(points[i - 1].screen.x, points[i].screen.x, t),
                       MeterLerp(points[i - 1].screen.y, points[i].screen.y, t));
    // The pixel aspect squeezes x about 320, so that column stays put: with an aspect of 0.75, x =
    // 80 becomes 140.
    at.x = 320.0f + CSprite2d::s_gPAR_x * (at.x - 320.0f);
    return at;
}

float PowerMeter::GetRadius(float x) const {
    float t = 0.0f;
    const int i = Span(x, t);
    return i == 0 ? points[0].radius : MeterLerp(points[i - 1].radius, points[i].radius, t);
}

float PowerMeter::GetScale(float x) const {
    float t = 0.0f;
    const int i = Span(x, t);
    return i == 0 ? points[0].scale : MeterLerp(points[i - 1].scale, points[i].scale, t);
}

// The arc ends are in half turns. The defaults run from -45 degrees at x = 0 to 90 degrees at x =
// 1, where 0 points to smaller y and 90 to larger x.
float PowerMeter::GetArc(float x) const { return kMeterPi * (arcStart + x * (arcEnd - arcStart)); }

CRGBA PowerMeter::InterpCol(const CRGBA& a, const CRGBA& b, float t) {
    auto channel = [t](uint8_t from, uint8_t to) {
        // The fraction is dropped: halfway from 0 to 235 gives 117. A t within 0 to 1 keeps the
        // result in a byte, and Span gives no other for an x on the path.
        return uint8_t(int(float(from) + t * (float(to) - float(from))));
    };
    return CRGBA(channel(a.red, b.red), channel(a.green, b.green), channel(a.blue, b.blue),
                 channel(a.alpha, b.alpha));
}

CRGBA PowerMeter::GetCol(int corner, float x) const {
    if (corner < 0 || corner > 3) corner = 0;
    float t = 0.0f;
    const int i = Span(x, t);
    return i == 0 ? points[0].corners[corner] : InterpCol(points[i - 1].corners[corner], points[i].corners[corner], t);
}

CVector2D PowerMeter::PathPoint(float x) const {
    const CVector2D at = GetPos(x);
    const float a = GetArc(x), r = GetRadius(x);
    // GetPos has already applied the aspect to the position, so here it scales the radius offset
    // alone.
    return CVector2D(at.x + std::sin(a) * r * CSprite2d::s_gPAR_x, at.y - std::cos(a) * r * CSprite2d::s_gPAR_y);
}

void PowerMeter::Draw(float v) {
    // The value is kept even when the mode draws nothing.
    value = v;
    if (mode == kNothing) return;
    if (mode == kSegments)
        DrawSegments(v);
    else
        DrawAlignedQuad(v);
}

void PowerMeter::DrawAlignedQuad(float v) {
    length = 0.0f;
    if (segmentCount <= 0) return;
    CVector2D previous;
    // One brush more than segmentCount is drawn, since both ends get one. The count does not
    // depend on v, so a smaller value packs the brushes closer: 128 pieces at v = 0.5 step by 0.5
    // / 128.
    for (int k = 0; k <= segmentCount; ++k) {
        const float t = v * float(k) / float(segmentCount);
        const CVector2D p = PathPoint(t);
        // The first brush has no previous centre to measure from.
        if (k > 0) length += std::hypot(p.x - previous.x, p.y - previous.y);
        previous = p;
        const float s = GetScale(t);
        float xs[4], ys[4];
        for (int c = 0; c < 4; ++c) {
            xs[c] = p.x + verts[c].x * s * CSprite2d::s_gPAR_x;
            ys[c] = p.y + verts[c].y * s * CSprite2d::s_gPAR_y;
        }
        // A textured brush takes one tint, corner 0's colour; a plain one blends all four corners.
        if (texture != nullptr)
            CSprite2d::DrawSkewed(xs[0], ys[0], xs[1], ys[1], xs[2], ys[2], xs[3], ys[3], texture, GetCol(0, t),
                                  CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
        else
            CSprite2d::Draw2DPolygon(xs[0], ys[0], xs[1], ys[1], xs[2], ys[2], xs[3], ys[3], GetCol(0, t),
                                     GetCol(1, t), GetCol(2, t), GetCol(3, t));
    }
}

// Steps through the same points as DrawAlignedQuad, so both leave the same sum of straight pieces
// in the length; keep the two loops alike.
float PowerMeter::Measure(float v) {
    length = 0.0f;
    if (segmentCount <= 0) return length;
    CVector2D previous = PathPoint(0.0f);
    for (int k = 1; k <= segmentCount; ++k) {
        const CVector2D p = PathPoint(v * float(k) / float(segmentCount));
        length += std::hypot(p.x - previous.x, p.y - previous.y);
        previous = p;
    }
    return length;
}

void PowerMeter::DrawSegments(float v) {
    if (segmentCount <= 0) return;
    // The ribbon's edges lie the scale either side of the path, along the
    // radius.
    auto edges = [this](float t, CVector2D& inner, CVector2D& outer) {
        const CVector2D p = PathPoint(t);
        const float a = GetArc(t), s = GetScale(t);
        const float dx = std::sin(a) * s * CSprite2d::s_gPAR_x, dy = -std::cos(a) * s * CSprite2d::s_gPAR_y;
        inner = CVector2D(p.x - dx, p.y - dy);
        outer = CVector2D(p.x + dx, p.y + dy);
    };
    CVector2D inner0, outer0;
    edges(0.0f, inner0, outer0);
    for (int k = 1; k <= segmentCount; ++k) {
        const float t0 = v * float(k - 1) / float(segmentCount), t1 = v * float(k) / float(segmentCount);
        CVector2D inner1, outer1;
        edges(t1, inner1, outer1);
        // Corner 0 colours the inner edge and corner 2 the outer; the ribbon reads neither of the
        // other two corners nor the brush corners.
        const CRGBA in0 = GetCol(0, t0), out0 = GetCol(2, t0), in1 = GetCol(0, t1), out1 = GetCol(2, t1);
        CSprite2d::Draw2DPolygon(inner0.x, inner0.y, inner1.x, inner1.y, outer0.x, outer0.y, outer1.x, outer1.y, in0,
                                 in1, out0, out1);
        // The next piece starts on the very edge this one ended on, so no gap opens between them.
        inner0 = inner1;
        outer0 = outer1;
    }
}
