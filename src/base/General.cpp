/*
 * Stateless helpers for angles, headings, interpolation, clamping and string tests, plus smoothing
 * functions whose history lives in variables the caller passes by pointer or reference. Headings
 * are taken from x and y: the GetHeading overloads reduce to GetRadianAngleBetweenPoints, and the
 * result is wrapped by LimitRadianAngle. The value smoothing shares two globals, the on/off switch
 * and the random source, which the short version reads and the int version reaches through it.
 * AccelerateValueToTarget instead depends on the timer's current time step.
 */
#include "base/General.h"

#include <cmath>

#include "base/Maths.h"
#include "base/Random.h"
#include "base/Timer.h"

unsigned char g_SmoothValueEnabled = 1;

namespace {
float (*sSmoothingRandom)() = nullptr;
}

void CGeneral::SetSmoothingRandom(float (*source)()) { sSmoothingRandom = source; }

namespace {
constexpr float kPi = CMaths::PI;
constexpr float kTwoPi = CMaths::TWO_PI;
constexpr float kHalfPi = CMaths::HALF_PI;
constexpr float kRadToDeg = 180.0f / kPi;
constexpr float kDegToRad = kPi / 180.0f;
}  // namespace

// Truncation goes towards zero, so the remainder keeps the sign of a and a negative one needs a
// turn added: -7 gives -7 + 6.283 = -0.717, then 5.566.
float CGeneral::AngleToRange(float a) {
    float r = a - kTwoPi * std::trunc(a * 0.15915494f);
    if (r < 0.0f) r += kTwoPi;
    return r;
}

float CGeneral::AngleDiff(float a, float b) {
    float d = AngleToRange(b) - AngleToRange(a);
    // Both angles are in one turn, so d is less than a full turn either way and one correction is
    // enough: from 6.0 to 0.2, d = -5.8 becomes 0.483.
    if (d > kPi) d -= kTwoPi;
    else if (d < -kPi) d += kTwoPi;
    return d;
}

float CGeneral::LimitRadianAngle(float a) {
    // Below two full turns the loops run at most twice; larger angles go through LimitAngle, whose
    // cost does not grow with the angle.
    if (std::fabs(a) < 4.0f * kPi) {
        while (a > kPi) a -= kTwoPi;
        while (a < -kPi) a += kTwoPi;
        return a;
    }
    return LimitAngle(a * kRadToDeg, 180) * kDegToRad;
}

// Shifting by pi before and after moves the wrapped range up: 7 becomes 3.858, wraps to -2.425 and
// returns 0.717.
float CGeneral::LimitRadianAngle2PI(float a) { return kPi + LimitRadianAngle(a - kPi); }

// Wraps the magnitude and puts the sign back at the end, so -190.5 with limit 180 mirrors 190.5:
// whole 190 becomes -170, plus 0.5 is -169.5, negated 169.5. A limit of 0 would make fmod return
// NaN.
float CGeneral::LimitAngle(float a, int limit) {
    const float t = std::fabs(a);
    const float whole = std::trunc(t);
    const float f = t - whole;
    // The integer remainder, taken in floating point so that angles beyond
    // the range of an int wrap too (exact for every whole float).
    const float r = static_cast<float>(std::fmod(static_cast<double>(whole), 2.0 * limit));
    float result = r > static_cast<float>(limit) ? (r - 2.0f * static_cast<float>(limit)) + f : r + f;
    if (a < 0.0f) result = -result;
    return result;
}

float CGeneral::GetATanOfXY(float x, float y) {
    if (x == 0.0f && y == 0.0f) return 0.0f;
    // The smaller component is divided by the larger, which keeps the ratio within 1 and the
    // divisor away from 0. For (1, -2) this is steep: 4.712 + atan(0.5) = 5.176.
    const bool steep = std::fabs(x) < std::fabs(y);
    if (y > 0.0f) {
        if (x > 0.0f) return steep ? kHalfPi - CMaths::ATan(x / y) : CMaths::ATan(y / x);
        return steep ? kHalfPi + CMaths::ATan(-x / y) : kPi - CMaths::ATan(y / -x);
    }
    if (x > 0.0f) {
        if (steep) return 3.0f * kHalfPi + CMaths::ATan(x / -y);
        // Along +x (or a hair below it) this would round to a full turn.
        const float a = kTwoPi - CMaths::ATan(-y / x);
        return a >= kTwoPi ? 0.0f : a;
    }
    return steep ? 3.0f * kHalfPi - CMaths::ATan(x / y) : kPi + CMaths::ATan(y / x);
}

float CGeneral::GetRadianAngleBetweenPoints(float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    // Level points would divide by zero below. Coincident points also end here and give -pi/2, so
    // GetHeading of a zero vector is -pi/2.
    if (dy == 0.0f) return dx > 0.0f ? kHalfPi : -kHalfPi;
    const float at = static_cast<float>(std::atan(static_cast<double>(dx / dy)));
    if (dy < 0.0f) return -at;
    return dx > 0.0f ? kPi - at : -kPi - at;
}

float CGeneral::GetHeading(const CVector& v) {
    return LimitRadianAngle(GetRadianAngleBetweenPoints(v.x, v.y, 0.0f, 0.0f));
}

float CGeneral::GetHeading(const CVector& from, const CVector& to) { return GetHeading(to - from); }

// The inverse of GetHeading for the horizontal part: pi/2 gives (-1, 0, 0), and GetHeading turns
// that back into pi/2.
CVector CGeneral::GetHeadingVector(float h) { return CVector(-CMaths::Sin(h), CMaths::Cos(h), 0.0f); }

CVector CGeneral::GetVectorFromWorldEditorHeading(float h) {
    return CVector(CMaths::Cos(h), CMaths::Sin(h), 0.0f);
}

// Amounts to h - pi/2, wrapped: 0 means +x, which is heading -pi/2.
float CGeneral::GetHeadingFromWorldEditorHeading(float h) { return GetHeading(GetVectorFromWorldEditorHeading(h)); }

float CGeneral::GetYaw(const CVector& v) { return GetRadianAngleBetweenPoints(0.0f, 0.0f, v.x, v.y); }

float CGeneral::GetPitch(const CVector& v) {
    const float len = v.Magnitude();
    // A zero vector has no pitch; 0 rather than a NaN that would spread.
    if (len == 0.0f) return 0.0f;
    return CMaths::ASin(v.z / len);
}

float CGeneral::GetRadAngleBetween2PI(const CVector& a, const CVector& b, bool clockwise) {
    // This is a turned a quarter clockwise, so the sign of s tells on which side of a the vector b
    // lies.
    CVector side(a.y, -a.x, 0.0f);
    side.Normalize();
    const float d = DotProduct(b, a);
    const float s = DotProduct(b, side);
    // Both ends are settled before ACos, which returns 0 outside [-1, 1]: a d rounded to just
    // below -1 would otherwise come out as 0 instead of pi.
    if (std::fabs(d + 1.0f) <= 0.00001f) return kPi;
    if (std::fabs(d - 1.0f) <= 0.00001f) return 0.0f;
    const float ang = CMaths::ACos(d);
    if (clockwise) return s >= 0.0f ? ang : kTwoPi - ang;
    return s < 0.0f ? ang : kTwoPi - ang;
}

// Each y comes before its x in the argument list. An x outside x0 to x1 extrapolates, as nothing
// is clamped.
float CGeneral::LinearInterpolate(float x, float y0, float x0, float y1, float x1) {
    if (std::fabs(x1 - x0) < 0.00001f) return y0;
    return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

bool CGeneral::SolveQuadratic(float a, float b, float c, float& r1, float& r2) {
    if (a == 0.0f) {
        // Not a quadratic: the one root of b x + c = 0, if any.
        if (b == 0.0f) return false;
        r1 = r2 = -c / b;
        return true;
    }
    const float disc = b * b - 4.0f * a * c;
    if (disc < 0.0f) return false;
    const float root = std::sqrt(disc);
    // For x^2 - 3x + 2 the discriminant is 1 and the roots are 1 and 2. A negative a swaps their
    // order, and a discriminant of 0 stores the same root twice.
    r1 = (-b - root) / (2.0f * a);
    r2 = (-b + root) / (2.0f * a);
    return true;
}

void CGeneral::ClampValue(int& v, int lo, int hi) {
    if (v < lo) v = lo;
    else if (v > hi) v = hi;
}

// With lo above hi this gives lo, while the int version gives hi for a v that is not below lo.
void CGeneral::ClampValue(float& v, float lo, float hi) { v = CMaths::Max(lo, CMaths::Min(hi, v)); }

float CGeneral::GetRandomNumberInRange(float lo, float hi) { return lo + base::RandomReal() * (hi - lo); }

void CGeneral::SmoothValueInFromOld(float* out, float* old, float target, float maxStep) {
    // Even with smoothing off *old is updated at the end, so switching it on again continues from
    // the latest value.
    if (*old == kNoOldFloat || !g_SmoothValueEnabled) {
        *out = target;
    } else if (std::fabs(target - *old) <= maxStep) {
        *out = target;
    } else {
        *out = target > *old ? *old + maxStep : *old - maxStep;
    }
    *old = *out;
}

void CGeneral::SmoothValueInFromOld(short* out, short* old, short target) {
    // A first call with target 255 stores 255 in *old here; the test for 255 then makes the next
    // call jump instead of counting away from it.
    if (!g_SmoothValueEnabled || *old == kNoOldInt || *old == target || *old == 255) {
        *out = *old = target;
        return;
    }
    // *old keeps the last ordinary value, and later targets step on from there.
    if (target == 255) {
        *out = 255;
        return;
    }
    *out = *old;
    if (!sSmoothingRandom || sSmoothingRandom() <= 0.5f) {
        *out = static_cast<short>(target > *old ? *old + 1 : *old - 1);
    }
    *old = *out;
}

void CGeneral::SmoothValueInFromOld(int* out, int* old, int target) {
    short o = 0;  // *out is only written
    // Both marker values, kNoOldInt and 255, fit in a short and so survive the narrowing; the
    // values smoothed must fit as well.
    short p = static_cast<short>(*old);
    SmoothValueInFromOld(&o, &p, static_cast<short>(target));
    *out = o;
    *old = p;
}

void CGeneral::AccelerateValueToTarget(float& value, float& speed, float target, float accel, float tolerance) {
    // Speed and accel are per unit of this scaled time. With dt 0.02, speed 0 and accel 10, one
    // call moves value by 0.002 and leaves speed at 0.2.
    const float dt = CTimer::ms_fTimeStep / 50.0f;
    const float diff = target - value;
    // accel is passed as a positive magnitude and takes its direction from diff.
    if (diff < 0.0f) accel = -accel;
    if (std::fabs(diff) <= tolerance) {
        value = target;
        speed = 0.0f;
        return;
    }
    // Speed left over from a target on the other side is dropped at once, not braked.
    if ((speed >= 0.0f) != (diff >= 0.0f)) speed = 0.0f;
    float step = speed * dt + 0.5f * accel * dt * dt;
    speed += accel * dt;
    // Capping the step at diff prevents overshooting; the check after the move then clears the
    // speed.
    if (std::fabs(diff) < std::fabs(step)) step = diff;
    value += step;
    // Within tolerance of the target after the step: settle on it.
    if (std::fabs(target - value) <= tolerance) {
        value = target;
        speed = 0.0f;
    }
}

// The result says only whether the strings differ, not which sorts first, so it cannot order a
// sort.
int CGeneral::faststrcmp(const char* a, const char* b) {
    for (; *a == *b; ++a, ++b) {
        if (*a == '\0') return 0;
    }
    return 1;
}

namespace {
// Every character that is not a lower-case letter moves up by 32, which
// folds A-Z onto a-z and keeps all other characters apart.
int Fold(char c) {
    const int u = static_cast<unsigned char>(c);
    // 'A' (65) becomes 97 like 'a', while '[' (91) becomes 123 and '{' (123) becomes 155, so they
    // stay different.
    return (u >= 'a' && u <= 'z') ? u : u + 32;
}
}  // namespace

int CGeneral::faststricmp(const char* a, const char* b) {
    for (;; ++a, ++b) {
        // Testing for the end first keeps the loop from running past the shorter string; a mere
        // prefix counts as different.
        if (*a == '\0' || *b == '\0') return *a == *b ? 0 : 1;
        if (Fold(*a) != Fold(*b)) return 1;
    }
}

int CGeneral::faststrncmp(const char* a, const char* b, int n) {
    for (int i = 0; i < n; ++i) {
        if (a[i] != b[i]) return 1;
        // A shared terminator ends the compare early, so nothing behind it is read. With n of 0 or
        // less the strings count as equal.
        if (a[i] == '\0') return 0;
    }
    return 0;
}
