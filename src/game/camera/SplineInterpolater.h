#pragma once
// Moves a point along a smooth curve through an authored path's points with
// a speed profile: from rest up to a maximum speed, braking to come to rest
// on the last point. The curve is a uniform Catmull-Rom spline whose outer
// control points are re-spaced to each segment's length, so that unevenly
// spaced points do not make it overshoot. Segment lengths are measured once,
// when the points are set.
#include <cstdint>

#include "base/Vector.h"
#include "base/containers/DynamicSizeVector.h"

class Path;

class SplineInterpolater {
public:
    struct ControlPointInfo {
        CVector point;
        // Arc length of the segment that ends here (0 for the first entry).
        float length = 0.0f;
    };

    SplineInterpolater() = default;
    virtual ~SplineInterpolater() = default;

    // Empties the list, restarts from rest, then takes the path's points. A
    // path needs two points; with fewer the list stays empty and the point
    // does not move.
    void SetControlPoints(const Path* path);
    void SetControlPointsNoReset(const Path* path);
    // The same from points in order.
    void SetControlPoints(const CVector* points, int count);
    void SetControlPointsNoReset(const CVector* points, int count);
    void ClearControlPoints() { m_ControlPoints.Clear(); }
    void ResetInterpolation();
    void UpdatePosition(float dt);

    const CVector& GetPosition() const { return m_Position; }
    int GetNumControlPoints() const { return static_cast<int>(m_ControlPoints.GetSize()); }
    // Indices past either end give the first or the last entry.
    const ControlPointInfo& GetControlPointInfo(int index) const;
    int GetControlIndex() const { return m_ControlIndex; }
    float GetSpeed() const { return m_fSpeed; }
    float GetMaxSpeed() const { return m_fMaxSpeed; }
    float GetAcceleration() const { return m_fAcceleration; }
    float GetDeceleration() const { return m_fDeceleration; }

    void SetMaxSpeed(float speed) { m_fMaxSpeed = speed; }
    void SetDeceleration(float deceleration) { m_fDeceleration = deceleration; }
    // An acceleration of exactly 0 runs the point at its maximum speed.
    void SetAcceleration(float acceleration);

    // 1.5 speed^2 / deceleration: braking starts early and the point creeps
    // into the end.
    float CalculateDistanceToStop() const;
    void UpdateSpeed(float dt);
    void UpdateDistance(float dt);
    void IncrementControlIndex();
    // Moves the neighbours a (before b) and d (after c) to the segment's own
    // length from its ends, keeping their directions.
    static void CreateInterpolationVector(CVector* a, CVector b, CVector c, CVector* d);

private:
    const CVector& Point(int index) const { return GetControlPointInfo(index).point; }
    float Length(int index) const { return GetControlPointInfo(index).length; }
    void SetUpOuterControls();

    CVector m_Position;
    CVector m_LeadingControl;
    CVector m_TrailingControl;
    int32_t m_ControlIndex = 0;
    float m_fAcceleration = 5.0f;
    float m_fDeceleration = 5.0f;
    float m_fMaxSpeed = 30.0f;
    float m_fSpeed = 0.0f;
    float m_fDistance = 0.0f;
    float m_fSegmentParameter = 0.0f;
    DynamicSizeVector<ControlPointInfo> m_ControlPoints;
};
