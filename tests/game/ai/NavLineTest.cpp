/*
 * Checks the geometry of a line segment against hand-worked numbers: crossings, nearest points,
 * distances, angles and the point at a given distance from another. Most of the work is done in
 * plan, with heights ignored, and the place along the segment is reported as a fraction of its
 * length from the start. The segments lie along an axis wherever possible, so a fraction can be
 * read straight off a coordinate.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/ai/nav/Line.h"

namespace {

TEST(NavLine, Intersects2DCountsOnlyStrictCrossings) {
    struct Case {
        const char* what;
        CLine other;
        bool crosses;
    };
    // Four long and rising by 2, so the crossing at x = 1 is a quarter of the way along and at
    // height 0.5, although the other line lies at height 0.
    const CLine line(CVector(0, 0, 0), CVector(4, 0, 2));
    const Case cases[] = {
        {"crossing", CLine(CVector(1, -1, 0), CVector(1, 1, 0)), true},
        {"touching at this one's end", CLine(CVector(4, -1, 0), CVector(4, 1, 0)), false},
        {"touching at the other's end", CLine(CVector(2, 0, 0), CVector(2, 3, 0)), false},
        {"parallel", CLine(CVector(0, 1, 0), CVector(4, 1, 0)), false},
        {"collinear and overlapping", CLine(CVector(1, 0, 0), CVector(3, 0, 0)), false},
        {"short of the line", CLine(CVector(1, 0.5f, 0), CVector(1, 2, 0)), false},
    };
    for (const Case& c : cases) {
        // Starts at a value that no crossing can give.
        float t = -1.0f;
        CVector at;
        EXPECT_EQ(line.Intersects2D(c.other, &t, &at), c.crosses) << c.what;
        if (c.crosses) {
            EXPECT_FLOAT_EQ(t, 0.25f) << c.what;
            EXPECT_FLOAT_EQ(at.z, 0.5f) << c.what << ": the height runs along this segment";
        }
    }
    EXPECT_TRUE(line.Intersects2D(cases[0].other, nullptr, nullptr)) << "outputs may be left out";
}

TEST(NavLine, PositionAtDistanceFromPoint) {
    const CLine line(CVector(0, 0, 0), CVector(10, 0, 0));
    float t = 0.0f;
    // A circle of 5 round (3, 4): it meets the line 3 ahead of the projection.
    CVector at = line.GetPosAtDistToPoint(CVector(3, 4, 0), 5.0f, t);
    // The point is 4 from the line, so the half chord is the root of 25 - 16, which is 3: x = 3 +
    // 3 = 6, or 0.6 of the length.
    EXPECT_NEAR(at.x, 6.0f, 1e-5f);
    EXPECT_NEAR(t, 0.6f, 1e-5f);
    // Farther than r from the line: the projection.
    at = line.GetPosAtDistToPoint(CVector(3, 6, 0), 5.0f, t);
    EXPECT_NEAR(at.x, 3.0f, 1e-5f);
    EXPECT_NEAR(at.y, 0.0f, 1e-5f);
    // Projected beyond the end: the end.
    at = line.GetPosAtDistToPoint(CVector(12, 1, 0), 5.0f, t);
    // The projection at x = 12 is past the end at 10.
    EXPECT_EQ(at, line.m_end);
    // Behind the start, the circle still reaching the line.
    at = line.GetPosAtDistToPoint(CVector(-3, 0, 0), 5.0f, t);
    // On the line itself, so the full radius counts: -3 + 5 = 2.
    EXPECT_NEAR(at.x, 2.0f, 1e-5f);
}

TEST(NavLine, ClosestPointsAndDistances) {
    const CLine line(CVector(0, 0, 0), CVector(10, 0, 0));
    float t = 0.0f;
    EXPECT_EQ(line.GetClosestPointToPoint2D(CVector(14, 3, 0), t), line.m_end);
    // 14 / 10. The point returned is held to the segment, while the fraction tells how far past
    // the end the projection fell.
    EXPECT_FLOAT_EQ(t, 1.4f) << "the parameter is not clamped";
    EXPECT_EQ(line.GetClosestPointToPoint2D(CVector(-2, 3, 0), t), line.m_start);
    EXPECT_FLOAT_EQ(t, -0.2f);

    EXPECT_FLOAT_EQ(line.GetDistanceOfPointToLine(CVector(5, 0, 10)), 0.0f) << "heights are ignored";
    EXPECT_FLOAT_EQ(line.Get3DDistanceOfPointToLine(CVector(5, 0, 10)), 10.0f);
    // 3 along and 4 across from the end.
    EXPECT_FLOAT_EQ(line.GetDistanceOfPointToLine(CVector(13, 4, 0)), 5.0f) << "past the end: to the end";
    // The two ends differ only in height, so the segment is a single point in plan; (4, 5) is 3
    // and 4 away from it.
    const CLine dot(CVector(1, 1, 0), CVector(1, 1, 5));
    EXPECT_FLOAT_EQ(dot.GetDistanceOfPointToLine(CVector(4, 5, 0)), 5.0f) << "no 2D length: to the start";

    const CVector right = CLine(CVector(0, 0, 0), CVector(0, 1, 0)).Get2DRightVector();
    EXPECT_EQ(right, CVector(1, 0, 0));
    // The angle carries no sign: a vector to the right still gives plus a quarter turn.
    EXPECT_NEAR(line.GetAngleBetweenVector(CVector(0, -3, 0)), 1.5707964f, 1e-6f);
    EXPECT_NEAR(line.GetAngleBetweenLine(CLine(CVector(0, 0, 0), CVector(-1, 0, 0))), 3.1415927f, 1e-6f);
}

TEST(NavLine, CrossingKeptAwayFromTheEnds) {
    const CLine line(CVector(0, 0, 0), CVector(10, 0, 0));
    // The other line crosses at x = 0.5, inside the margin of 1.
    CVector at = line.GetClosestPointToLine(CLine(CVector(0.5f, -1, 0), CVector(0.5f, 1, 0)), 1.0f);
    EXPECT_FLOAT_EQ(at.x, 1.0f);
    at = line.GetClosestPointToLine(CLine(CVector(6, -1, 0), CVector(6, 1, 0)), 1.0f);
    EXPECT_FLOAT_EQ(at.x, 6.0f);
    // Shorter than twice the margin, or parallel: the midpoint.
    const CLine shortLine(CVector(0, 0, 0), CVector(1, 0, 0));
    // The length of 1 is less than twice 0.6, so the crossing at 0.2 is passed over for the
    // middle.
    EXPECT_FLOAT_EQ(shortLine.GetClosestPointToLine(CLine(CVector(0.2f, -1, 0), CVector(0.2f, 1, 0)), 0.6f).x, 0.5f);
    EXPECT_FLOAT_EQ(line.GetClosestPointToLine(CLine(CVector(0, 1, 0), CVector(3, 1, 0)), 1.0f).x, 5.0f);
}

}  // namespace
