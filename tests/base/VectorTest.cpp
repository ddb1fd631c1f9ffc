/*
 * Pins down the arithmetic of the vector types and, above all, what each operation does with the
 * fourth word, w. Constructors, assignments, operators and pointer helpers differ in whether they
 * keep, clear or compute w, so most tests plant a distinctive w and look at it afterwards. Further
 * tests cover the short-vector cases of normalising, turning a vector towards a direction,
 * agreement between the matrix product routines, and the 2D line and segment intersections with
 * their result counts and parameters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "base/Matrix.h"
#include "base/Vector.h"
#include "base/VectorHelpers.h"

namespace {

// Does not look at w, so callers check that separately. An eps of 0 demands exact equality.
void ExpectNear(const CVector& v, float x, float y, float z, float eps = 1e-5f) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

// Stricter than ==, which ignores w: this compares w too and tells -0 from 0.
bool SameBits(const CVector& a, const CVector& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The position is written after the rotation, so the translation given here is the one the matrix
// ends up with.
CMatrix RotZPlusPos(float a, float px, float py, float pz) {
    CMatrix m;
    m.SetRotateZ(a);
    m.SetPos(px, py, pz);
    return m;
}

}  // namespace

TEST(CVector, PadWordSemantics) {
    const CVector a(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(a.w, 0.0f);

    CVector dst(0.0f, 0.0f, 0.0f, 5.0f);
    dst = a;
    ExpectNear(dst, 1.0f, 2.0f, 3.0f, 0.0f);
    EXPECT_EQ(dst.w, 5.0f);  // assignment keeps the destination's w
    dst.Set(4.0f, 5.0f, 6.0f);
    EXPECT_EQ(dst.w, 5.0f);

    const CVector b(1.0f, 1.0f, 1.0f, 2.0f);
    const CVector c(0.0f, 0.0f, 0.0f, 3.0f);
    EXPECT_EQ((b + c).w, 5.0f);  // value operators work on all four words
    EXPECT_EQ((b - c).w, -1.0f);
    EXPECT_EQ((b * 2.0f).w, 4.0f);
    EXPECT_EQ((-b).w, -2.0f);

    // Copy construction clears w, whereas the assignment above kept the destination's own.
    const CVector copy(b);
    EXPECT_EQ(copy.w, 0.0f);
    EXPECT_TRUE(copy == b);  // == ignores w

    CVector n(0.0f, 0.0f, 0.0f, 7.0f);
    // Writes the negated argument into n and keeps n's w. The signbit check is needed because -0
    // == 0 would hide a missing flip.
    n.Negate(CVector(0.0f, -1.0f, 2.0f));
    EXPECT_TRUE(std::signbit(n.x));  // sign bit flipped even for zero
    EXPECT_EQ(n.y, 1.0f);
    EXPECT_EQ(n.z, -2.0f);
    EXPECT_EQ(n.w, 7.0f);

    EXPECT_EQ(CVector::ZAxis.z, 1.0f);
    EXPECT_EQ(CVector::XAxis.w, 0.0f);
}

TEST(CVector, HelpersTouchOnlyXYZAndAllowAliasing) {
    CVector a(1.0f, 0.0f, 0.0f, 9.0f);
    const CVector b(0.0f, 1.0f, 0.0f, 8.0f);
    a += b;
    EXPECT_EQ(a.w, 9.0f);
    // The destination is also the first operand, so the helper must finish reading a before its
    // result overwrites it.
    VectorCrossProductASM(&a, &a, &b);  // (1,1,0) x (0,1,0)
    ExpectNear(a, 0.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(a.w, 9.0f);
    // The four-word scale includes w, 9 * 2 = 18, and turns z from 1 into 2.
    ScaleV4ASM(&a, &a, 2.0f);
    EXPECT_EQ(a.w, 18.0f);
    EXPECT_EQ(CrossProduct(CVector(1, 0, 0, 4), CVector(0, 1, 0, 4)).w, 0.0f);

    // The same helpers on the shared-layout Vector3 and on QvlV3d.
    Vector3 v(3.0f, 4.0f, 0.0f);
    // The return value is the reciprocal of the old length: 1 / 5 = 0.2, and 3 * 0.2 = 0.6.
    EXPECT_FLOAT_EQ(VectorNormalizeASM(&v, &v), 0.2f);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    QvlV3d q{1.0f, 2.0f, 2.0f};
    EXPECT_EQ(SqrLengthV3ASM(&q), 9.0f);
    // Only z contributes, 2 * 2 = 4; a's w of 18 stays out of the sum.
    EXPECT_EQ(DotProductV3ASM(&q, &a), 4.0f);
}

TEST(CVector, NormalisationThresholds) {
    CVector tiny(0.001f, 0.0f, 0.0f, 3.0f);  // squared length 0.000001
    const CVector before = tiny;
    // Below the threshold the vector is left as it was and 0 is returned in place of a reciprocal
    // length. The next case, with squared length 0.0001, is already normalised.
    EXPECT_EQ(tiny.Normalize(), 0.0f);
    EXPECT_TRUE(SameBits(tiny, CVector(0.001f, 0.0f, 0.0f, 3.0f)));
    EXPECT_TRUE(before == tiny);

    CVector small(0.01f, 0.0f, 0.0f);
    EXPECT_NEAR(small.Normalize(), 100.0f, 1e-3f);
    ExpectNear(small, 1.0f, 0.0f, 0.0f);

    CVector dst(9.0f, 9.0f, 9.0f);
    const CVector zero;
    // On failure the destination is not written at all, not even with a copy of the source.
    EXPECT_EQ(VectorNormalizeASM(&dst, &zero), 0.0f);
    ExpectNear(dst, 9.0f, 9.0f, 9.0f, 0.0f);

    Vector3 b3(0.00005f, 0.0f, 0.0f);
    b3.w = 2.0f;
    // Unlike CVector, Vector3 sets a too short vector to zero. Its limit is also lower: 0.0002 is
    // still normalised below.
    b3.Normalize();
    EXPECT_EQ(b3.x, 0.0f);
    EXPECT_EQ(b3.w, 2.0f);
    Vector3 c3(0.0002f, 0.0f, 0.0f);
    c3.Normalize();
    EXPECT_FLOAT_EQ(c3.x, 1.0f);

    CVector2D z2(0.0f, 0.0f);
    // A zero 2D vector becomes the x axis, so the result has unit length even here.
    z2.Normalise();
    EXPECT_EQ(z2, CVector2D(1.0f, 0.0f));
    CVector2D v2(0.0f, -5.0f);
    v2.Normalise();
    EXPECT_FLOAT_EQ(v2.y, -1.0f);

    ExpectNear(Normalize2D(CVector(0.0f, 0.0f, 5.0f), 10.0f), 0.0f, 0.0f, 0.0f, 0.0f);
    // The second argument is the wanted length: (3, 4) has length 5, so it is doubled, and z is
    // dropped.
    ExpectNear(Normalize2D(CVector(3.0f, 4.0f, 9.0f), 10.0f), 6.0f, 8.0f, 0.0f);
    const Vector3 g = Normalize2D(Vector3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(g.x, 0.0f);
    EXPECT_EQ(g.y, 0.0f);
    EXPECT_EQ(Normalize2D(Vector3(0.0f, -2.0f, 1.0f)).y, -1.0f);
}

TEST(CVector, LimitDirection) {
    const CVector dir(0.0f, 1.0f, 0.0f);
    const float cos45 = std::sqrt(0.5f);

    CVector inside(0.3f, 2.0f, 0.1f, 4.0f);
    const CVector original = inside;
    // The cosine to dir is 2 / sqrt(4.1), about 0.99 and above 0.707, so the vector is within the
    // limit and keeps each bit.
    EXPECT_FALSE(inside.LimitDirection(dir, cos45));
    EXPECT_TRUE(SameBits(inside, CVector(0.3f, 2.0f, 0.1f, 4.0f)));
    EXPECT_TRUE(original == inside);

    CVector outside(2.0f, 0.0f, 0.0f);  // 90 degrees off, length 2
    EXPECT_TRUE(outside.LimitDirection(dir, cos45));
    EXPECT_NEAR(outside.Magnitude(), 2.0f, 1e-5f);
    // The vector is turned within the plane it shares with dir, just as far as the 45 degree
    // limit, keeping its length.
    ExpectNear(outside, 2.0f * cos45, 2.0f * cos45, 0.0f);
}

TEST(CVector, MatrixProductsAndCompareDistance) {
    const CMatrix m = RotZPlusPos(0.7f, 5.0f, -2.0f, 1.0f);
    const CVector p(1.0f, 2.0f, 3.0f);

    const CVector world = Multiply4x3(m, p);
    ExpectNear(InverseXform(m, world), 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(InverseXform(m, world).w, 0.0f);
    const CVector dirWorld = Multiply3x3(m, p);
    // The transposed product undoes the rotation, since a rotation's transpose is its inverse. It
    // takes the vector first and the matrix second.
    ExpectNear(Multiply3x3Transposed(dirWorld, m), 1.0f, 2.0f, 3.0f);
    // The two products differ by exactly the matrix's position.
    ExpectNear(world - dirWorld, 5.0f, -2.0f, 1.0f);

    CVector fast;
    fast.FastTransformPoint(&p, &m);
    EXPECT_TRUE(fast == world);
    fast.FastTransformVector(&p, &m);
    EXPECT_TRUE(fast == dirWorld);

    CVector pts[2] = {p, CVector(0.0f, 0.0f, 0.0f, 6.0f)};
    // Source and destination are the same array, so each point must be read fully before it is
    // overwritten. The origin maps to the matrix's position, and w is kept.
    CVector::FastTransformPoints(pts, pts, 2, &m);
    EXPECT_TRUE(pts[0] == world);
    ExpectNear(pts[1], 5.0f, -2.0f, 1.0f, 0.0f);
    EXPECT_EQ(pts[1].w, 6.0f);

    Vector3 out;
    out.w = 3.0f;
    // Clears w, in contrast to FastTransformPoints above.
    TransformPoint(out, m, QvlV3d{1.0f, 2.0f, 3.0f});
    EXPECT_EQ(out.w, 0.0f);
    EXPECT_NEAR(out.x, world.x, 1e-6f);

    const Matrix33_1 m33(m);
    EXPECT_NEAR(m33.Transform(Vector3(1, 2, 3)).y, world.y, 1e-6f);
    EXPECT_NEAR(m33.Transform3x3(Vector3(1, 2, 3)).y, dirWorld.y, 1e-6f);

    // Only the sign matters: zero at the limit, negative nearer, positive farther. Height is
    // ignored, so (3, 4, 100) is exactly 5 away.
    EXPECT_EQ(CompareDistance2D(CVector(0, 0, 0), CVector(3, 4, 100), 5.0f), 0.0f);
    EXPECT_LT(CompareDistance2D(CVector(0, 0, 0), CVector(3, 3.9f, -50), 5.0f), 0.0f);
    EXPECT_GT(CompareDistance2D(CVector(0, 0, 0), CVector(3, 4.1f, 0), 5.0f), 0.0f);
}

TEST(Vector3Family, WordSemantics) {
    Vector3 a(1.0f, 2.0f, 3.0f);
    a.w = 7.0f;
    Vector3 b(1.0f, 1.0f, 1.0f);
    b.w = 7.0f;
    // These operators clear w, where CVector's compute it from the operands.
    for (const Vector3& r : {a + b, a - b, -a, a * b, CrossProduct(a, b)}) EXPECT_EQ(r.w, 0.0f);
    EXPECT_EQ(Vector3(a).w, 0.0f);  // copy construction writes x, y, z

    Vector3 whole;
    whole = a;  // Vector3 assignment: all four words
    EXPECT_EQ(whole.w, 7.0f);
    Vector3_1 partial;
    partial.w = 2.0f;
    partial = a;  // Vector3_1 assignment: x, y, z only
    EXPECT_EQ(partial.w, 2.0f);
    EXPECT_EQ(partial.z, 3.0f);
    const Vector3_1& same = partial;  // self-assignment through another name
    partial = same;
    EXPECT_EQ(partial.z, 3.0f);

    Vector3 lo(5.0f, -1.0f, 3.0f);
    lo.w = 4.0f;
    // Works on each component separately and leaves w alone: (5, -1, 3) becomes (2, -1, 3), and
    // Max then raises y to 6.
    lo.Min(Vector3(2.0f, 0.0f, 3.0f));
    EXPECT_EQ(lo.x, 2.0f);
    EXPECT_EQ(lo.y, -1.0f);
    EXPECT_EQ(lo.w, 4.0f);
    lo.Max(Vector3(0.0f, 6.0f, 1.0f));
    EXPECT_EQ(lo.y, 6.0f);
    EXPECT_EQ(lo.z, 3.0f);

    const Vector4 p(1.0f, 2.0f, 3.0f, 4.0f);
    // Vector4 treats w as a full component: 1 + 4 + 9 + 16 = 30, and below 4 * 2 + 4 = 12.
    EXPECT_EQ(p.Dot(p), 30.0f);
    const Vector4 s = p * Vec_x(2.0f) + p;
    EXPECT_EQ(s.w, 12.0f);
}

namespace {

struct SegmentCase {
    const char* name;
    // Each segment is a start point and the full vector to its end, so parameters from 0 to 1
    // cover it.
    CVector2D p0, d0, p1, d1;
    // Expected number of results: 0 for no contact, 1 for a single point, 2 for the ends of a
    // shared stretch.
    int count;
    float t0, t1;
    bool checkT1;
};

}  // namespace

TEST(Vec2DIntersection, Segments) {
    // In the overlapping case the second segment covers x from 1 to 3 of a first one 4 long,
    // giving 0.25 and 0.75. The covering case runs backwards from 3 to -2, yet its results are cut
    // to 0 and 1 in rising order.
    const SegmentCase cases[] = {
        {"cross in the middle", {0, 0}, {2, 0}, {1, -1}, {0, 2}, 1, 0.5f, 0.5f, true},
        {"cross at the end of both", {0, 0}, {1, 0}, {1, -1}, {0, 1}, 1, 1.0f, 1.0f, true},
        {"cross at the start of the first", {0, 0}, {1, 0}, {0, -1}, {0, 2}, 1, 0.0f, 0.5f, true},
        {"lines cross past the end", {0, 0}, {1, 0}, {2, -1}, {0, 2}, 0, 0, 0, false},
        {"parallel apart", {0, 0}, {1, 0}, {0, 1}, {1, 0}, 0, 0, 0, false},
        {"same line overlapping", {0, 0}, {4, 0}, {1, 0}, {2, 0}, 2, 0.25f, 0.75f, true},
        {"same line covering", {0, 0}, {2, 0}, {3, 0}, {-5, 0}, 2, 0.0f, 1.0f, true},
        {"same line touching at the end", {0, 0}, {1, 0}, {1, 0}, {1, 0}, 1, 1.0f, 0, false},
        {"same line touching at the start", {0, 0}, {1, 0}, {-1, 0}, {1, 0}, 1, 0.0f, 0, false},
        {"same line apart", {0, 0}, {1, 0}, {2, 0}, {1, 0}, 0, 0, 0, false},
        {"point first, off the segment", {5, 5}, {0, 0}, {0, 0}, {1, 0}, 0, 0, 0, false},
        {"point first, on the line past the end", {2, 0}, {0, 0}, {0, 0}, {1, 0}, 0, 0, 0, false},
        {"point first, on the segment", {0.5f, 0}, {0, 0}, {0, 0}, {1, 0}, 1, 0.0f, 0, false},
    };
    for (const SegmentCase& c : cases) {
        int count = -1;
        // Starting values that no case expects, so an output left unwritten shows up.
        float t[2] = {-9.0f, -9.0f};
        const bool hit = Vec2DSegmentFindIntersection(c.p0, c.d0, c.p1, c.d1, count, t);
        EXPECT_EQ(count, c.count) << c.name;
        EXPECT_EQ(hit, c.count != 0) << c.name;
        if (c.count >= 1) {
            EXPECT_FLOAT_EQ(t[0], c.t0) << c.name;
        }
        // t[1] is the second parameter of a crossing, or the overlap's end.
        if (c.checkT1) {
            EXPECT_FLOAT_EQ(t[1], c.t1) << c.name;
        }
    }
}

TEST(Vec2DIntersection, LinesReportOffsetAndLength) {
    CVector2D e;
    float sqrLen0 = 0.0f;
    int count = 0;
    float t[2] = {0, 0};
    // Lines cross even where the segments would not.
    EXPECT_TRUE(Vec2DGenericFindIntersection({0, 0}, {1, 0}, {5, -1}, {0, 1}, e, sqrLen0, count, t));
    EXPECT_EQ(count, 1);
    EXPECT_FLOAT_EQ(t[0], 5.0f);
    EXPECT_FLOAT_EQ(t[1], 1.0f);
    // e is the second start point minus the first. Both parameters lead to (5, 0): five steps
    // along the first line, one along the second.
    EXPECT_EQ(e, CVector2D(5.0f, -1.0f));
    EXPECT_EQ(sqrLen0, 1.0f);
    EXPECT_TRUE(Vec2DGenericFindIntersection({0, 0}, {2, 2}, {-3, -3}, {1, 1}, e, sqrLen0, count, t));
    // A count of 2 here means both inputs lie on the same line. The squared length is that of the
    // first direction, 4 + 4 = 8.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(sqrLen0, 8.0f);
}
