/*
 * Checks collision code from single shape pairs, through sweep and distance routines, to whole
 * models placed by matrices. The models are built by the coltest helpers, and outside the
 * random-shape test the expected numbers can be worked out by hand. Many of the calls share a
 * running value that goes in and comes out: a squared distance, a line fraction or a contact
 * count. A candidate has to improve on the distance or fraction passed in, so the tests reset it
 * between independent calls and carry it over only where that is harmless or is itself being
 * checked. One global switch, g_bUsePunchCollision, is turned on for a single call and then off
 * again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "game/collision/Collision.h"
#include "game/collision/CollisionGeometry.h"
#include "support/ColTestModels.h"

namespace {

using coltest::Ball;
using coltest::Box;
using coltest::MakeModel;
using coltest::ModelDesc;

// The largest finite float. It seeds a minimum search, and it is also the depth expected in a
// swept contact that found nothing.
constexpr float kBig = 3.4028235e38f;

// Builds a pure translation: only the position is set, and the rest stays as the default
// constructor leaves it, which the tests rely on as "no transform".
CMatrix At(float x, float y, float z) {
    CMatrix m;
    m.SetPos(x, y, z);
    return m;
}

// One triangle stored as three compressed vertices.
struct StoredTri {
    // The triangle holds only indices into this array, so v and t have to be passed together.
    CompressedVector v[3];
    CColTriangle t;
    StoredTri(const CVector& a, const CVector& b, const CVector& c, uint8_t surface = 0) {
        v[0] = CompressTranslationVector(a);
        v[1] = CompressTranslationVector(b);
        v[2] = CompressTranslationVector(c);
        t.Set(0, 1, 2, surface);
    }
};

// ------------------------------------------------------------ primitives

TEST(CollisionPrimitives, SphereAgainstBoxTouchingInsideAndTies) {
    const CColBox box = Box({0, 0, 0}, {4, 4, 4}, 12, 3);
    // Touching a face: a test hit, and a contact of depth 0.
    const CColSphere touching = Ball({5, 2, 2}, 1.0f, 7, 1);
    EXPECT_TRUE(CCollision::TestSphereBox(touching, box.m_min, box.m_max));
    CColPoint p;
    // The centre at x = 5 is 1 away from the face at x = 4. Its squared distance 1 is below the 2
    // passed in, so the contact is accepted.
    float minDistSq = 2.0f;
    ASSERT_TRUE(CCollision::ProcessSphereBox(touching, box, p, minDistSq));
    EXPECT_FLOAT_EQ(p.m_depth, 0.0f);
    EXPECT_EQ(p.m_normal, CVector(1, 0, 0));
    // The A fields describe the first argument, here the sphere, and the B fields the second, the
    // box.
    EXPECT_EQ(p.m_surfaceA, 7);
    EXPECT_EQ(p.m_pieceA, 1);
    EXPECT_EQ(p.m_surfaceB, 12);
    EXPECT_EQ(p.m_pieceB, 3);

    // Centre inside, equally near an x and a y face: out along z.
    const CColSphere inside = Ball({1, 1, 2.5f}, 0.5f);
    minDistSq = 1e24f;
    ASSERT_TRUE(CCollision::ProcessSphereBox(inside, box, p, minDistSq));
    // The x = 0 and y = 0 faces are both 1 away and the top is 1.5 away, yet z is chosen. A tie
    // between x and y must not pick either of them.
    EXPECT_EQ(p.m_normal, CVector(0, 0, 1));
    // Depth with the centre inside is the way out to the chosen face plus the radius: (4 - 2.5) +
    // 0.5 = 2.
    EXPECT_FLOAT_EQ(p.m_depth, 1.5f + 0.5f);
    // A centre inside counts as distance zero, the smallest value possible, so later candidates
    // cannot be strictly nearer.
    EXPECT_EQ(minDistSq, 0.0f);
    // Nothing beats a centre inside against the same running minimum.
    EXPECT_FALSE(CCollision::ProcessSphereBox(touching, box, p, minDistSq));
}

TEST(CollisionPrimitives, CoincidentSphereCentresGiveAUsableNormal) {
    CColPoint p;
    float minDistSq = 1e24f;
    ASSERT_TRUE(CCollision::ProcessSphereSphere(Ball({3, 3, 3}, 1.0f), Ball({3, 3, 3}, 0.5f), p, minDistSq));
    // With equal centres there is no direction to normalise, so a fixed +x axis has to stand in,
    // or the division by a zero length would spread NaN into the contact.
    EXPECT_EQ(p.m_normal, CVector(1, 0, 0));
    // The depth is the first sphere's radius, 1.0, and not the sum of both radii, 1.5.
    EXPECT_FLOAT_EQ(p.m_depth, 1.0f);
    EXPECT_EQ(p.m_point, CVector(3, 3, 3));
    EXPECT_FALSE(std::isnan(p.m_normal.x));
}

TEST(CollisionPrimitives, ZeroLengthLineIsAPointAgainstASphere) {
    const CColSphere s = Ball({0, 0, 0}, 2.0f);
    struct Case {
        CVector at;
        bool hit;
    };
    // The distances 1, 2 and 2.5 are set against a radius of 2, so a point exactly on the surface
    // still counts as a hit.
    const Case cases[] = {{{1, 0, 0}, true}, {{2, 0, 0}, true}, {{2.5f, 0, 0}, false}};
    for (const Case& c : cases) {
        const CColLine point(c.at, c.at);
        EXPECT_EQ(CCollision::TestLineSphere(point, s), c.hit) << c.at.x;
        CColPoint p;
        float minT = 1.0f;
        // The two functions differ on purpose here: the plain test accepts a point inside, but a
        // line without length has no entry to report, so this fails for all three cases.
        EXPECT_FALSE(CCollision::ProcessLineSphere(point, s, p, minT));
    }
    // A line starting inside has no entry, and a real crossing is found.
    CColPoint p;
    float minT = 1.0f;
    EXPECT_FALSE(CCollision::ProcessLineSphere(CColLine({0, 0, 0}, {5, 0, 0}), s, p, minT));
    ASSERT_TRUE(CCollision::ProcessLineSphere(CColLine({-4, 0, 0}, {4, 0, 0}), s, p, minT));
    // The sphere is entered at x = -2, which is 2 of the 8 units along the line. The normal points
    // outwards, back towards the start.
    EXPECT_FLOAT_EQ(minT, 0.25f);
    EXPECT_EQ(p.m_normal, CVector(-1, 0, 0));
}

TEST(CollisionPrimitives, LineAgainstBoxFacesOnly) {
    const CColBox box = Box({0, 0, 0}, {2, 2, 2}, 4);
    CColPoint p;
    float minT = 1.0f;
    // In the plane of a face: no strict crossing.
    EXPECT_FALSE(CCollision::ProcessLineBox(CColLine({-1, 1, 2}, {3, 1, 2}), box, p, minT));
    // Starting inside: found by its exit face.
    ASSERT_TRUE(CCollision::ProcessLineBox(CColLine({1, 1, 1}, {1, 1, 5}), box, p, minT));
    // The line leaves through z = 2, which is 1 of its 4 units, so an inside start reports the
    // exit and its outward normal. This is unlike the sphere, where an inside start reports
    // nothing.
    EXPECT_FLOAT_EQ(minT, 0.25f);
    EXPECT_EQ(p.m_normal, CVector(0, 0, 1));
    EXPECT_EQ(p.m_surfaceB, 4);
    // This line lies wholly inside and crosses no face, but the yes-or-no test still counts it as
    // touching the box.
    EXPECT_TRUE(CCollision::TestLineBox(CColLine({1, 1, 1}, {1, 1, 1.5f}), box));
}

TEST(CollisionPrimitives, LineEndingOnATriangleHitsAtFractionOne) {
    const StoredTri tri({0, 0, 0}, {0, 4, 0}, {4, 0, 0}, 9);
    const CColLine line({1, 1, 3}, {1, 1, 0});
    EXPECT_TRUE(CCollision::TestLineTriangle(line, tri.v, &tri.t));
    CColPoint p;
    float minT = 1.0f;
    // The comparison with the running minimum is strict: a hit at fraction 1 does not beat a
    // minimum of 1, although the plain test above accepts the same line. Starting from 1.5 leaves
    // room for it.
    EXPECT_FALSE(CCollision::ProcessLineTriangle(line, tri.v, &tri.t, p, minT));
    minT = 1.5f;
    ASSERT_TRUE(CCollision::ProcessLineTriangle(line, tri.v, &tri.t, p, minT));
    EXPECT_FLOAT_EQ(minT, 1.0f);
    // Taken as (b - a) x (c - a), these corners would give a normal along -z. The expected one is
    // +z, towards the side the line comes from, so keep the corner order when changing this
    // triangle.
    EXPECT_EQ(p.m_normal, CVector(0, 0, 1));
    EXPECT_EQ(p.m_surfaceB, 9);
    EXPECT_EQ(p.m_pieceB, 0);
}

TEST(CollisionPrimitives, SphereAgainstTriangleByRegion) {
    const StoredTri tri({0, 0, 0}, {0, 4, 0}, {4, 0, 0}, 2);
    struct Case {
        CVector centre;
        float radius;
        bool hit;
        CVector closest;
    };
    const Case cases[] = {
        {{1, 1, 0.5f}, 1.0f, true, {1, 1, 0}},        // over the face
        {{-0.5f, 1, 0.2f}, 1.0f, true, {0, 1, 0}},     // beside an edge
        {{-0.5f, -0.5f, 0.0f}, 1.0f, true, {0, 0, 0}},  // beyond a corner
        {{-1, -1, 0.0f}, 1.0f, false, {}},              // beyond the corner's reach
        {{1, 1, 1.5f}, 1.0f, false, {}},                // above the plane's reach
    };
    for (const Case& c : cases) {
        const CColSphere s = Ball(c.centre, c.radius);
        EXPECT_EQ(CCollision::TestSphereTriangle(s, tri.v, &tri.t), c.hit) << c.centre.x << "," << c.centre.y;
        CColPoint p;
        float minDistSq = 1e24f;
        ASSERT_EQ(CCollision::ProcessSphereTriangle(s, tri.v, &tri.t, p, minDistSq), c.hit);
        // The missing cases carry an empty closest point, so there is nothing to compare.
        if (!c.hit) continue;
        EXPECT_NEAR(p.m_point.x, c.closest.x, 1e-5f);
        EXPECT_NEAR(p.m_point.y, c.closest.y, 1e-5f);
        EXPECT_NEAR(p.m_point.z, c.closest.z, 1e-5f);
        // Depth is measured from the closest point, not from the plane. For the edge case the
        // distance is sqrt(0.25 + 0.04), about 0.539, which leaves a depth of about 0.461.
        EXPECT_NEAR(p.m_depth, c.radius - (c.centre - c.closest).Magnitude(), 1e-5f);
        EXPECT_EQ(p.m_surfaceB, 2);
    }
}

TEST(CollisionPrimitives, SegmentsAndPointDistances) {
    CVector c1, c2;
    // Parallel: s = 0 and t = e / c clamped.
    CCollision::ProcessLineLine(CColLine({0, 0, 0}, {2, 0, 0}), CColLine({-1, 1, 0}, {1, 1, 0}), &c1, &c2);
    // Parallel segments have many equally near pairs, so the result is fixed by convention. The
    // start of the first is kept, and the nearest point to it on the second lies half way along,
    // at (0, 1, 0).
    EXPECT_EQ(c1, CVector(0, 0, 0));
    EXPECT_EQ(c2, CVector(0, 1, 0));
    CCollision::ProcessLineLine(CColLine({0, 0, 0}, {2, 0, 0}), CColLine({1, -1, 1}, {1, 1, 1}), &c1, &c2);
    // These two cross when seen from above and are 1 apart in z, so the closest pair is unique and
    // lies inside both segments.
    EXPECT_EQ(c1, CVector(1, 0, 0));
    EXPECT_EQ(c2, CVector(1, 0, 1));
    // Both ends are the same, so this is a distance to a point: 0 + 9 + 16 = 25. The zero length
    // must not be divided by.
    EXPECT_FLOAT_EQ(CCollision::DistToLineSqr({1, 1, 1}, {1, 1, 1}, {1, 4, 5}), 25.0f);
    EXPECT_FLOAT_EQ(CCollision::DistToLine({0, 0, 0}, {4, 0, 0}, {2, 3, 0}), 3.0f);
    // The height of 50 has to be ignored: only x and y count in the 2D form.
    EXPECT_FLOAT_EQ(CCollision::DistToLine2D({0, 0, 0}, {4, 0, 0}, {2, 3, 50}), 3.0f);
}

// ----------------------------------------------------- geometric routines

TEST(CollisionRoutines, ContainmentAndLineCrossings) {
    // The corners lie on one line, so the triangle has no area and contains nothing, not even its
    // own middle corner.
    EXPECT_FALSE(isPointInsideTriangle({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {1, 1, 1}));
    EXPECT_TRUE(isPointInsideTriangle({0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {1, 1, 0}));  // on the border
    const CVector quad[4] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    // Two points do not enclose an area, so the count is too small and the answer is no.
    EXPECT_FALSE(isPointInsidePolygon(2, quad, {0.1f, 0.1f, 0}));
    EXPECT_TRUE(isPointInsidePolygon(4, quad, {1.5f, 1.9f, 0}));
    float t = -1.0f;
    EXPECT_FALSE(testIntersectionLineLine({0, 0}, {1, 0}, {0, 1}, {1, 1}, &t));
    ASSERT_TRUE(testIntersectionLineLine({0, 0}, {2, 0}, {1, -1}, {1, 1}, &t));
    // The crossing at (1, 0) is half way along both segments.
    EXPECT_FLOAT_EQ(t, 0.5f);
}

TEST(CollisionRoutines, MovingSpheres) {
    float t = -1.0f;
    CVector at;
    // Overlapping and moving apart: nothing; at rest: at once.
    EXPECT_FALSE(FindIntersection({{0, 0, 0}, 1}, {{1, 0, 0}, 1}, 1.0f, {-1, 0, 0}, {1, 0, 0}, t, at));
    // The centres are 1 apart with radii adding up to 2, so contact is immediate even with no
    // motion, and the point lies between the centres.
    ASSERT_TRUE(FindIntersection({{0, 0, 0}, 1}, {{1, 0, 0}, 1}, 1.0f, {}, {}, t, at));
    EXPECT_EQ(t, 0.0f);
    EXPECT_EQ(at, CVector(0.5f, 0, 0));
    // Head on: gap 8 closed at 10 per unit time.
    ASSERT_TRUE(FindIntersection({{0, 0, 0}, 1}, {{10, 0, 0}, 1}, 1.0f, {10, 0, 0}, {}, t, at));
    // The gap is 10 - 1 - 1 = 8, closed in 0.8. The moving centre is then at x = 8 and touches at
    // x = 9.
    EXPECT_FLOAT_EQ(t, 0.8f);
    EXPECT_NEAR(at.x, 9.0f, 1e-5f);
    // The same approach with a time limit of 0.5 ends before the contact at 0.8, so it is a miss.
    EXPECT_FALSE(FindIntersection({{0, 0, 0}, 1}, {{10, 0, 0}, 1}, 0.5f, {10, 0, 0}, {}, t, at));
}

TEST(CollisionRoutines, SphereSweptOntoATriangle) {
    CVector v0(0, 0, 0), v1(0, 4, 0), v2(4, 0, 0);
    const CVector* const corners[3] = {&v0, &v1, &v2};
    const CVector up(0, 0, 1);
    // This is a pure output for the sweep: the zero passed in does not keep the hit at 2.5 from
    // being reported, unlike the running minima used elsewhere.
    float distance = 0;
    CVector normal, point;
    bool face = false;
    // Falling onto the face.
    ASSERT_TRUE(testIntersectionTriSphere(corners, up, {{1, 1, 3}, 0.5f}, {0, 0, -10}, distance, normal, point, face));
    // The result is a length travelled, not a fraction: the centre goes from z = 3 to z = 0.5. As
    // a fraction of the 10 unit motion it would be 0.25.
    EXPECT_FLOAT_EQ(distance, 2.5f);
    EXPECT_TRUE(face);
    EXPECT_EQ(normal, up);
    // Moving away, even while touching: nothing.
    EXPECT_FALSE(testIntersectionTriSphere(corners, up, {{1, 1, 0.2f}, 0.5f}, {0, 0, 1}, distance, normal, point, face));
    // Already through the plane: no face contact without the punch mode...
    face = true;
    // The face flag is preset to true so that a stale value cannot pass unnoticed. A hit on an
    // edge or corner is tolerated here, but one that still claims the face is not.
    const bool hit = testIntersectionTriSphere(corners, up, {{1, 1, 0.2f}, 0.5f}, {0, 0, -1}, distance, normal,
                                               point, face);
    EXPECT_FALSE(hit && face);
    // ...and one at once with it.
    g_bUsePunchCollision = true;
    ASSERT_TRUE(testIntersectionTriSphere(corners, up, {{1, 1, 0.2f}, 0.5f}, {0, 0, -1}, distance, normal, point, face));
    // The switch is global, so it is cleared before the next sweep, which expects the ordinary
    // behaviour.
    g_bUsePunchCollision = false;
    // The sphere at height 0.2 with radius 0.5 already cuts the plane, so no travel is needed.
    EXPECT_EQ(distance, 0.0f);
    EXPECT_TRUE(face);
    // Sliding into an edge from beside the triangle.
    ASSERT_TRUE(testIntersectionTriSphere(corners, CVector(0, 0, 1), {{-2, 1, 0.3f}, 0.5f}, {3, 0, -0.3f}, distance,
                                          normal, point, face));
    // The sphere starts beside the triangle and meets the edge along x = 0, so this must be
    // reported as an edge contact.
    EXPECT_FALSE(face);
    EXPECT_NEAR(point.x, 0.0f, 1e-4f);
}

TEST(CollisionRoutines, SphereSweptIntoABox) {
    float distance = 0;
    CVector normal, point;
    bool face = false;
    int improvements = 0;
    ASSERT_TRUE(testIntersectionBoxSphere({0, 0, 0}, {2, 2, 2}, {{-3, 1, 1}, 0.5f}, {5, 0, 0}, distance, normal, point,
                                          face, improvements));
    // The centre stops at x = -0.5, one radius before the face at x = 0, having travelled 2.5 of
    // the 5 units.
    EXPECT_FLOAT_EQ(distance, 2.5f);
    EXPECT_EQ(normal, CVector(-1, 0, 0));
    EXPECT_TRUE(face);
    // Only a lower bound is required, since the count depends on how many parts of the box gave a
    // nearer hit in turn.
    EXPECT_GE(improvements, 1);
}

// The distance routines against plain references on random shapes.
float PointTriangleReference(const CVector& p, const CVector& a, const CVector& b, const CVector& c) {
    // The reference drops the point onto the triangle's plane. If the foot lies inside, the
    // perpendicular distance is the answer, otherwise the nearest of the three edges is.
    const CVector n = CrossProduct(b - a, c - a);
    const float len = n.Magnitude();
    // This needs a triangle with some area, because collinear corners would make the length zero.
    const CVector nn = n * (1.0f / len);
    const CVector foot = p - nn * DotProduct(nn, p - a);
    if (isPointInsideTriangle(a, b, c, foot)) return (p - foot).MagnitudeSqr();
    // A segment is an origin and a full-length direction, hence b - a and not b. The null argument
    // says that the parameter along the segment is not wanted.
    return std::fmin(SqrDistance(p, Segment3{a, b - a}, nullptr),
                     std::fmin(SqrDistance(p, Segment3{a, c - a}, nullptr), SqrDistance(p, Segment3{b, c - b}, nullptr)));
}

TEST(CollisionRoutines, DistancesAgreeWithReferencesOnRandomShapes) {
    // The fixed seed makes a failure repeatable in the same build. Other compilers may fill x, y
    // and z from the three draws in another order, so the shapes can differ between them.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> u(-3.0f, 3.0f);
    auto rv = [&] { return CVector(u(rng), u(rng), u(rng)); };
    for (int i = 0; i < 300; ++i) {
        const CVector a = rv(), b = rv(), c = rv(), p = rv();
        // The triangle is stored as one corner and two edge vectors, so its points are a + edge0 *
        // s + edge1 * t.
        const Triangle3 tri{a, b - a, c - a};
        // Both start at -1, outside the allowed range, so a parameter that is never written fails
        // the checks below.
        float s = -1, t = -1;
        const float d = SqrDistance(p, tri, &s, &t);
        // The tolerance has an absolute part for distances near zero and a relative part that
        // grows with the squared distance, as the rounding error does.
        EXPECT_NEAR(d, PointTriangleReference(p, a, b, c), 1e-3f * (1.0f + d)) << i;
        // The parameters name a point of the triangle at that distance.
        EXPECT_GE(s, -1e-5f);
        EXPECT_GE(t, -1e-5f);
        // Together with s and t not being negative, this keeps the point within the triangle
        // rather than the parallelogram spanned by the two edges. The small slack is for rounding.
        EXPECT_LE(s + t, 1.0f + 1e-5f);
        EXPECT_NEAR((a + tri.m_edge0 * s + tri.m_edge1 * t - p).MagnitudeSqr(), d, 1e-3f * (1.0f + d));

        // Segment against triangle: never above the best of fine samples,
        // and never much below.
        const CVector q0 = rv(), q1 = rv();
        float segT = -1;
        const float ds = SqrDistance(Segment3{q0, q1 - q0}, tri, &segT, &s, &t);
        float sampled = kBig;
        for (int k = 0; k <= 400; ++k) {
            sampled = std::fmin(sampled, PointTriangleReference(q0 + (q1 - q0) * (k / 400.0f), a, b, c));
        }
        // Each sample is a real point of the segment, so the true minimum cannot be above the best
        // of them apart from rounding.
        EXPECT_LE(ds, sampled + 1e-3f) << i;
        // The true minimum may lie between two samples. A segment is at most about 10.4 long, so a
        // sample is within about 0.013 of any point on it. At distance d the square is then off by
        // about 0.026 * d, which fits under this bound.
        EXPECT_GE(ds, sampled - 0.05f * (1.0f + std::sqrt(sampled))) << i;
        const CVector onSeg = q0 + (q1 - q0) * segT;
        const CVector onTri = a + tri.m_edge0 * s + tri.m_edge1 * t;
        // A correct distance is not enough: the three parameters have to name a pair of points
        // that really are that far apart.
        EXPECT_NEAR((onSeg - onTri).MagnitudeSqr(), ds, 1e-3f * (1.0f + ds)) << i;
    }
}

// ------------------------------------------------------------ whole models

TEST(CollisionModels, LineOfSightSurfaceFilters) {
    // Along +x: a pane at x = 2, a wall at x = 6.
    struct Case {
        uint8_t pane;
        int flags;
        bool skipInvisible;
        // Tells which surface stopped the line: 2 is the pane's near face, 6 is the wall reached
        // after the pane was ignored.
        float expectX;
    };
    // The last row combines the flags 0x40 and 0x100, to show that a solid surface stays solid
    // even with both set.
    const Case cases[] = {
        {15, 0, false, 2},       // glass stops a plain line
        {15, 0x40, false, 6},    // ...but not a see-through one
        {15, 0x100, false, 2},   // glass is not shoot-through
        {25, 0x100, false, 6},   // a chain fence is
        {25, 0x40, false, 6},
        {65, 0, true, 6},        // invisible, skipped on request
        {65, 0, false, 2},
        {11, 0x140, false, 2},   // a brick wall stops everything
    };
    for (const Case& c : cases) {
        ModelDesc d;
        d.boxes.push_back(Box({2, -1, -1}, {2.2f, 1, 1}, c.pane));
        std::vector<coltest::Tri> wall;
        wall.push_back({{6, -1, -1}, {6, 1, -1}, {6, 0, 1}, 12});
        d.triangles = wall;
        const auto m = MakeModel(d);
        const CColLine line({0, 0, 0}, {10, 0, 0});
        CColPoint p;
        float fraction = 1.0f;
        // The wall is hit whenever the pane is skipped, so the call succeeds in all rows and only
        // the position shows what the filter did.
        ASSERT_TRUE(CCollision::ProcessLineOfSight(line, CMatrix(), m->col, p, fraction, c.flags, c.skipInvisible));
        EXPECT_NEAR(p.m_point.x, c.expectX, 1e-4f) << int(c.pane) << " " << c.flags;
        EXPECT_NEAR(fraction, c.expectX / 10.0f, 1e-5f);
        // Either surface satisfies this test, so it shows only that the yes-or-no form also finds
        // something under the same flags.
        EXPECT_TRUE(CCollision::TestLineOfSight(line, CMatrix(), m->col, c.flags, c.skipInvisible));
    }
}

TEST(CollisionModels, LineOfSightKeepsToTheFractionAlreadyFound) {
    ModelDesc d;
    // In the model's space the line runs from x = 2 to 12: a wall at 60 %
    // and one at 40 % of it.
    d.boxes.push_back(Box({8, -1, -1}, {9, 1, 1}));
    const auto far = MakeModel(d);
    // Changing the description must not alter the model already built from it: the miss expected
    // for "far" depends on its box still being at x = 8.
    d.boxes[0] = Box({6, -1, -1}, {7, 1, 1}, 3);
    const auto near = MakeModel(d);
    const CColLine line({1, 0, 0}, {11, 0, 0});  // moved by the matrix below
    const CMatrix m = At(-1, 0, 0);
    CColPoint p;
    // Stands for a hit already found half way along. The far wall at (8 - 2) / 10 = 0.6 is no
    // improvement, while the near one at (6 - 2) / 10 = 0.4 is.
    float fraction = 0.5f;
    EXPECT_FALSE(CCollision::ProcessLineOfSight(line, m, far->col, p, fraction, 0, false));
    // A rejected hit leaves the fraction alone, which lets a caller pass one value through a
    // series of models.
    EXPECT_EQ(fraction, 0.5f);
    ASSERT_TRUE(CCollision::ProcessLineOfSight(line, m, near->col, p, fraction, 0, false));
    EXPECT_NEAR(fraction, 0.4f, 1e-6f);
    EXPECT_NEAR(p.m_point.x, 5.0f, 1e-4f);  // back in world space
    EXPECT_EQ(p.m_surfaceB, 3);
}

TEST(CollisionModels, WalkableMeshesAnswerOnlyInWalkableMode) {
    ModelDesc d;
    // One floor serves for both models, so the walkable flag is the only difference between them.
    coltest::Floor(d.triangles, -5, -5, 5, 5, 0);
    d.walkable = true;
    const auto mesh = MakeModel(d);
    d.walkable = false;
    const auto ground = MakeModel(d);
    const CColLine down({1, 1, 3}, {1, 1, -3});
    CColPoint p;
    float fraction = 1.0f;
    EXPECT_FALSE(CCollision::ProcessLineOfSight(down, CMatrix(), mesh->col, p, fraction, 0, false));
    // The fraction is still 1 here, as the miss before did not lower it.
    EXPECT_TRUE(CCollision::ProcessLineOfSight(down, CMatrix(), mesh->col, p, fraction, 0x200, false));
    // The hit above left the fraction at 0.5. The ground lies at the same height, so without this
    // reset its own hit would be no improvement and would be refused.
    fraction = 1.0f;
    EXPECT_FALSE(CCollision::ProcessLineOfSight(down, CMatrix(), ground->col, p, fraction, 0x200, false));
    EXPECT_TRUE(CCollision::ProcessLineOfSight(down, CMatrix(), ground->col, p, fraction, 0, false));

    ModelDesc body;
    // The sphere reaches 0.2 below the floor, so a result of no contacts comes from the mode and
    // not from distance.
    body.spheres.push_back(Ball({0, 0, 0.3f}, 0.5f));
    const auto b = MakeModel(body);
    CColPoint points[4];
    EXPECT_EQ(CCollision::ProcessColModels(At(1, 1, 0), b->col, CMatrix(), mesh->col, points, nullptr, nullptr), 0);
    EXPECT_EQ(CCollision::ProcessColModels(At(1, 1, 0), b->col, CMatrix(), ground->col, points, nullptr, nullptr), 1);
}

TEST(CollisionModels, EverySphereOfABodyKeepsItsContact) {
    // A body of many spheres, the first deep in the floor box and the rest
    // shallower: each gets its own contact.
    ModelDesc body;
    for (int i = 0; i < 100; ++i) {
        // The spheres form a 10 by 10 grid, and each carries its index as its piece number so that
        // contacts can be matched to it afterwards.
        body.spheres.push_back(Ball({static_cast<float>(i % 10), static_cast<float>(i / 10), i == 0 ? 0.1f : 0.4f},
                                    0.5f, 26, static_cast<uint8_t>(i)));
    }
    const auto a = MakeModel(body);
    ModelDesc ground;
    ground.boxes.push_back(Box({-10, -10, -2}, {20, 20, 0}, 1));
    const auto b = MakeModel(ground);
    std::vector<CColPoint> points(128);
    // Counts the contacts already in the array. The call appends after them and raises it.
    int n = 0;
    // Both models are moved by the same offset, so the geometry between them is unchanged, but
    // contact points have to come out in world space, from x = 100 upwards.
    const int added = CCollision::ProcessColModels(At(100, 50, 0), a->col, At(100, 50, 0), b->col, points.data(),
                                                   nullptr, nullptr, n, 128);
    ASSERT_EQ(added, 100);
    EXPECT_EQ(n, 100);
    for (int i = 0; i < 100; ++i) {
        // Contacts are stored in the order of the body's spheres.
        EXPECT_EQ(points[i].m_pieceA, i);
        EXPECT_EQ(points[i].m_surfaceB, 1);
        // Depth is the radius less the height above the floor: 0.5 - 0.1 for the first sphere and
        // 0.5 - 0.4 for the others.
        EXPECT_NEAR(points[i].m_depth, i == 0 ? 0.4f : 0.1f, 1e-5f) << i;
        EXPECT_NEAR(points[i].m_point.z, 0.0f, 1e-5f);
        EXPECT_NEAR(points[i].m_point.x, 100.0f + static_cast<float>(i % 10), 1e-4f);
        EXPECT_EQ(points[i].m_normal, CVector(0, 0, 1));
    }
    // The caller's array bounds the contacts.
    n = 120;
    EXPECT_EQ(CCollision::ProcessColModels(CMatrix(), a->col, CMatrix(), b->col, points.data(), nullptr, nullptr, n,
                                           128),
              8);
    // With 120 of 128 places taken only 8 of the 100 contacts fit, and the count stops exactly at
    // the limit.
    EXPECT_EQ(n, 128);
}

TEST(CollisionModels, FullContactArrayStillGivesLineContacts) {
    ModelDesc body;
    body.spheres.push_back(Ball({0, 0, 0.2f}, 0.5f));
    body.lines.push_back(CColLine({0, 0, 1}, {0, 0, -1}));
    const auto a = MakeModel(body);
    ModelDesc ground;
    ground.boxes.push_back(Box({-5, -5, -1}, {5, 5, 0}, 6));
    const auto b = MakeModel(ground);
    CColPoint spheres[2], lines[1];
    // One entry for each line of the body, read as well as written: it has to hold the starting
    // fraction before the call.
    float dists[1] = {1.0f};
    // The count equals the limit, so there is no room for the sphere's contact although the sphere
    // does touch the box.
    int n = 2;
    // The return value counts sphere contacts only, so it is 0 even though a line contact is
    // written.
    EXPECT_EQ(CCollision::ProcessColModels(CMatrix(), a->col, CMatrix(), b->col, spheres, lines, dists, n, 2), 0);
    EXPECT_EQ(n, 2);
    // The line runs from z = 1 to z = -1 and meets the top of the box half way.
    EXPECT_FLOAT_EQ(dists[0], 0.5f);
    EXPECT_EQ(lines[0].m_surfaceB, 6);
}

TEST(CollisionModels, TrianglesBeyondThePickedCacheStillCollide) {
    // A fine floor: a large body touches far more triangles than are kept
    // between its spheres; each sphere still finds the floor.
    ModelDesc ground;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            coltest::Floor(ground.triangles, x * 0.5f, y * 0.5f, x * 0.5f + 0.5f, y * 0.5f + 0.5f, 0, 3);
        }
    }
    // The same triangles are tried without and with the tree, and both searches have to give the
    // same contacts.
    for (bool tree : {false, true}) {
        ground.tree = tree;
        const auto b = MakeModel(ground);
        ModelDesc body;
        // The spheres run diagonally from (1, 1) to (16, 17.5), so the body's bounds cover much of
        // the floor while each sphere needs its own few triangles.
        for (int i = 0; i < 16; ++i) body.spheres.push_back(Ball({1.0f + i, 1.0f + 1.1f * i, 0.25f}, 0.5f));
        const auto a = MakeModel(body);
        std::vector<CColPoint> points(32);
        int n = 0;
        // A sphere cuts the floor in a circle about 0.87 wide, wider than one 0.5 square, yet it
        // yields a single contact: 16 spheres, 16 contacts.
        ASSERT_EQ(CCollision::ProcessColModels(CMatrix(), a->col, CMatrix(), b->col, points.data(), nullptr, nullptr,
                                               n, 32),
                  16)
            << tree;
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(points[i].m_depth, 0.25f, 1e-4f);
            EXPECT_EQ(points[i].m_surfaceB, 3);
        }
    }
}

TEST(CollisionModels, SweptContacts) {
    ModelDesc ground;
    ground.boxes.push_back(Box({-5, -5, -1}, {5, 5, 0}, 6));
    coltest::Floor(ground.triangles, 10, -5, 20, 5, 0, 7);
    // The three targets lie far apart along x, so each sweep can only meet one kind of shape.
    ground.spheres.push_back(Ball({-20, 0, 0}, 1.0f, 8));
    const auto b = MakeModel(ground);
    ModelDesc body;
    body.spheres.push_back(Ball({0, 0, 0}, 0.5f, 26));
    const auto a = MakeModel(body);

    struct Case {
        CVector from, to;
        float fraction;
        uint8_t surface;
    };
    // The first two fall from 2.5 to a centre height of 0.5, 2 of 5 units, or 0.4. The third stops
    // when the centres are 1.5 apart, so it falls from 4.5 to 1.5, which is 3 of 5 units, or 0.6.
    const Case cases[] = {
        {{0, 0, 2.5f}, {0, 0, -2.5f}, 0.4f, 6},     // onto the box
        {{15, 0, 2.5f}, {15, 0, -2.5f}, 0.4f, 7},   // onto the triangles
        {{-20, 0, 4.5f}, {-20, 0, -0.5f}, 0.6f, 8}, // onto the sphere
    };
    for (const Case& c : cases) {
        CColPoint contact;
        EXPECT_TRUE(CCollision::ProcessColModelsNew(At(c.from.x, c.from.y, c.from.z), At(c.to.x, c.to.y, c.to.z),
                                                    a->col, CMatrix(), CMatrix(), b->col, &contact, false, false,
                                                    false, false, false, 0xF, nullptr, true));
        // In a swept contact the depth field holds the fraction of the motion at first touch, not
        // a penetration depth.
        EXPECT_NEAR(contact.m_depth, c.fraction, 1e-4f) << int(c.surface);
        EXPECT_EQ(contact.m_surfaceB, c.surface);
        EXPECT_EQ(contact.m_surfaceA, 26);
        EXPECT_NEAR(contact.m_normal.z, 1.0f, 1e-4f);

        CColPoint swept;
        // Reset for each case, since the sweep takes it as the limit to beat. A bare sphere has to
        // agree with the one-sphere model moved by matrices above.
        float fraction = 1.0f;
        EXPECT_TRUE(CCollision::ProcessSweptSphere(c.from, c.to, 0.5f, CMatrix(), b->col, swept, fraction, 0, 0xF,
                                                   true));
        EXPECT_NEAR(fraction, c.fraction, 1e-4f);
        EXPECT_EQ(swept.m_surfaceB, c.surface);
    }
    // Missing everything: false, the depth untouched at its start value.
    CColPoint contact;
    EXPECT_FALSE(CCollision::ProcessColModelsNew(At(40, 40, 5), At(41, 40, 5), a->col, CMatrix(), CMatrix(), b->col,
                                                 &contact, false, false, false, false, false, 0xF, nullptr, true));
    // The field keeps its large start value after a miss, so it only means a fraction when the
    // call returned true.
    EXPECT_EQ(contact.m_depth, kBig);
    // Starting inside the box: the fallback contact at the end of the motion.
    CEdgeDetection edge;
    EXPECT_TRUE(CCollision::ProcessColModelsNew(At(0, 0, -0.6f), At(1, 0, -0.6f), a->col, CMatrix(), CMatrix(), b->col,
                                                &contact, false, false, false, true, false, 0x2, &edge, true));
    // The motion goes sideways from x = 0 to 1 at constant height and stays clear of the side
    // faces at -5 and 5, so no face crossing could have supplied this value.
    EXPECT_EQ(contact.m_depth, 1.0f);
    EXPECT_EQ(contact.m_normal, CVector(0, 0, 1));
}

TEST(CollisionModels, VerticalProbeStoresTheGroundTriangle) {
    ModelDesc ground;
    coltest::Floor(ground.triangles, 0, 0, 4, 4, 1.0f, 5);
    for (bool tree : {false, true}) {
        ground.tree = tree;
        const auto g = MakeModel(ground);
        const CMatrix m = At(10, 0, 0);
        CColPoint p;
        float fraction = 1.0f;
        CStoredCollPoly poly;
        // The matrix moves the floor by 10 in x, so the probe at world x = 11 meets it at x = 1 in
        // the model's own space.
        ASSERT_TRUE(CCollision::ProcessVerticalLine(CColLine({11, 1, 5}, {11, 1, -5}), m, g->col, p, fraction, 0, 0xF,
                                                    &poly));
        // The probe drops 10 units from z = 5 and meets the floor at z = 1, after 4 of them.
        EXPECT_NEAR(fraction, 0.4f, 1e-5f);
        EXPECT_NEAR(p.m_point.z, 1.0f, 1e-5f);
        ASSERT_TRUE(poly.m_valid);
        // The floor is level, so the plane's distance term is simply its height.
        EXPECT_NEAR(poly.m_plane.w, 1.0f, 1e-5f);
        EXPECT_EQ(poly.m_surfaceB, 5);
        EXPECT_GE(poly.m_verts[0].x, 10.0f);  // world space

        // Still over the same triangle: re-found without the model.
        CColPoint again;
        // Neither a model nor a matrix is passed, which works only because the triangle was stored
        // in world space.
        EXPECT_TRUE(CCollision::IsStoredPolyStillValidVerticalLine(CVector(11.2f, 1.1f, 3), -3, again, &poly));
        EXPECT_NEAR(again.m_point.z, 1.0f, 1e-5f);
        // Moved off it: invalid from then on.
        EXPECT_FALSE(CCollision::IsStoredPolyStillValidVerticalLine(CVector(20, 20, 3), -3, again, &poly));
        // A failed check clears the flag, so the next call fails even at a position that passed
        // before. The triangle has to be stored again by a new probe.
        EXPECT_FALSE(poly.m_valid);
        EXPECT_FALSE(CCollision::IsStoredPolyStillValidVerticalLine(CVector(11.2f, 1.1f, 3), -3, again, &poly));
    }
}

// Ground tiles meet on their borders: a probe straight down a border, or
// through a corner, must still find the tile whose box it only touches.
TEST(CollisionModels, VerticalProbeOnATileBorderFindsTheGround) {
    ModelDesc tile;
    coltest::Floor(tile.triangles, 0, 0, 25, 25, 2.0f, 5);
    // These are the four sides, two opposite corners and the centre. The centre lies on both
    // diagonals, so it also tests the seam between two triangles whichever way the square is
    // split.
    const CVector2D probes[] = {{25, 10}, {0, 10}, {10, 25}, {10, 0}, {25, 25}, {0, 0}, {12.5f, 12.5f}};
    for (bool tree : {false, true}) {
        tile.tree = tree;
        const auto g = MakeModel(tile);
        for (const CVector2D& at : probes) {
            CColPoint p;
            float fraction = 1.0f;
            EXPECT_TRUE(CCollision::ProcessVerticalLine(CColLine({at.x, at.y, 10}, {at.x, at.y, -10}), CMatrix(), g->col,
                                                        p, fraction, 0, 0xF, nullptr))
                << at.x << "," << at.y << " tree " << tree;
            EXPECT_NEAR(p.m_point.z, 2.0f, 1e-5f);
            CColPoint sight;
            float sightFraction = 1.0f;
            // The general line check has to agree with the vertical probe on the same borders.
            EXPECT_TRUE(CCollision::ProcessLineOfSight(CColLine({at.x, at.y, 10}, {at.x, at.y, -10}), CMatrix(), g->col,
                                                       sight, sightFraction, 0, false))
                << at.x << "," << at.y << " tree " << tree;
        }
        // Just beyond the border there is nothing.
        CColPoint p;
        float fraction = 1.0f;
        // This limits any border tolerance from the other side: 0.01 beyond the edge is already a
        // miss, so a probe cannot pick up ground from a tile it does not touch.
        EXPECT_FALSE(CCollision::ProcessVerticalLine(CColLine({25.01f, 10, 10}, {25.01f, 10, -10}), CMatrix(), g->col, p,
                                                     fraction, 0, 0xF, nullptr));
    }
}

TEST(CollisionModels, ModelsWithoutDataAnswerNothing) {
    // Built by the default constructor alone and given no shapes. The queries below pass straight
    // through its origin, so a miss cannot be put down to their position.
    CColModel empty;
    ModelDesc d;
    d.spheres.push_back(Ball({}, 1.0f));
    const auto full = MakeModel(d);
    CColPoint p;
    float fraction = 1.0f;
    CColPoint points[4];
    EXPECT_FALSE(CCollision::ProcessLineOfSight(CColLine({-5, 0, 0}, {5, 0, 0}), CMatrix(), empty, p, fraction, 0,
                                                false));
    EXPECT_FALSE(CCollision::TestLineOfSight(CColLine({-5, 0, 0}, {5, 0, 0}), CMatrix(), empty, 0, false));
    // The other model does have a sphere, so there is something to test and the empty side alone
    // is the reason for no contacts.
    EXPECT_EQ(CCollision::ProcessColModels(CMatrix(), full->col, CMatrix(), empty, points, nullptr, nullptr), 0);
    EXPECT_FALSE(CCollision::ProcessSweptSphere({-5, 0, 0}, {5, 0, 0}, 1.0f, CMatrix(), empty, p, fraction, 0, 0xF,
                                                true));
}

}  // namespace
