#pragma once
// The segment of the navigation code: walking a line over mesh triangles,
// measuring how near a point comes to an edge, crossing obstacle edges.
// Most operations work in the ground plane (x, y); each says which.
#include "base/Vector.h"

class CLine {
public:
    CVector m_start{CVector::UnInitialised{}};
    CVector m_end{CVector::UnInitialised{}};

    CLine() = default;
    CLine(const CVector& start, const CVector& end) : m_start(start), m_end(end) {}
    CLine(const Vector3& start, const Vector3& end) : m_start(start), m_end(end) {}
    CLine(const CVector2D& start, const CVector2D& end)
        : m_start(start.x, start.y, 0.0f), m_end(end.x, end.y, 0.0f) {}

    void SetEnd(const CVector& end) { m_end = end; }
    CVector Direction() const { return m_end - m_start; }

    // start + t * direction, in 3D; t is not clamped.
    CVector GetVectorAtTime(float t) const { return m_start + Direction() * t; }
    // (d.y, -d.x, 0), not normalised: the right side looking along the line.
    CVector Get2DRightVector() const;
    // Radians 0..pi between the direction and v, in 3D.
    float GetAngleBetweenVector(const CVector& v) const;
    float GetAngleBetweenLine(const CLine& other) const { return GetAngleBetweenVector(other.Direction()); }
    // Distance from p to the segment in the ground plane; a segment of no
    // 2D length measures to its start.
    float GetDistanceOfPointToLine(const CVector& p) const;
    float Get3DDistanceOfPointToLine(const CVector& p) const;
    // The segment's point nearest p in 2D; t receives the unclamped
    // projection parameter.
    CVector GetClosestPointToPoint2D(const CVector& p, float& t) const;
    // The point of the segment at distance r from p, ahead of p's
    // projection (its projection when the circle misses the line).
    CVector GetPosAtDistToPoint(const CVector& p, float r, float& t) const;
    // Where this segment crosses the other line, kept margin away from this
    // segment's ends; the midpoint when the segment is too short or the
    // lines are parallel.
    CVector GetClosestPointToLine(const CLine& other, float margin) const;
    // Strict crossing in 2D: touching at an end, parallel or collinear
    // segments do not intersect. t gets this segment's parameter and point
    // the crossing (height taken along this segment); either may be null.
    bool Intersects2D(const CLine& other, float* t, CVector* point) const;
};
