// The fly-through's route: walked by distance at a steady speed over a fixed
// number of frames, facing ahead along it, and the clock rate scaled with the
// tour's length.
#include <gtest/gtest.h>

#include "game/flow/FlyThrough.h"

namespace {

void ExpectNear(const CVector& a, const CVector& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

TEST(FlyThroughRoute, WalksTheLegsByDistance) {
    FlyThroughRoute route;
    // A repeated point is dropped; the legs are 30 and 40 long.
    ASSERT_TRUE(route.Set({CVector(0, 0, 5), CVector(30, 0, 5), CVector(30, 0, 5), CVector(30, 40, 5)}));
    EXPECT_EQ(route.Points().size(), 3u);
    EXPECT_FLOAT_EQ(route.Length(), 70.0f);
    ExpectNear(route.PointAt(-5.0f), CVector(0, 0, 5), "before the start");
    ExpectNear(route.PointAt(15.0f), CVector(15, 0, 5), "first leg");
    ExpectNear(route.PointAt(30.0f), CVector(30, 0, 5), "corner");
    ExpectNear(route.PointAt(50.0f), CVector(30, 20, 5), "second leg");
    ExpectNear(route.PointAt(99.0f), CVector(30, 40, 5), "past the end");
    ExpectNear(route.DirectionAt(10.0f), CVector(1, 0, 0), "first leg's direction");
    ExpectNear(route.DirectionAt(69.0f), CVector(0, 1, 0), "last leg's direction");
    ExpectNear(route.DirectionAt(500.0f), CVector(0, 1, 0), "past the end, the last leg");
}

TEST(FlyThroughRoute, RefusesRoutesWithoutTwoDistinctPoints) {
    FlyThroughRoute route;
    EXPECT_FALSE(route.Set({}));
    EXPECT_FALSE(route.Set({CVector(1, 2, 3)}));
    EXPECT_FALSE(route.Set({CVector(1, 2, 3), CVector(1, 2, 3)}));
    EXPECT_EQ(route.Length(), 0.0f);
    ExpectNear(route.PointAt(1.0f), CVector(), "empty route");
}

TEST(FlyThrough, SteadySpeedOverTheTourAndLookingAhead) {
    FlyThroughRoute route;
    ASSERT_TRUE(route.Set({CVector(0, 0, 5), CVector(100, 0, 5), CVector(100, 100, 5)}));
    const int frames = 400;  // 200 units: half a unit a frame
    CVector position, lookAt;
    for (int frame : {0, 1, 100, 199, 399}) {
        FlyThrough::PlaceOnRoute(route, frame, frames, &position, &lookAt);
        ExpectNear(position, route.PointAt(0.5f * float(frame)), "steady speed");
    }
    FlyThrough::PlaceOnRoute(route, 196, frames, &position, &lookAt);  // 2 before the corner
    ExpectNear(lookAt, CVector(100, FlyThrough::kLookAhead - 2.0f, 5), "looks round the corner");
    FlyThrough::PlaceOnRoute(route, frames, frames, &position, &lookAt);
    ExpectNear(position, CVector(100, 100, 5), "ends at the last point");
    ExpectNear(lookAt, CVector(100, 100 + FlyThrough::kLookAhead, 5), "looks on along the last leg");
    FlyThrough::PlaceOnRoute(route, frames + 50, frames, &position, &lookAt);
    ExpectNear(position, CVector(100, 100, 5), "stays at the end");
}

TEST(FlyThrough, ClockRateScalesWithTheTour) {
    EXPECT_EQ(FlyThrough::MsPerGameMinute(FlyThrough::kDefaultTourFrames), FlyThrough::kDefaultMsPerGameMinute);
    EXPECT_EQ(FlyThrough::MsPerGameMinute(FlyThrough::kDefaultTourFrames * 2), 2 * FlyThrough::kDefaultMsPerGameMinute);
    EXPECT_EQ(FlyThrough::MsPerGameMinute(240), 3u);
    EXPECT_EQ(FlyThrough::MsPerGameMinute(1), 1u);  // never 0
}

}  // namespace
