// The spline interpolator: its entries and measured lengths, the speed
// profile from rest to rest, and paths with repeated or only two points.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/camera/SplineInterpolater.h"

namespace {

// Steps until the point rests (or a step budget runs out); the steps used.
int RunToRest(SplineInterpolater& spline, float dt, int budget = 20000) {
    int steps = 0;
    do {
        spline.UpdatePosition(dt);
        ++steps;
    } while (steps < budget && (spline.GetSpeed() > 0.0f || steps < 2));
    return steps;
}

}  // namespace

TEST(SplineInterpolater, TwoPointPathStartsOnTheFirstAndRestsOnTheLast) {
    const CVector points[] = {CVector(10.0f, 20.0f, 1.0f), CVector(10.0f, 50.0f, 1.0f)};
    SplineInterpolater spline;
    spline.SetControlPoints(points, 2);
    ASSERT_EQ(spline.GetNumControlPoints(), 3);
    // The lead-in lies 5 behind the start, against the first direction.
    EXPECT_NEAR(spline.GetControlPointInfo(0).point.y, 15.0f, 1e-5f);
    EXPECT_EQ(spline.GetControlPointInfo(0).length, 0.0f);
    EXPECT_EQ(spline.GetControlPointInfo(1).length, 5.0f);
    EXPECT_NEAR(spline.GetControlPointInfo(2).length, 30.0f, 0.1f);
    // Past either end the first or the last entry.
    EXPECT_EQ(spline.GetControlPointInfo(-4).point, spline.GetControlPointInfo(0).point);
    EXPECT_EQ(spline.GetControlPointInfo(9).point, points[1]);

    spline.UpdatePosition(0.0333f);
    EXPECT_NEAR((spline.GetPosition() - points[0]).Magnitude(), 0.0f, 0.01f);
    RunToRest(spline, 0.0333f);
    EXPECT_NEAR((spline.GetPosition() - points[1]).Magnitude(), 0.0f, 0.05f);
    // It stays there.
    for (int i = 0; i < 10; ++i) spline.UpdatePosition(0.0333f);
    EXPECT_NEAR((spline.GetPosition() - points[1]).Magnitude(), 0.0f, 0.05f);
}

TEST(SplineInterpolater, EvenStraightPathMovesStraightWithItsSpacing) {
    std::vector<CVector> points;
    for (int i = 0; i < 6; ++i) points.emplace_back(0.0f, 8.0f * float(i), 3.0f);
    SplineInterpolater spline;
    spline.SetControlPoints(points.data(), int(points.size()));
    ASSERT_EQ(spline.GetNumControlPoints(), 7);
    for (int i = 2; i < 7; ++i) EXPECT_NEAR(spline.GetControlPointInfo(i).length, 8.0f, 0.1f) << i;
    float lastY = -1.0f;
    for (int step = 0; step < 400; ++step) {
        spline.UpdatePosition(0.05f);
        const CVector& p = spline.GetPosition();
        ASSERT_NEAR(p.x, 0.0f, 1e-3f);
        ASSERT_NEAR(p.z, 3.0f, 1e-3f);
        ASSERT_GE(p.y, lastY - 1e-3f) << step;
        lastY = p.y;
    }
    EXPECT_NEAR(lastY, 40.0f, 0.05f);
}

TEST(SplineInterpolater, RepeatedPointIsAZeroLengthEntrySteppedOver) {
    const CVector points[] = {CVector(0.0f, 0.0f, 0.0f), CVector(6.0f, 0.0f, 0.0f), CVector(6.0f, 0.0f, 0.0f),
                              CVector(6.0f, 9.0f, 0.0f)};
    SplineInterpolater spline;
    spline.SetControlPoints(points, 4);
    ASSERT_EQ(spline.GetNumControlPoints(), 5);
    EXPECT_EQ(spline.GetControlPointInfo(3).length, 0.0f);
    RunToRest(spline, 0.0333f);
    EXPECT_NEAR((spline.GetPosition() - points[3]).Magnitude(), 0.0f, 0.05f);
}

TEST(SplineInterpolater, SpeedProfileAcceleratesBrakesEarlyAndRunsFlatOut) {
    const CVector points[] = {CVector(0.0f, 0.0f, 0.0f), CVector(2000.0f, 0.0f, 0.0f)};
    SplineInterpolater spline;
    spline.SetControlPoints(points, 2);
    // 5 units/s^2 from rest: 6 s to reach 30.
    for (int i = 0; i < 59; ++i) spline.UpdatePosition(0.1f);
    EXPECT_LT(spline.GetSpeed(), 30.0f);
    spline.UpdatePosition(0.1f);
    spline.UpdatePosition(0.1f);
    EXPECT_EQ(spline.GetSpeed(), 30.0f);
    // Braking distance is 1.5 speed^2 / deceleration.
    EXPECT_NEAR(spline.CalculateDistanceToStop(), 270.0f, 1e-3f);
    spline.SetDeceleration(0.0f);
    EXPECT_EQ(spline.CalculateDistanceToStop(), 0.0f);

    // An acceleration of 0 is full speed from the next step, and survives a
    // new path.
    SplineInterpolater flat;
    flat.SetAcceleration(0.0f);
    flat.SetControlPoints(points, 2);
    flat.SetAcceleration(0.0f);
    flat.UpdatePosition(0.5f);
    EXPECT_EQ(flat.GetSpeed(), 30.0f);
    EXPECT_NEAR(flat.GetPosition().x, 15.0f, 0.1f);
}

TEST(SplineInterpolater, TooFewOrBrokenPointsNeitherMoveNorHang) {
    SplineInterpolater spline;
    const CVector one[] = {CVector(4.0f, 4.0f, 4.0f)};
    spline.SetControlPoints(one, 1);
    EXPECT_EQ(spline.GetNumControlPoints(), 0);
    spline.UpdatePosition(0.1f);
    EXPECT_EQ(spline.GetPosition(), CVector());

    const float nan = std::nanf("");
    const CVector broken[] = {CVector(0.0f, 0.0f, 0.0f), CVector(nan, 1.0f, 0.0f), CVector(1e30f, 0.0f, 0.0f)};
    spline.SetControlPoints(broken, 3);
    EXPECT_EQ(spline.GetNumControlPoints(), 4);
    for (int i = 0; i < 50; ++i) spline.UpdatePosition(0.1f);
}
