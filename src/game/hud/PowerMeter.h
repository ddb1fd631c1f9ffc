#pragma once
// An on-screen meter laid along an arc: a path of up to ten points, each
// with a screen position, a radius, a scale and four corner colours; a value
// 0 to 1 is drawn along it as a chain of brush quads or as one ribbon. The
// tagging meter draws its stencils and strokes with it; minigames build
// their own.
#include "base/ColourTypes.h"
#include "base/Vector.h"

class CTexture;

class PowerMeter {
public:
    static constexpr int kMaxPoints = 10;
    enum Mode : int { kNothing = 1, kSegments = 2, kQuads = 3 };

    struct Point {
        float startAlong = 0.0f;
        float endAlong = 0.0f;
        CVector2D screen;
        float radius = 0.0f;
        float scale = 0.0f;
        CRGBA corners[4];
    };

    // 128 pieces, two points (the default gauge), nothing drawn.
    PowerMeter();

    void SetVerts(CVector2D a, CVector2D b, CVector2D c, CVector2D d);
    // Point 0 always starts and ends at 0; any other point runs from the
    // end of the one before for `length`. A point past the ten is ignored.
    void SetPoint(int index, float length, CVector2D screen, float radius, float scale, const CRGBA& colour);
    void SetArc(float start, float end) {
        arcStart = start;
        arcEnd = end;
    }

    int GetPoint(float x) const;
    CVector2D GetPos(float x) const;
    float GetRadius(float x) const;
    float GetScale(float x) const;
    float GetArc(float x) const;
    CRGBA GetCol(int corner, float x) const;
    static CRGBA InterpCol(const CRGBA& a, const CRGBA& b, float t);

    // Where the path runs at x: the point's position pushed out by its
    // radius along the arc's angle (with the pixel aspect).
    CVector2D PathPoint(float x) const;

    void Draw(float value);
    void DrawAlignedQuad(float value);
    void DrawSegments(float value);
    // The length the aligned quads would run for a value, kept in `length`,
    // without drawing.
    float Measure(float value);

    float value = 0.0f;
    int segmentCount = 128;
    CVector2D verts[4];
    float arcStart = -0.25f;
    float arcEnd = 0.5f;
    int pointCount = 2;
    Point points[kMaxPoints];
    // The tagging meter's markers: two values with their colours, a size
    // and a colour.
    float markerValues[2] = {0.5f, 0.0f};
    CRGBA markerColours[2] = {{235, 235, 0, 100}, {235, 235, 0, 0}};
    float markerSize = 1.0f;
    CRGBA markerColour{235, 235, 0, 100};
    CTexture* texture = nullptr;
    float length = 0.0f;
    int mode = kNothing;

private:
    // The point index and the blend towards it for x (0 for point 0).
    int Span(float x, float& t) const;
};
