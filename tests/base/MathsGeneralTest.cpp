/*
 * Checks the scalar, angle, heading, smoothing, string and curve helpers against values worked out
 * by hand. A typical test builds a table of inputs with their expected results and loops over it,
 * printing the row's data when a check fails. Several helpers depend on global state: the random
 * seed, the smoothing switch, the smoothing random source and the timer step. A test that changes
 * one of these puts it back, or uninstalls its own hook, before it ends, because tests in one
 * process share them. The EXPECT checks do not stop a test, so that clean-up still runs after a
 * failed comparison.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/General.h"
#include "base/Maths.h"
#include "base/Random.h"
#include "base/Timer.h"

namespace {

constexpr float kPi = CMaths::PI;

// Compares x, y and z only, so a wrong w passes unnoticed and needs a check of its own.
void ExpectNear(const CVector& v, float x, float y, float z, float eps = 1e-5f) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

}  // namespace

TEST(CMaths, ScalarHelpers) {
    EXPECT_EQ(CMaths::Sqrt(0.0f), 0.0f);
    EXPECT_EQ(CMaths::Sqrt(6.25f), 2.5f);
    EXPECT_EQ(CMaths::RecipSqrt(0.0f), 0.0f);
    // A zero radicand gives 0 instead of infinity, whatever the numerator is.
    EXPECT_EQ(CMaths::RecipSqrt(3.0f, 0.0f), 0.0f);
    // The first argument is the numerator: 2 / sqrt(4) = 1, while swapped arguments would give 4 /
    // sqrt(2), about 2.83.
    EXPECT_EQ(CMaths::RecipSqrt(2.0f, 4.0f), 1.0f);
    // Input outside [-1, 1] gives 0 on both sides. It is not clamped, since clamping -1.5 to -1
    // would give pi.
    EXPECT_EQ(CMaths::ACos(1.5f), 0.0f);
    EXPECT_EQ(CMaths::ACos(-1.5f), 0.0f);
    EXPECT_FLOAT_EQ(CMaths::ACos(-1.0f), kPi);
    // y comes first, as in std::atan2: y = 1, x = -1 lies at 3pi/4, while the swapped order would
    // give -pi/4.
    EXPECT_FLOAT_EQ(CMaths::ATan2(1.0f, -1.0f), 3 * kPi / 4);

    EXPECT_EQ(CMaths::Min(2.0f, 3.0f), 2.0f);
    EXPECT_EQ(CMaths::Max(2.0f, 3.0f), 3.0f);
    EXPECT_EQ(CMaths::Min(-4, 1), -4);
    EXPECT_EQ(CMaths::Clamp(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(CMaths::Clamp(-5.0f, 0.0f, 1.0f), 0.0f);
    float v = -2.0f;
    // Bound changes its argument in place, unlike Clamp, which returns the result.
    CMaths::Bound(v, -1.0f, 1.0f);
    EXPECT_EQ(v, -1.0f);
    v = 0.5f;
    CMaths::Bound(v, -1.0f, 1.0f);
    EXPECT_EQ(v, 0.5f);
    // The tolerance is inclusive: the difference here is exactly 0.25, which binary floats hold
    // without rounding.
    EXPECT_TRUE(CMaths::Equals_e(1.0f, 1.25f, 0.25f));
    EXPECT_FALSE(CMaths::Equals_e(1.0f, 1.3f, 0.25f));
    // The expected value is the power series cut after the fourth power, 1 + 1 + 1/2 + 1/6 + 1/24,
    // and not e = 2.71828.
    EXPECT_FLOAT_EQ(CMaths::Exponent_e(1.0f), 2.7083333f);

    EXPECT_EQ(CMaths::MapNumFromRangeToRange(15.0f, 10.0f, 20.0f, 0.0f, 100.0f), 50.0f);
    EXPECT_EQ(CMaths::MapNumFromRangeToRange(30.0f, 10.0f, 20.0f, 0.0f, 100.0f), 200.0f);  // not clamped
    // A source range of zero width gives the upper end of the target range instead of dividing by
    // zero, even for a number below that range.
    EXPECT_EQ(CMaths::MapNumFromRangeToRange(3.0f, 10.0f, 10.0f, 0.0f, 100.0f), 100.0f);

    CVector out;
    // The first angle is the elevation and the second the turn from +x towards +y. At an elevation
    // of pi/2 the ground part vanishes, so the 0.3 in the second call has no effect.
    CMaths::Sphere2Cart(0.0f, kPi / 2, &out);
    ExpectNear(out, 0.0f, 1.0f, 0.0f);
    CMaths::Sphere2Cart(kPi / 2, 0.3f, &out);
    ExpectNear(out, 0.0f, 0.0f, 1.0f);
}

TEST(CGeneral, AngleWrapping) {
    const float twoPi = 2 * kPi;
    // AngleDiff is second minus first, taken the short way: (2pi - 0.1) - 0.1 wraps to -0.2.
    // LimitAngle keeps 180 itself and takes 190.5 to 190.5 - 360 = -169.5. Its rows allow no error
    // because their inputs and results are exact floats, while the radian rows need a tolerance
    // that grows with the size of the input.
    struct Case {
        const char* name;
        float got, want, eps;
    } cases[] = {
        {"AngleToRange(-0.1)", CGeneral::AngleToRange(-0.1f), twoPi - 0.1f, 1e-6f},
        {"AngleToRange(7)", CGeneral::AngleToRange(7.0f), 7.0f - twoPi, 1e-6f},
        {"AngleToRange(-7)", CGeneral::AngleToRange(-7.0f), 2 * twoPi - 7.0f, 1e-5f},
        {"AngleDiff(0.1, 2pi - 0.1)", CGeneral::AngleDiff(0.1f, twoPi - 0.1f), -0.2f, 1e-6f},
        {"AngleDiff(2pi - 0.1, 0.1)", CGeneral::AngleDiff(twoPi - 0.1f, 0.1f), 0.2f, 1e-6f},
        {"LimitRadianAngle(3pi)", CGeneral::LimitRadianAngle(3 * kPi), kPi, 1e-5f},
        {"LimitRadianAngle(-3.5pi)", CGeneral::LimitRadianAngle(-3.5f * kPi), kPi / 2, 1e-5f},
        {"LimitRadianAngle(20pi + 0.5)", CGeneral::LimitRadianAngle(20 * kPi + 0.5f), 0.5f, 1e-3f},
        {"LimitRadianAngle2PI(-0.5)", CGeneral::LimitRadianAngle2PI(-0.5f), twoPi - 0.5f, 1e-6f},
        {"LimitAngle(190.5)", CGeneral::LimitAngle(190.5f, 180), -169.5f, 0.0f},
        {"LimitAngle(-190.5)", CGeneral::LimitAngle(-190.5f, 180), 169.5f, 0.0f},
        {"LimitAngle(180)", CGeneral::LimitAngle(180.0f, 180), 180.0f, 0.0f},
        {"LimitAngle(725.25)", CGeneral::LimitAngle(725.25f, 180), 5.25f, 0.0f},
        // Beyond the range of an int: 1e10 = 27777777 * 360 + 280.
        {"LimitAngle(1e10)", CGeneral::LimitAngle(1e10f, 180), -80.0f, 0.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, c.eps) << c.name;
}

TEST(CGeneral, ATanOfXYCoversEveryOctant) {
    EXPECT_EQ(CGeneral::GetATanOfXY(0.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(CGeneral::GetATanOfXY(0.0f, -1.0f), 3 * kPi / 2);
    EXPECT_FLOAT_EQ(CGeneral::GetATanOfXY(-1.0f, 0.0f), kPi);
    EXPECT_FLOAT_EQ(CGeneral::GetATanOfXY(0.0f, 1.0f), kPi / 2);
    EXPECT_EQ(CGeneral::GetATanOfXY(1.0f, 0.0f), 0.0f);  // not a full turn
    EXPECT_EQ(CGeneral::GetATanOfXY(1.0f, -0.0f), 0.0f);
    // The true angle is so close below a full turn that adding 2pi to it in float rounds to 2pi
    // itself. The result must still stay below 2pi, or callers relying on a half-open range would
    // break.
    EXPECT_LT(CGeneral::GetATanOfXY(1.0f, -1e-30f), 2 * kPi);
    for (int k = 0; k < 16; ++k) {
        // Steps of 22.5 degrees shifted by 0.2 radians put two samples in each octant and none on
        // an axis or a diagonal. The length of 3 shows that the input need not be a unit vector.
        const double angle = k * (2.0 * M_PI / 16.0) + 0.2;
        const float x = static_cast<float>(3.0 * std::cos(angle));
        const float y = static_cast<float>(3.0 * std::sin(angle));
        EXPECT_NEAR(CGeneral::GetATanOfXY(x, y), static_cast<float>(std::fmod(angle, 2.0 * M_PI)), 2e-6f) << k;
    }
}

TEST(CGeneral, Headings) {
    // Headings start at +y and grow towards -x. Straight back is -pi rather than +pi, and z plays
    // no part, as the row with z = 5 shows.
    struct Case {
        CVector v;
        float heading;
    } cases[] = {
        {{0, 1, 0}, 0.0f}, {{-1, 0, 0}, kPi / 2}, {{0, -1, 0}, -kPi}, {{1, 0, 0}, -kPi / 2},
        {{-1, 1, 5}, kPi / 4}, {{1, -1, 0}, -3 * kPi / 4},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(CGeneral::GetHeading(c.v), c.heading, 1e-6f) << c.v.x << "," << c.v.y;
        // The heading vector points back along v's ground direction.
        const CVector h = CGeneral::GetHeadingVector(c.heading);
        // A heading carries no length, so v is scaled to unit ground length before it is compared
        // with the heading vector.
        const float len = c.v.Magnitude2D();
        ExpectNear(h, c.v.x / len, c.v.y / len, 0.0f);
        // Yaw is measured from the opposite direction, so negating v gives the same angle as its
        // heading.
        EXPECT_NEAR(CGeneral::GetYaw(-c.v), c.heading, 1e-6f);
    }
    // The direction runs from the first point to the second: (4 - 5, 5 - 5) = (-1, 0), which is
    // heading pi/2. The heights are ignored.
    EXPECT_NEAR(CGeneral::GetHeading(CVector(5, 5, 0), CVector(4, 5, 9)), kPi / 2, 1e-6f);
    // World editor headings start at +x and turn towards +y, so 0 there is -pi/2 here.
    EXPECT_NEAR(CGeneral::GetHeadingFromWorldEditorHeading(0.0f), -kPi / 2, 1e-6f);
    ExpectNear(CGeneral::GetVectorFromWorldEditorHeading(kPi / 2), 0.0f, 1.0f, 0.0f);
    EXPECT_NEAR(CGeneral::GetPitch(CVector(1, 0, 1)), kPi / 4, 1e-6f);
    EXPECT_EQ(CGeneral::GetPitch(CVector()), 0.0f);
    // Points given the other way round from the vector: from (x2, y2) to (x1, y1).
    EXPECT_NEAR(CGeneral::GetRadianAngleBetweenPoints(-1, 0, 0, 0), kPi / 2, 1e-6f);
}

TEST(CGeneral, AngleBetweenUnitVectors) {
    const CVector north(0, 1, 0), east(1, 0, 0), south(0, -1, 0);
    // East is a quarter turn clockwise from north, seen from above.
    EXPECT_NEAR(CGeneral::GetRadAngleBetween2PI(north, east, true), kPi / 2, 1e-6f);
    // With the flag false the angle is taken anticlockwise, so the same pair gives the rest of the
    // full turn, 2pi - pi/2.
    EXPECT_NEAR(CGeneral::GetRadAngleBetween2PI(north, east, false), 3 * kPi / 2, 1e-6f);
    EXPECT_NEAR(CGeneral::GetRadAngleBetween2PI(east, north, false), kPi / 2, 1e-6f);
    EXPECT_EQ(CGeneral::GetRadAngleBetween2PI(north, north, false), 0.0f);
    EXPECT_EQ(CGeneral::GetRadAngleBetween2PI(north, south, true), kPi);
}

TEST(CGeneral, InterpolationAndRoots) {
    // The two positions nearly coincide, so the first value is returned. Dividing by the tiny gap
    // would give about 1 + 4 / 0.000005, or 800001.
    EXPECT_EQ(CGeneral::LinearInterpolate(5.0f, 1.0f, 1.0f, 2.0f, 1.000005f), 1.0f);
    // The arguments are the position, then a value and its position for each end: halfway from 1
    // to 2 gives halfway from 10 to 20.
    EXPECT_FLOAT_EQ(CGeneral::LinearInterpolate(1.5f, 10.0f, 1.0f, 20.0f, 2.0f), 15.0f);

    // The root with the minus sign in front of the square root comes first. For 1, -3, 2 that is
    // (3 - 1) / 2 = 1, then 2; for -1, 0, 4 it is -4 / -2 = 2, then -2.
    struct Case {
        float a, b, c;
        bool solved;
        float r1, r2;
    } cases[] = {
        {1, 0, 1, false, 0, 0},    // no real roots
        {1, -3, 2, true, 1, 2},
        {2, 4, 2, true, -1, -1},   // one double root
        {-1, 0, 4, true, 2, -2},   // a < 0 swaps the order
        {0, 2, -4, true, 2, 2},    // not quadratic: the linear root
        {0, 0, 1, false, 0, 0},    // no equation at all
    };
    for (const Case& k : cases) {
        // The 99s reveal a write: when there is no solution, both outputs must keep what the
        // caller had in them.
        float r1 = 99.0f, r2 = 99.0f;
        EXPECT_EQ(CGeneral::SolveQuadratic(k.a, k.b, k.c, r1, r2), k.solved) << k.a << " " << k.b << " " << k.c;
        EXPECT_FLOAT_EQ(r1, k.solved ? k.r1 : 99.0f);
        EXPECT_FLOAT_EQ(r2, k.solved ? k.r2 : 99.0f);
    }

    int i = 12;
    CGeneral::ClampValue(i, 0, 10);
    EXPECT_EQ(i, 10);
    float f = -0.5f;
    CGeneral::ClampValue(f, 0.0f, 1.0f);
    EXPECT_EQ(f, 0.0f);

    // Saved and restored so that the 50 draws do not shift the random sequence for later tests.
    const int32_t seed = base::sRandomSeed;
    for (int k = 0; k < 50; ++k) {
        const float r = CGeneral::GetRandomNumberInRange(-2.0f, 3.0f);
        EXPECT_GE(r, -2.0f);
        EXPECT_LE(r, 3.0f);
    }
    base::sRandomSeed = seed;
}

TEST(CGeneral, SmoothFloat) {
    // In row order: no previous value adopts the target, a gap smaller than the step lands on the
    // target, and larger gaps move by one step up or down. The previous value must follow the
    // output, since the next call starts from it.
    struct Case {
        float old, target, step, out;
    } cases[] = {
        {CGeneral::kNoOldFloat, 7.0f, 1.0f, 7.0f},
        {5.0f, 5.5f, 1.0f, 5.5f},
        {5.0f, 9.0f, 1.0f, 6.0f},
        {5.0f, 1.0f, 1.5f, 3.5f},
    };
    for (const Case& c : cases) {
        float out = 0.0f, old = c.old;
        CGeneral::SmoothValueInFromOld(&out, &old, c.target, c.step);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(old, c.out);
    }
    // With smoothing switched off the target comes through at once: 9, where a step of 1 would
    // give 6.
    g_SmoothValueEnabled = 0;
    float out = 0.0f, old = 5.0f;
    CGeneral::SmoothValueInFromOld(&out, &old, 9.0f, 1.0f);
    g_SmoothValueEnabled = 1;
    EXPECT_EQ(out, 9.0f);
}

// Draws alternate no step (0.75), step (0.25), counted.
static int gSmoothingDraws = 0;
static float AlternatingDraw() { return (gSmoothingDraws++ % 2 == 0) ? 0.75f : 0.25f; }

TEST(CGeneral, SmoothInteger) {
    gSmoothingDraws = 0;
    // A fixed sequence in place of random draws makes the number of calls below predictable.
    CGeneral::SetSmoothingRandom(&AlternatingDraw);
    struct Case {
        int old, target, out, oldAfter;
    } cases[] = {
        {-1357, 40, 40, 40},  // no previous value
        {10, 255, 255, 10},   // 255 passes through, the previous value stays
        {255, 40, 40, 40},
        {40, 40, 40, 40},
    };
    for (const Case& c : cases) {
        int out = 0, old = c.old;
        CGeneral::SmoothValueInFromOld(&out, &old, c.target);
        EXPECT_EQ(out, c.out) << c.old << "->" << c.target;
        EXPECT_EQ(old, c.oldAfter) << c.old << "->" << c.target;
    }
    EXPECT_EQ(gSmoothingDraws, 0);  // none of those drew a number

    // Otherwise one step on half of the calls, never past the target.
    int out = 0, old = 10, calls = 0;
    // The limit ends the loop if the value never reaches 14, so a failure shows up as a failed
    // check and not as a hang.
    while (old != 14 && calls < 1000) {
        const int before = old;
        CGeneral::SmoothValueInFromOld(&out, &old, 14);
        EXPECT_TRUE(out == before || out == before + 1);
        EXPECT_EQ(old, out);
        ++calls;
    }
    EXPECT_EQ(old, 14);
    // Going from 10 to 14 takes four steps, and each is preceded by a draw that does not step,
    // which makes 8 calls.
    EXPECT_EQ(calls, 8);  // every other draw steps

    short so = 0, sold = 3;
    CGeneral::SmoothValueInFromOld(&so, &sold, static_cast<short>(-5));
    EXPECT_TRUE(so == 3 || so == 2);
    CGeneral::SetSmoothingRandom(nullptr);
}

TEST(CGeneral, AccelerateValueToTarget) {
    const float savedStep = CTimer::ms_fTimeStep;
    CTimer::ms_fTimeStep = 1.0f;  // 20 ms frames
    for (float target : {10.0f, -10.0f}) {
        float value = 0.0f, speed = 0.0f;
        int frames = 0;
        float last = value;
        // Being on the target is not enough: the speed must be zero too, or the next frame would
        // carry the value past it.
        while (!(value == target && speed == 0.0f) && frames < 10000) {
            CGeneral::AccelerateValueToTarget(value, speed, target, 20.0f, 0.01f);
            // Monotonic towards the target, never past it.
            if (target > 0) {
                EXPECT_GE(value, last);
                EXPECT_LE(value, target);
            } else {
                EXPECT_LE(value, last);
                EXPECT_GE(value, target);
            }
            last = value;
            ++frames;
        }
        EXPECT_EQ(value, target);
        EXPECT_EQ(speed, 0.0f);
        // s = a t^2 / 2: 10 m at 20 m/s^2 takes 1 s, 50 frames.
        EXPECT_NEAR(frames, 50, 2);
    }

    // Moving away from the target: the speed is dropped first.
    float value = 0.0f, speed = -5.0f;
    CGeneral::AccelerateValueToTarget(value, speed, 1.0f, 10.0f, 0.001f);
    EXPECT_GT(value, 0.0f);
    // One frame of 0.02 s at 10 per second squared gives 0.2. Had the old speed been kept, it
    // would be -5 + 0.2 = -4.8.
    EXPECT_FLOAT_EQ(speed, 10.0f * 0.02f);
    CTimer::ms_fTimeStep = savedStep;
}

TEST(CGeneral, FastStringCompares) {
    // The results only tell equal (0) from different (1) and give no sort order. The bracket and
    // "@" rows hold characters that differ in the same single bit as upper and lower case letters,
    // so ignoring that bit without checking for a letter would wrongly match them.
    struct Case {
        const char* a;
        const char* b;
        int cmp, icmp, ncmp3;
    } cases[] = {
        {"Door", "Door", 0, 0, 0},
        {"Door", "DOOR", 1, 0, 1},
        {"Door", "Doors", 1, 1, 0},   // a string ending early differs
        {"Do", "Do", 0, 0, 0},        // n past a matched terminator
        {"Do", "Dox", 1, 1, 1},
        {"a[1]", "A{1}", 1, 1, 1},   // brackets are not letters
        {"@", "`", 1, 1, 1},
        {"", "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CGeneral::faststrcmp(c.a, c.b), c.cmp) << c.a << " " << c.b;
        EXPECT_EQ(CGeneral::faststricmp(c.a, c.b), c.icmp) << c.a << " " << c.b;
        EXPECT_EQ(CGeneral::faststrncmp(c.a, c.b, 3), c.ncmp3) << c.a << " " << c.b;
    }
}

TEST(Maths, CalcDirAndCatmullRom) {
    const CVector north(0, 1, 0);
    struct Case {
        float yaw, pitch;
        float x, y, z;
    } cases[] = {
        {0.0f, 0.0f, 0, 1, 0},
        {kPi / 2, 0.0f, 1, 0, 0},  // positive yaw turns clockwise seen from above
        {0.0f, kPi / 2, 0, 0, 1},  // positive pitch looks up
        {0.0f, -kPi / 4, 0, std::sqrt(0.5f), -std::sqrt(0.5f)},
    };
    for (const Case& c : cases) {
        // Both versions must meet the same tolerance, so they are interchangeable for these
        // angles.
        ExpectNear(G_CalcDir(north, c.yaw, c.pitch), c.x, c.y, c.z);
        ExpectNear(G_AccurateCalcDir(north, c.yaw, c.pitch), c.x, c.y, c.z);
    }

    const CVector p0(0, 0, 0), p1(1, 2, 0), p2(4, 2, 1), p3(6, 0, 0);
    const CVector at0 = CatmullRomCurve3(&p0, &p1, &p2, &p3, 0.0f);
    const CVector at1 = CatmullRomCurve3(&p0, &p1, &p2, &p3, 1.0f);
    // The curve runs from the second point to the third; the outer two only shape it.
    EXPECT_TRUE(at0 == p1);
    EXPECT_TRUE(at1 == p2);
    EXPECT_EQ(at1.w, 0.0f);
    // Evenly spaced points on a line give the plain midpoint.
    const CVector a(0, 0, 0), b(1, 1, 1), c(2, 2, 2), d(3, 3, 3);
    // At one half the weights are (-a + 9b + 9c - d) / 16, here (0 + 9 + 18 - 3) / 16 = 1.5.
    ExpectNear(CatmullRomCurve3(&a, &b, &c, &d, 0.5f), 1.5f, 1.5f, 1.5f);
}
