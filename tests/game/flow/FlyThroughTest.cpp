// The fly-through's route: walked by distance at a steady speed over a fixed
// number of frames, facing ahead along it, and the clock's steps over the
// tour.
#include <gtest/gtest.h>

#include <algorithm>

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

TEST(FlyThrough, ThePlayersHeadLooksAtTheRouteFartherAheadAtEyeHeight) {
    FlyThroughRoute route;
    ASSERT_TRUE(route.Set({CVector(0, 0, 5), CVector(100, 0, 5), CVector(100, 100, 5)}));
    const int frames = 400;  // half a unit a frame
    const float eye = FlyThrough::kEyeHeight, ahead = FlyThrough::kHeadLookAhead;
    ExpectNear(FlyThrough::HeadTargetOnRoute(route, 0, frames), CVector(ahead, 0, 5 + eye), "along the first leg");
    // 10 before the corner: 10 along this leg, the rest round the corner.
    ExpectNear(FlyThrough::HeadTargetOnRoute(route, 180, frames), CVector(100, ahead - 10.0f, 5 + eye),
               "round the corner before the body");
    ExpectNear(FlyThrough::HeadTargetOnRoute(route, frames, frames), CVector(100, 100 + ahead, 5 + eye),
               "on along the last leg at the end");
}

TEST(FlyThrough, ClockMovesInStepsOfMoreThanFiveMinutesOverTheTour) {
    const int frames = FlyThrough::kDefaultTourFrames;
    EXPECT_EQ(FlyThrough::ClockMinutesAt(0, frames), 0u);
    EXPECT_EQ(FlyThrough::ClockMinutesAt(11, frames), 0u);
    EXPECT_EQ(FlyThrough::ClockMinutesAt(12, frames), 6u);
    EXPECT_EQ(FlyThrough::ClockMinutesAt(frames * 6 / 10, frames), 12u * 60u) << "19:00 at 60% of the tour";
    EXPECT_EQ(FlyThrough::ClockMinutesAt(frames, frames), FlyThrough::kTourMinutes);
    EXPECT_EQ(FlyThrough::ClockMinutesAt(frames + 100, frames), FlyThrough::kTourMinutes) << "stands after the tour";
    for (int tour : {1, 7, 130, 240, 2400, 100000}) {
        unsigned last = 0;
        for (int frame = 0; frame <= tour; frame += std::max(1, tour / 997)) {
            const unsigned m = FlyThrough::ClockMinutesAt(frame, tour);
            ASSERT_EQ(m % FlyThrough::kClockStepMinutes, 0u) << tour << " " << frame;
            ASSERT_GE(m, last) << tour << " " << frame;
            ASSERT_TRUE(m == last || m - last > 5) << "every move is a jump: " << tour << " " << frame;
            last = m;
        }
    }
    static_assert(FlyThrough::kClockStepMinutes > 5);
    static_assert(FlyThrough::kTourMinutes % FlyThrough::kClockStepMinutes == 0);
}

// The stills' weather: the morning, the afternoon's shadows, the low sun and
// the night sky dry, the shower beginning and ending on steps of the clock.
TEST(FlyThrough, TheTourRainsOnlyAroundMidday) {
    struct Case {
        unsigned minutes;
        bool rain;
    };
    // Past the start: 11:54 and 12:00, 13:54 and 14:00, the afternoon's
    // still at 15:00, the low sun at 17:30, the night.
    for (const Case& c : {Case{0, false}, Case{4 * 60 + 54, false}, Case{5 * 60, true}, Case{6 * 60 + 54, true},
                          Case{7 * 60, false}, Case{8 * 60, false}, Case{10 * 60 + 30, false},
                          Case{FlyThrough::kTourMinutes, false}}) {
        EXPECT_EQ(FlyThrough::RainsAt(c.minutes), c.rain) << c.minutes;
    }
    static_assert(FlyThrough::kRainFromMinutes % FlyThrough::kClockStepMinutes == 0);
    static_assert(FlyThrough::kRainToMinutes % FlyThrough::kClockStepMinutes == 0);
}

}  // namespace
