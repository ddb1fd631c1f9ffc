/*
 * Scalar functions that mostly compute in double and round to float, with vector helpers built on
 * them. Sphere2Cart and the two direction functions take their sines and cosines from CMaths, and
 * both direction functions share CalcDir. CatmullRomCurve3 turns the constant geometry matrix into
 * four point weights.
 */
#include "base/Maths.h"

#include <cmath>

#include "base/VectorHelpers.h"

float CMaths::Sqrt(float x) {
    if (x == 0.0f) return 0.0f;
    return std::sqrt(x);
}

float CMaths::RecipSqrt(float a, float x) {
    // Without this test a zero x would divide by zero and spread an infinity or NaN.
    if (x == 0.0f) return 0.0f;
    return a / std::sqrt(x);
}

float CMaths::Sin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
float CMaths::Cos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
float CMaths::Tan(float x) { return static_cast<float>(std::tan(static_cast<double>(x))); }
float CMaths::ASin(float x) { return static_cast<float>(std::asin(static_cast<double>(x))); }
float CMaths::ATan(float x) { return static_cast<float>(std::atan(static_cast<double>(x))); }
float CMaths::ATan2(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
float CMaths::AccurateSin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
float CMaths::AccurateCos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }

float CMaths::ACos(float x) {
    // The dot product of two unit vectors can round to just above 1, where acos would give NaN.
    // ASin has no such test.
    if (std::fabs(x) > 1.0f) return 0.0f;
    return static_cast<float>(std::acos(static_cast<double>(x)));
}

void CMaths::Bound(float& v, float lo, float hi) {
    // A NaN fails both comparisons and stays in v, whereas Clamp turns it into hi.
    if (v < lo || v > hi) v = v < lo ? lo : hi;
}

bool CMaths::Equals_e(float a, float b, float eps) { return std::fabs(a - b) <= eps; }

float CMaths::Exponent_e(float x) {
    const float x2 = x * x;
    // Good only near 0: x = 1 gives 2.7083 against 2.7183, but x = -4 gives 5 against 0.018.
    return 1.0f + x + x2 / 2.0f + x2 * x / 6.0f + x2 * x2 / 24.0f;
}

float CMaths::MapNumFromRangeToRange(float x, float inMin, float inMax, float outMin, float outMax) {
    if (inMin == inMax) return outMax;
    // 5 from 0..10 to 100..200 gives 150, and 15 gives 250. The output range may also run
    // backwards.
    return outMin + (x - inMin) * (outMax - outMin) / (inMax - inMin);
}

void CMaths::Sphere2Cart(float elevation, float azimuth, CVector* out) {
    // cos e and sin e taken as sin and cos of the complement.
    const float ce = Sin(HALF_PI - elevation);
    const float se = Cos(HALF_PI - elevation);
    // Elevation is measured up from the xy plane, so (0, 0) gives +x and an elevation of pi/2
    // gives +z, at length 1.
    out->x = ce * Cos(azimuth);
    out->y = ce * Sin(azimuth);
    out->z = se;
}

namespace {

CVector CalcDir(CVector dir, float cy, float sy, float cp, float sp) {
    const CVector vertical(0.0f, 0.0f, 1.0f);
    // Points to the right of dir, so +y with a yaw of pi/2 becomes +x. For a vertical dir both
    // this and upDir are zero, leaving nothing to turn or tilt towards.
    const CVector side = CrossProduct(dir, vertical);
    const CVector d1 = cy * dir + sy * side;
    const CVector s2 = CrossProduct(d1, vertical);
    const CVector upDir = CrossProduct(s2, d1);
    CVector result = cp * d1 + sp * upDir;
    result.Normalize();
    return result;
}

}  // namespace

CVector G_CalcDir(CVector dir, float yaw, float pitch) {
    return CalcDir(dir, CMaths::Cos(yaw), CMaths::Sin(yaw), CMaths::Cos(pitch), CMaths::Sin(pitch));
}

CVector G_AccurateCalcDir(CVector dir, float yaw, float pitch) {
    return CalcDir(dir, CMaths::AccurateCos(yaw), CMaths::AccurateSin(yaw), CMaths::AccurateCos(pitch),
                   CMaths::AccurateSin(pitch));
}

// Rows belong to 1, t, t^2 and t^3, columns to p0 to p3. The first row sums to 1 and the others to
// 0, so the weights add up to 1 for every t.
const MyMatrix44 CMaths_Consts::CatmullRomGeometryMatrix(0.0f, 1.0f, 0.0f, 0.0f,       //
                                                         -0.5f, 0.0f, 0.5f, 0.0f,      //
                                                         1.0f, -2.5f, 2.0f, -0.5f,     //
                                                         -0.5f, 1.5f, -1.5f, 0.5f);

CVector CatmullRomCurve3(const CVector* p0, const CVector* p1, const CVector* p2, const CVector* p3, float t) {
    const float powers[4] = {1.0f, t, t * t, t * t * t};
    const MyMatrix44& g = CMaths_Consts::CatmullRomGeometryMatrix;
    float weight[4];
    for (int j = 0; j < 4; ++j) {
        // At t = 0 only p1 has weight; at t = 0.5 the weights are -0.0625, 0.5625, 0.5625 and
        // -0.0625.
        weight[j] = powers[0] * g.m[0][j] + powers[1] * g.m[1][j] + powers[2] * g.m[2][j] + powers[3] * g.m[3][j];
    }
    const CVector* p[4] = {p0, p1, p2, p3};
    // The sums below need x, y and z to start at 0, which is left to CVector's default
    // constructor.
    CVector out;
    for (int j = 0; j < 4; ++j) {
        out.x += weight[j] * p[j]->x;
        out.y += weight[j] * p[j]->y;
        out.z += weight[j] * p[j]->z;
    }
    return out;
}
