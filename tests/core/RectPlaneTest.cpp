/*
 * Checks how a rectangle grows from empty by points and by other rectangles, and when two
 * rectangles count as meeting. The tests share no state. Corners are passed as left, top, right,
 * bottom, with top the larger y.
 */
#include <gtest/gtest.h>

#include "core/Rect.h"

TEST(Rect, EmptyPlusPointIsThatPoint) {
    CRect r;
    EXPECT_TRUE(r.IsInvalid());
    EXPECT_FALSE(r.IsInside(CVector2D(0.0f, 0.0f)));
    // The first point becomes both corners, so the rectangle has zero size and is still valid.
    r += CVector2D(2.0f, 3.0f);
    EXPECT_FALSE(r.IsInvalid());
    EXPECT_EQ(r.left, 2.0f);
    EXPECT_EQ(r.right, 2.0f);
    EXPECT_EQ(r.bottom, 3.0f);
    EXPECT_EQ(r.top, 3.0f);
    EXPECT_TRUE(r.IsInside(CVector2D(2.0f, 3.0f)));
    EXPECT_FALSE(r.IsInside(CVector2D(2.5f, 3.0f)));
    // The margin widens the rectangle: 2.5 lies 0.5 past the right edge at 2, and a margin of 0.5
    // just reaches it.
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
        // The answer must not depend on which rectangle asks.
        EXPECT_EQ(c.other.DoesIntersect(a), c.hit);
    }
}
