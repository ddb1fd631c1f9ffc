/*
 * Pure calculations for blending walk cycles, with no state kept between calls. Times are turned
 * into fractions of a cycle counted from marker 1, mapped piece by piece onto another cycle, and
 * turned back into seconds. The direction functions supply the angle by which a pair of gait
 * entries is chosen, and the pair's mix comes from a clamped linear step.
 */
#include "game/anim/motion/GaitMatch.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kGaitTwoPi = 6.28318530718f;

// A marker as a fraction of the cycle after marker 1.
float GaitFractionAfter(float marker, float first, float length) {
    // A marker that lies before the first one wraps into the next cycle: 0.25 after 0.75 in a
    // length of 1 gives 0.5.
    float f = marker / length - first / length;
    if (f < 0.0f) f += 1.0f;
    return f;
}

}  // namespace

void checkGait(float length, GaitMarkers& markers) {
    for (float& m : markers.m) m = std::min(m, length);
}

float GaitMatch2Normalized(float u, float p4, float q4) {
    if (u >= p4) {
        // A fourth marker at the cycle's end leaves nothing to stretch.
        if (!(1.0f - p4 > 0.0f)) return q4;
        return q4 + (u - p4) / (1.0f - p4) * (1.0f - q4);
    }
    // A p4 of zero never reaches this division, because u is not negative and so takes the branch
    // above. With p4 0.8 and q4 0.6, a u of 0.4 becomes 0.3.
    return u / p4 * q4;
}

float GaitMatch2(float t, float L, GaitMarkers p, float L2, GaitMarkers q) {
    checkGait(L, p);
    checkGait(L2, q);
    // The negated comparisons also turn away a length that is not a number.
    if (t > L || !(L > 0.0f) || !(L2 > 0.0f)) return t;
    const float u = GaitFractionAfter(t, p.m[0], L);
    const float p4 = GaitFractionAfter(p.m[3], p.m[0], L);
    const float q4 = GaitFractionAfter(q.m[3], q.m[0], L2);
    float x = GaitMatch2Normalized(u, p4, q4) + q.m[0] / L2;
    if (x > 1.0f) x -= 1.0f;
    return x * L2;
}

float CycleTimeNormalize2CycleTime(float phase, float length, float p1, float p3) {
    if (!(length > 0.0f)) return 0.0f;
    const float h = GaitFractionAfter(p3, p1, length);
    // Each half of the phase covers one step, however uneven the two are. With length 1, p1 0.2
    // and p3 0.6, h is 0.4 and phase 0.75 gives 0.7, which is 0.9 s once p1 is added.
    float f = phase > 0.5f ? h + 2.0f * (phase - 0.5f) * (1.0f - h) : 2.0f * phase * h;
    f += p1 / length;
    if (f > 1.0f) f -= 1.0f;
    return f * length;
}

float GetInterpolated2(float a, float b, float c, float e, float f) {
    if (a >= c) return f;
    // Reached only with b < a < c, so the divisor is above zero.
    if (a - b > 0.0f) return e + (a - b) * (f - e) / (c - b);
    return e;
}

// Neither clamped nor guarded: values outside b to c extrapolate, and b and c must differ.
float PhaseRange(float a, float b, float c, float e, float f) { return e + (a - b) / (c - b) * (f - e); }

float calcMoveDirectionAngle(const CVector& move, const CVector& facingIn) {
    CVector facing = facingIn;
    if (facing.MagnitudeSqr() > 0.0f) facing.Normalize();
    const float c = std::clamp(facing.x * move.x + facing.y * move.y, -1.0f, 1.0f);
    const float s = move.x * facing.y - move.y * facing.x;
    float angle = std::acos(c);
    // acos covers only half a turn, so the sign of the cross product picks the side. Facing (0, 1)
    // and moving (-1, 0) gives three quarters of a turn.
    if (std::fabs(s) > 0.0001f && s < 0.0f) angle = kGaitTwoPi - angle;
    return angle;
}

CVector RotatePlanar(const CVector& v, float a) {
    const float c = std::cos(a);
    const float s = std::sin(a);
    return CVector(v.x * c - v.y * s, v.x * s + v.y * c, v.z);
}

CVector TurnMoveDirection(const CVector& current, const CVector& target, float maxTurn) {
    if (current.x == 0.0f && current.y == 0.0f && current.z == 0.0f) return target;
    const float c = std::clamp(target.x * current.x + target.y * current.y, -1.0f, 1.0f);
    if (std::acos(c) <= maxTurn) return target;
    // An exactly opposite target has a cross product of zero and turns counter-clockwise.
    const bool right = target.x * current.y - target.y * current.x > 0.0001f;
    return RotatePlanar(current, right ? -maxTurn : maxTurn);
}

GaitPair ChooseGaitEntries(const float* angles, int count, float directionAngle) {
    GaitPair pair;
    if (angles == nullptr || count <= 0) return pair;
    for (int i = 1; i < count; ++i) {
        if (angles[i] <= directionAngle) pair.lower = i;
        if (pair.upper < 0 && angles[i] > directionAngle) pair.upper = i;
    }
    if (count > 1 && pair.upper < 0) pair.upper = 0;
    if (pair.upper >= 0) {
        const float low = angles[pair.lower];
        float high = angles[pair.upper];
        // Wrapping to entry 0 needs a full turn added: between 4.71 and 0, direction 5.5 is mixed
        // against 6.28, about one half.
        if (!(high > low)) high += kGaitTwoPi;
        pair.mix = std::clamp(GetInterpolated2(directionAngle, low, high, 0.0f, 1.0f), 0.0f, 1.0f);
    }
    return pair;
}

GaitPair ChooseSpeedBands(const float* bounds, int count, float speed) {
    GaitPair pair;
    if (bounds == nullptr || count <= 0) return pair;
    for (int i = 1; i < count; ++i) {
        const bool fits = bounds[i] <= speed;
        // The bounds need not be sorted. For 3, 0, 6 at speed 2, entry 0 is too fast, so entry 1
        // becomes lower and entry 0 upper, with a mix of 2/3.
        if (fits && (bounds[pair.lower] > speed || bounds[i] > bounds[pair.lower])) pair.lower = i;
    }
    for (int i = 0; i < count; ++i) {
        if (!(bounds[i] > bounds[pair.lower]) || !(bounds[i] > speed)) continue;
        if (pair.upper < 0 || bounds[i] < bounds[pair.upper]) pair.upper = i;
    }
    if (pair.upper >= 0)
        pair.mix = std::clamp(GetInterpolated2(speed, bounds[pair.lower], bounds[pair.upper], 0.0f, 1.0f), 0.0f, 1.0f);
    return pair;
}

bool GaitMarkerCrossed(float last, float now, float m) {
    if (last <= now) return last <= m && m <= now;
    // The cycle wrapped, so the marker counts in the tail or in the new start: from 0.9 to 0.1,
    // markers 0.95 and 0.05 count and 0.5 does not.
    return m >= last || m <= now;
}
