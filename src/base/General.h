#pragma once
// Angles and headings, interpolation and smoothing, quadratic roots,
// clamping, random ranges and fast string compares.
//
// Headings: 0 faces +y, positive turns counter-clockwise seen from above
// (pi/2 faces -x), kept in [-pi, pi].
#include "base/Vector.h"

// Smoothing switch; when 0 the smoothing functions jump to their target.
extern unsigned char g_SmoothValueEnabled;

class CGeneral {
public:
    // Marks "no previous value" for SmoothValueInFromOld.
    static constexpr float kNoOldFloat = 13571113.0f;
    static constexpr short kNoOldInt = -1357;

    // Into [0, 2pi).
    static float AngleToRange(float a);
    // From a to b, in [-pi, pi].
    static float AngleDiff(float a, float b);
    // Into [-pi, pi].
    static float LimitRadianAngle(float a);
    // Into [0, 2pi].
    static float LimitRadianAngle2PI(float a);
    // Wraps a into [-limit, limit] (limit 180 for degrees).
    static float LimitAngle(float a, int limit);

    // atan2(y, x) in [0, 2pi), 0 for (0, 0).
    static float GetATanOfXY(float x, float y);
    // The heading of (x1 - x2, y1 - y2).
    static float GetRadianAngleBetweenPoints(float x1, float y1, float x2, float y2);
    static float GetHeading(const CVector& v);
    static float GetHeading(const CVector& from, const CVector& to);
    static CVector GetHeadingVector(float h);
    // The placement tool counts headings from +x.
    static CVector GetVectorFromWorldEditorHeading(float h);
    static float GetHeadingFromWorldEditorHeading(float h);
    // The heading of -v.
    static float GetYaw(const CVector& v);
    static float GetPitch(const CVector& v);
    // The angle from unit vector a to unit vector b in [0, 2pi), measured
    // clockwise or counter-clockwise seen from above.
    static float GetRadAngleBetween2PI(const CVector& a, const CVector& b, bool clockwise);

    // y0 when the input range is narrower than 0.00001.
    static float LinearInterpolate(float x, float y0, float x0, float y1, float x1);
    // Roots r1 <= r2 (for a > 0); false, outputs untouched, when there are none.
    static bool SolveQuadratic(float a, float b, float c, float& r1, float& r2);
    static void ClampValue(int& v, int lo, int hi);
    static void ClampValue(float& v, float lo, float hi);
    static float GetRandomNumberInRange(float lo, float hi);

    // Moves *old towards target by at most maxStep into *out, then *old = *out.
    static void SmoothValueInFromOld(float* out, float* old, float target, float maxStep);
    // One step towards target on half of the calls; 255 is passed straight
    // through without becoming the previous value.
    static void SmoothValueInFromOld(short* out, short* old, short target);
    // The random numbers in [0, 1) that the integer smoothing draws: the
    // effect system's generator, installed by the game. Without one every
    // call steps.
    static void SetSmoothingRandom(float (*source)());
    static void SmoothValueInFromOld(int* out, int* old, int target);
    // Drives value towards target with constant acceleration over one frame.
    static void AccelerateValueToTarget(float& value, float& speed, float target, float accel, float tolerance);

    // 0 when equal, else 1.
    static int faststrcmp(const char* a, const char* b);
    static int faststricmp(const char* a, const char* b);
    static int faststrncmp(const char* a, const char* b, int n);
};
