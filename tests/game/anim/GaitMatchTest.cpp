/*
 * Checks the arithmetic that keeps gait cycles in step: picking the two direction entries around a
 * heading, carrying a time from one cycle to another through foot markers, turning a phase into a
 * cycle time, noticing a marker passed between frames, and turning a direction at a limited rate.
 * The functions are free ones fed with plain numbers, so no animation has to be loaded.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/anim/motion/GaitMatch.h"

namespace {

constexpr float kPi = 3.14159265f;

TEST(GaitMatch, EntriesAroundTheDirectionAreChosenAndMixed) {
    const float angles[] = {0.0f, kPi / 2, kPi, 3 * kPi / 2};
    struct Case {
        float direction;
        int count;
        int lower, upper;
        float mix;
    };
    // The mix is the way travelled from lower to upper: pi / 4 lies half way between 0 and pi / 2,
    // giving 0.5. A direction exactly on an entry takes it as lower with a mix of 0.
    const Case cases[] = {
        {kPi / 4, 4, 0, 1, 0.5f},
        {7 * kPi / 4, 4, 3, 0, 0.5f},  // wraps to entry 0
        {0.0f, 4, 0, 1, 0.0f},
        {kPi, 4, 2, 3, 0.0f},
        {kPi / 4, 1, 0, -1, 0.0f},  // a single entry has no partner
    };
    for (const Case& c : cases) {
        const GaitPair p = ChooseGaitEntries(angles, c.count, c.direction);
        EXPECT_EQ(p.lower, c.lower) << c.direction;
        EXPECT_EQ(p.upper, c.upper) << c.direction;
        EXPECT_NEAR(p.mix, c.mix, 1e-5f) << c.direction;
    }
    EXPECT_EQ(ChooseGaitEntries(angles, 0, 1.0f).upper, -1);
}

TEST(GaitMatch, CyclesAlignAtTheFirstAndFourthMarkers) {
    // Reference 1 s (markers 1 and 4 at 0 and 0.5 s); target 2 s (0.2 and 1.2 s).
    const GaitMarkers p{{0.0f, 0.25f, 0.25f, 0.5f}};
    const GaitMarkers q{{0.2f, 0.7f, 0.7f, 1.2f}};
    struct Case {
        float t;
        float expected;
    };
    // 0.25 is half way between the reference markers, so it lands half way between 0.2 and 1.2.
    // 0.75 is half way from 0.5 round to the next first marker, hence 1.2 + 0.5 = 1.7. A time past
    // the reference length, 1.5, comes back unchanged.
    const Case cases[] = {{0.0f, 0.2f}, {0.25f, 0.7f}, {0.5f, 1.2f}, {0.75f, 1.7f}, {1.5f, 1.5f}};
    for (const Case& c : cases) EXPECT_NEAR(GaitMatch2(c.t, 1.0f, p, 2.0f, q), c.expected, 1e-5f) << c.t;
    // Markers beyond the length are lowered to it; lengthless cycles pass through.
    const GaitMarkers late{{0.0f, 0.5f, 0.5f, 9.0f}};
    EXPECT_TRUE(std::isfinite(GaitMatch2(1.0f, 1.0f, late, 1.0f, late)));
    EXPECT_EQ(GaitMatch2(0.0f, 0.0f, p, 2.0f, q), 0.0f);
    EXPECT_EQ(GaitMatch2(0.3f, 1.0f, p, 0.0f, q), 0.3f);
}

TEST(GaitMatch, PhasesNameTheFeet) {
    struct Case {
        float phase;
        float expected;
    };
    // 1 s cycle, right foot down at 0.1 s, left at 0.6 s.
    const Case cases[] = {{0.0f, 0.1f}, {0.5f, 0.6f}, {0.25f, 0.35f}, {1.0f, 0.1f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(CycleTimeNormalize2CycleTime(c.phase, 1.0f, 0.1f, 0.6f), c.expected, 1e-5f) << c.phase;
    }
}

TEST(GaitMatch, FootDownMarkersAreCrossedAcrossTheWrap) {
    struct Case {
        float last, now, marker;
        bool crossed;
    };
    const Case cases[] = {
        {0.9f, 0.1f, 0.05f, true}, {0.9f, 0.1f, 0.95f, true}, {0.9f, 0.1f, 0.5f, false},
        {0.2f, 0.4f, 0.3f, true},  {0.2f, 0.4f, 0.5f, false},
    };
    // A now below last means that the cycle wrapped, so markers after 0.9 or before 0.1 count.
    for (const Case& c : cases) {
        EXPECT_EQ(GaitMarkerCrossed(c.last, c.now, c.marker), c.crossed) << c.last << " " << c.now << " " << c.marker;
    }
}

TEST(GaitMatch, DirectionsTurnAtALimitedRateAndGrowToTheRight) {
    const CVector ahead(0, 1, 0);
    EXPECT_NEAR(calcMoveDirectionAngle(CVector(1, 0, 0), ahead), kPi / 2, 1e-5f);
    EXPECT_NEAR(calcMoveDirectionAngle(CVector(-1, 0, 0), ahead), 3 * kPi / 2, 1e-5f);
    EXPECT_NEAR(calcMoveDirectionAngle(CVector(0, -1, 0), ahead), kPi, 1e-3f);
    // 300 rad/s for 0.01 s: at most 3 radians.
    const CVector turned = TurnMoveDirection(ahead, CVector(0.0f, -1.0f, 0.0f), 3.0f);
    EXPECT_NEAR(std::acos(DotProduct(turned, ahead)), 3.0f, 1e-4f);
    const CVector right = TurnMoveDirection(ahead, CVector(1, 0, 0), 0.5f);
    EXPECT_GT(right.x, 0.0f) << "clockwise towards a target on the right";
    EXPECT_NEAR(std::acos(DotProduct(right, ahead)), 0.5f, 1e-4f);
    // The target is only about 0.1 radian away, inside the limit of 0.5, so it is reached and not
    // overshot.
    EXPECT_TRUE(TurnMoveDirection(ahead, CVector(0.1f, 0.995f, 0), 0.5f) == CVector(0.1f, 0.995f, 0));
    EXPECT_TRUE(TurnMoveDirection(CVector(), ahead, 0.1f) == ahead) << "a zero direction takes the target";
}

}  // namespace
