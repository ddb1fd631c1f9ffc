/*
 * Checks how a bounding rectangle grows and overlaps, then where three planes meet. A rectangle
 * starts out invalid and takes its edges from the first point or rectangle added; later additions
 * move only the edges they pass. Edges belong to the rectangle, both for containment and for
 * intersection.
 */
#include <gtest/gtest.h>

#include "base/Rect.h"

TEST(Rect, EmptyPlusPointIsThatPoint) {
    CRect r;
    EXPECT_TRUE(r.IsInvalid());
    EXPECT_FALSE(r.IsInside(CVector2D(0.0f, 0.0f)));
    r += CVector2D(2.0f, 3.0f);
    EXPECT_FALSE(r.IsInvalid());
    EXPECT_EQ(r.left, 2.0f);
    EXPECT_EQ(r.right, 2.0f);
    EXPECT_EQ(r.bottom, 3.0f);
    EXPECT_EQ(r.top, 3.0f);
    EXPECT_TRUE(r.IsInside(CVector2D(2.0f, 3.0f)));
    EXPECT_FALSE(r.IsInside(CVector2D(2.5f, 3.0f)));
    // The margin moves the right edge from 2 to 2.5, and a point on the moved edge is inside.
    EXPECT_TRUE(r.IsInside(CVector2D(2.5f, 3.0f), 0.5f));
}

TEST(Rect, EmptyPlusRectIsThatRect) {
    CRect r;
    r += CRect(-1.0f, 4.0f, 5.0f, -2.0f);
    EXPECT_EQ(r.left, -1.0f);
    EXPECT_EQ(r.top, 4.0f);
    EXPECT_EQ(r.right, 5.0f);
    EXPECT_EQ(r.bottom, -2.0f);
    r.Add(7.0f, -3.0f);
    EXPECT_EQ(r.right, 7.0f);
    EXPECT_EQ(r.bottom, -3.0f);
    EXPECT_EQ(r.left, -1.0f);
    EXPECT_EQ(r.top, 4.0f);
}

TEST(Rect, IntersectionCountsTouchingEdges) {
    const CRect a(0.0f, 1.0f, 1.0f, 0.0f);
    struct Case {
        CRect other;
        bool hit;
    } cases[] = {
        {CRect(1.0f, 1.0f, 2.0f, 0.0f), true},     // shares the right edge
        {CRect(0.0f, 2.0f, 1.0f, 1.0f), true},     // shares the top edge
        {CRect(1.01f, 1.0f, 2.0f, 0.0f), false},   // just right of it
        {CRect(0.0f, -0.01f, 1.0f, -1.0f), false}, // just below it
        {CRect(0.25f, 0.75f, 0.75f, 0.25f), true}, // inside it
        {CRect(-5.0f, 5.0f, 5.0f, -5.0f), true},   // around it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(a.DoesIntersect(c.other), c.hit) << c.other.left << "," << c.other.bottom;
        EXPECT_EQ(c.other.DoesIntersect(a), c.hit);
    }
}

#include "base/Plane.h"

TEST(Plane, ThreePlanes) {
    CPlane px(CVector(1, 0, 0), CVector(1, 0, 0));
    CPlane py(CVector(0, 2, 0), CVector(0, 1, 0));
    CPlane pz(CVector(5, 5, 3), CVector(0, 0, 1));
    // d is the dot product of the point and the normal: 2 * 1 = 2.
    EXPECT_EQ(py.d, 2.0f);
    CVector out;
    ASSERT_TRUE(px.GetIntersection(py, pz, out));
    EXPECT_FLOAT_EQ(out.x, 1.0f);
    EXPECT_FLOAT_EQ(out.y, 2.0f);
    EXPECT_FLOAT_EQ(out.z, 3.0f);

    // A tilted plane through (1, 2, 3) as well.
    CPlane tilted(CVector(1, 2, 3), CVector(0.6f, 0.0f, 0.8f));
    // With y = 2 and z = 3 fixed by the other planes, 0.6x + 2.4 = 3 gives x = 1, within rounding.
    ASSERT_TRUE(tilted.GetIntersection(py, pz, out));
    EXPECT_NEAR(out.x, 1.0f, 1e-5f);

    CPlane parallel(CVector(4, 0, 0), CVector(-2, 0, 0));
    CVector untouched(7, 7, 7);
    // Opposite normals still mean parallel planes: there is no single common point, so the call
    // fails and must leave the output unwritten.
    EXPECT_FALSE(px.GetIntersection(parallel, pz, untouched));
    EXPECT_TRUE(untouched == CVector(7, 7, 7));

    CPlane copy;
    copy = tilted;
    EXPECT_EQ(copy.d, tilted.d);
    EXPECT_TRUE(copy.normal == tilted.normal);
}
