/*
 * Measures a path's segments when its points are set, then walks a point along them by distance.
 * UpdatePosition settles the speed, then the distance, then the place on the curve, as each step
 * uses the one before. The point runs between entries m_ControlIndex + 1 and + 2, and m_fDistance
 * counts from the start of that segment only. The entries on either side are kept as re-spaced
 * copies, which must be made again whenever the index moves.
 */
#include "game/camera/SplineInterpolater.h"

#include <cfloat>
#include <cmath>
#include <vector>

#include "base/Maths.h"
#include "game/ai/PathManager.h"

namespace {

// The lead-in entry lies this far behind the first point.
constexpr float kSplineLeadIn = 5.0f;
// A measured length is taken once two estimates are this close.
constexpr float kSplineLengthTolerance = 0.1f;
// Sample counts stop growing here: points that are not finite, or absurdly
// far apart, would otherwise keep the measure going for ever.
constexpr int kSplineMaxSamples = 256;

CVector SplineUnit(const CVector& v) {
    const float length = v.Magnitude();
    return length > 0.0f ? v / length : CVector();
}

// At the path's ends the index is held, so the first and last segments are measured with an outer
// control equal to their own end point.
CVector SplinePathPoint(const std::vector<CVector>& points, int index) {
    const int last = static_cast<int>(points.size()) - 1;
    return points[static_cast<size_t>(index < 0 ? 0 : index > last ? last : index)];
}

// The arc length of the curve from b to c, its outer controls a and d
// re-spaced: chord sums refined until two agree.
float SplineSegmentLength(CVector a, const CVector& b, const CVector& c, CVector d) {
    if (b == c) return 0.0f;
    SplineInterpolater::CreateInterpolationVector(&a, b, c, &d);
    float previous = (c - b).Magnitude();
    // Two samples, then three, and so on: each sum is compared with the one before, the first with
    // the straight chord. A NaN sum fails the comparison every time, and then only the sample cap
    // ends the loop.
    for (int samples = 2;; ++samples) {
        float estimate = 0.0f;
        CVector from = CatmullRomCurve3(&a, &b, &c, &d, 0.0f);
        for (int k = 1; k <= samples; ++k) {
            const CVector to = CatmullRomCurve3(&a, &b, &c, &d, float(k) / float(samples));
            estimate += (to - from).Magnitude();
            from = to;
        }
        if (std::fabs(estimate - previous) <= kSplineLengthTolerance || samples >= kSplineMaxSamples) return estimate;
        previous = estimate;
    }
}

}  // namespace

void SplineInterpolater::CreateInterpolationVector(CVector* a, CVector b, CVector c, CVector* d) {
    const float length = (c - b).Magnitude();
    // A neighbour equal to its end point has no direction and stays there. Otherwise, with b at 0,
    // c at 10 and a at -2 on one axis, a moves to -10.
    if (*a != b) *a = b + SplineUnit(*a - b) * length;
    if (*d != c) *d = c + SplineUnit(*d - c) * length;
}

const SplineInterpolater::ControlPointInfo& SplineInterpolater::GetControlPointInfo(int index) const {
    static const ControlPointInfo s_None;
    const int count = GetNumControlPoints();
    if (count == 0) return s_None;
    if (index < 0) index = 0;
    if (index >= count) index = count - 1;
    return m_ControlPoints[static_cast<uint32_t>(index)];
}

void SplineInterpolater::ResetInterpolation() {
    m_fSpeed = 0.0f;
    m_fDistance = 0.0f;
    m_ControlIndex = 0;
    m_fSegmentParameter = 0.0f;
}

void SplineInterpolater::SetAcceleration(float acceleration) {
    m_fAcceleration = acceleration;
    // Takes the maximum as it is now, and ResetInterpolation clears the speed again, so for a
    // constant-speed run call this after SetMaxSpeed and SetControlPoints.
    if (acceleration == 0.0f) m_fSpeed = m_fMaxSpeed;
}

void SplineInterpolater::SetControlPoints(const Path* path) {
    ClearControlPoints();
    ResetInterpolation();
    SetControlPointsNoReset(path);
}

void SplineInterpolater::SetControlPoints(const CVector* points, int count) {
    ClearControlPoints();
    ResetInterpolation();
    SetControlPointsNoReset(points, count);
}

void SplineInterpolater::SetControlPointsNoReset(const Path* path) {
    std::vector<CVector> points;
    const int count = path != nullptr ? path->Size() : 0;
    points.reserve(static_cast<size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) points.push_back(path->GetPoint(i)->m_vecPosition);
    SetControlPointsNoReset(points.data(), count);
}

void SplineInterpolater::SetControlPointsNoReset(const CVector* points, int count) {
    if (points == nullptr || count < 2) return;
    const std::vector<CVector> p(points, points + count);
    m_ControlPoints.Reserve(m_ControlPoints.GetSize() + static_cast<uint32_t>(count) + 1u);
    // The lead-in gives the first segment its leading control. In an empty list n points thus make
    // n + 1 entries, and index 0 runs from p[0] to p[1].
    m_ControlPoints.PushBack({p[0] - SplineUnit(p[1] - p[0]) * kSplineLeadIn, 0.0f});
    m_ControlPoints.PushBack({p[0], kSplineLeadIn});
    for (int i = 1; i < count; ++i) {
        const float length = SplineSegmentLength(SplinePathPoint(p, i - 2), p[static_cast<size_t>(i - 1)],
                                                  p[static_cast<size_t>(i)], SplinePathPoint(p, i + 1));
        m_ControlPoints.PushBack({p[static_cast<size_t>(i)], length});
    }
    SetUpOuterControls();
}

void SplineInterpolater::SetUpOuterControls() {
    m_LeadingControl = Point(m_ControlIndex);
    m_TrailingControl = Point(m_ControlIndex + 3);
    CreateInterpolationVector(&m_LeadingControl, Point(m_ControlIndex + 1), Point(m_ControlIndex + 2),
                              &m_TrailingControl);
}

float SplineInterpolater::CalculateDistanceToStop() const {
    // At speed 30 and deceleration 5, t is 6 and the result 180 + 90 = 270. With no deceleration
    // the distance is 0.
    const float t = std::fabs(m_fDeceleration) > FLT_EPSILON ? m_fSpeed / m_fDeceleration : 0.0f;
    return m_fSpeed * t + 0.5f * m_fDeceleration * t * t;
}

void SplineInterpolater::UpdateSpeed(float dt) {
    float remaining = Length(m_ControlIndex + 2) - m_fDistance;
    for (int k = m_ControlIndex + 3; k < GetNumControlPoints(); ++k) remaining += Length(k);
    if (remaining <= CalculateDistanceToStop())
        m_fSpeed -= m_fDeceleration * dt;
    else
        m_fSpeed += m_fAcceleration * dt;
    // At speed 0 the stopping distance is 0 too, so with a positive acceleration the point picks
    // up again while any length remains and does not stall short of the end.
    if (m_fSpeed < 0.0f) m_fSpeed = 0.0f;
    if (m_fSpeed > m_fMaxSpeed) m_fSpeed = m_fMaxSpeed;
}

void SplineInterpolater::IncrementControlIndex() {
    ++m_ControlIndex;
    m_fDistance = 0.0f;
    m_fSegmentParameter = 0.0f;
    SetUpOuterControls();
}

void SplineInterpolater::UpdateDistance(float dt) {
    m_fDistance += m_fSpeed * dt;
    const int last = GetNumControlPoints() - 1;
    // One step may cross several segments, the excess carried over: 12 along a length of 10
    // becomes 2 along the next. Past the end the indices are held at the last entry, so all four
    // controls meet there and the point stays.
    while (m_fDistance > Length(m_ControlIndex + 2)) {
        if (m_ControlIndex >= last) {
            m_fDistance = Length(last);
            break;
        }
        const float excess = m_fDistance - Length(m_ControlIndex + 2);
        IncrementControlIndex();
        m_fDistance += excess;
    }
}

void SplineInterpolater::UpdatePosition(float dt) {
    if (m_ControlPoints.IsEmpty()) return;
    UpdateSpeed(dt);
    UpdateDistance(dt);
    const float length = Length(m_ControlIndex + 2);
    if (length > 0.0f) m_fSegmentParameter = m_fDistance / length;
    m_Position = CatmullRomCurve3(&m_LeadingControl, &Point(m_ControlIndex + 1), &Point(m_ControlIndex + 2),
                                  &m_TrailingControl, m_fSegmentParameter);
}
