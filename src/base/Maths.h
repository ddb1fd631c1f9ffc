#pragma once
// Scalar maths of the game, in single precision.
#include "base/Matrix.h"
#include "base/Vector.h"

class CMaths {
public:
    static constexpr float PI = 3.14159265358979f;
    static constexpr float TWO_PI = 6.28318530717959f;
    static constexpr float HALF_PI = 1.57079632679490f;

    // 0 for 0.
    static float Sqrt(float x);
    // a / sqrt(x), 0 when x is 0.
    static float RecipSqrt(float a, float x);
    static float RecipSqrt(float x) { return RecipSqrt(1.0f, x); }

    static float Sin(float x);
    static float Cos(float x);
    static float Tan(float x);
    static float ASin(float x);
    static float ATan(float x);
    static float ATan2(float y, float x);
    static float AccurateSin(float x);
    static float AccurateCos(float x);
    // 0 outside [-1, 1].
    static float ACos(float x);

    static float Min(float a, float b) { return a - b >= 0.0f ? b : a; }
    static float Max(float a, float b) { return a - b >= 0.0f ? a : b; }
    static int Min(int a, int b) { return a < b ? a : b; }
    static int Max(int a, int b) { return a > b ? a : b; }
    static float Clamp(float v, float lo, float hi) { return Max(lo, Min(hi, v)); }
    static void Bound(float& v, float lo, float hi);
    static bool Equals_e(float a, float b, float eps);
    // Fourth-order series for e^x.
    static float Exponent_e(float x);
    // Not clamped; outMax when the input range is empty.
    static float MapNumFromRangeToRange(float x, float inMin, float inMax, float outMin, float outMax);
    static void Sphere2Cart(float elevation, float azimuth, CVector* out);

    // The maths needs no tables; kept for the start-up order.
    static void InitMathsTables() {}
};

// Turns dir about the vertical by yaw (positive clockwise seen from above),
// then tilts it by pitch (positive upward); the result is normalised.
CVector G_CalcDir(CVector dir, float yaw, float pitch);
CVector G_AccurateCalcDir(CVector dir, float yaw, float pitch);

// The point at t in [0, 1] of the uniform Catmull-Rom segment from p1 to p2.
CVector CatmullRomCurve3(const CVector* p0, const CVector* p1, const CVector* p2, const CVector* p3, float t);

struct CMaths_Consts {
    static const MyMatrix44 CatmullRomGeometryMatrix;
};
