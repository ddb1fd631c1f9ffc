/*
 * Checks the search for the time at which an animation has turned by a given angle. A synthetic
 * clip turns its motion joint through chosen headings, is encoded in a key-frame scheme and
 * loaded, and is then queried with a relative angle and a start time in seconds. The main test
 * runs once per scheme, so each packed format has to give the same times within its precision.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/anim/AnimTestData.h"

namespace {

using animtest::Key;

// The motion joint (the last of three) turns about up through the headings
// given at evenly spaced keys.
formats::AnimClip Turning(int scheme, std::initializer_list<float> headings) {
    formats::AnimClip c;
    c.scheme = scheme;
    c.duration = 2.0f;
    const int n = static_cast<int>(headings.size());
    for (int j = 0; j < 3; ++j) {
        std::vector<formats::AnimKey> keys;
        int i = 0;
        for (float h : headings) {
            // A quaternion holds half the angle, so degrees are multiplied by pi / 360: 90 becomes
            // pi / 4.
            const float half = h * 3.14159265f / 360.0f;
            // Key times are fractions of the length: three headings give 0, 0.5 and 1. At least
            // two headings are needed, or n - 1 is zero.
            keys.push_back(Key(static_cast<float>(i++) / (n - 1), 0, 0, j == 2 ? std::sin(half) : 0.0f,
                               j == 2 ? std::cos(half) : 1.0f));
        }
        c.joints.push_back(keys);
    }
    return c;
}

// Keeps the hierarchy beside the animation that points at it, so both live equally long.
struct TurnFixture {
    animtest::LoadedAnim l;
    AM_Hierarchy h;
    bool Load(int scheme, std::initializer_list<float> headings) {
        h.m_numJoints = 3;
        if (!l.Load(Turning(scheme, headings))) return false;
        l.anim.m_pHierarchy = &h;
        return true;
    }
};

class AngleQuery : public ::testing::TestWithParam<int> {};

TEST_P(AngleQuery, TimesAtHeadingsAcrossTheKeys) {
    TurnFixture f;
    ASSERT_TRUE(f.Load(GetParam(), {0.0f, 45.0f, 90.0f}));
    const AM_Animation& a = f.l.anim;
    float startH = -1, firstH = -1, endH = -1;
    // The 3x schemes store times and rotations in fewer bits and need a wider tolerance.
    const float tol = GetParam() == kScheme3x || GetParam() == kScheme3xNoT ? 0.03f : 0.005f;
    EXPECT_NEAR(a.GetTimeAtAngle(45.0f, 0.0f, -1.0f, startH, firstH, endH), 1.0f, tol);
    EXPECT_NEAR(startH, 0.0f, 0.2f);
    EXPECT_NEAR(endH, 90.0f, 0.2f);
    // 67.5 is half way between the keys at 45 and 90, so at 0.75 of the 2 s length.
    EXPECT_NEAR(a.GetTimeAtAngle(67.5f, 0.0f, -1.0f, startH, firstH, endH), 1.5f, tol);
    // Under a degree: the start, untouched.
    EXPECT_EQ(a.GetTimeAtAngle(0.5f, 0.7f, -1.0f, startH, firstH, endH), 0.7f);
    // Never reached: minus the length.
    EXPECT_EQ(a.GetTimeAtAngle(120.0f, 0.0f, -1.0f, startH, firstH, endH), -2.0f);
    // 80 + 290 = 370 is searched as 10.
    EXPECT_NEAR(a.GetTimeAtAngle(290.0f, 1.0f + 7.0f / 9.0f, -1.0f, startH, firstH, endH), 2.0f * (10.0f / 45.0f) * 0.5f,
                0.02f);
    // Frames are stored key by key with three joints each, so joint 2 owns indices 2, 5 and 8. The
    // result is the key that ends the span around the time: 0.25 lies before the key at 0.5, index
    // 5. A joint without keys gives -1.
    EXPECT_EQ(f.l.anim.findLastKFIndex(2, 0.25f), 5);
    EXPECT_EQ(f.l.anim.findLastKFIndex(2, 0.75f), 8);
    EXPECT_EQ(f.l.anim.findLastKFIndex(2, 1.0f), 8);
    EXPECT_EQ(f.l.anim.findLastKFIndex(7, 0.5f), -1);
}

INSTANTIATE_TEST_SUITE_P(Schemes, AngleQuery,
                         ::testing::Values(kSchemeAMKeyFrame, kSchemeNoT, kScheme2xNoT, kScheme3xNoT, kScheme2x,
                                           kScheme3x));

TEST(AngleQueryWrap, ZeroNextToALargeHeadingCountsAsAFullTurn) {
    TurnFixture f;
    ASSERT_TRUE(f.Load(kScheme2xNoT, {340.0f, 350.0f, 0.0f}));
    float startH, firstH, endH;
    // From 340 at the start, +15 reaches 355: half way from 350 to "360".
    EXPECT_NEAR(f.l.anim.GetTimeAtAngle(15.0f, 0.0f, -1.0f, startH, firstH, endH), 1.5f, 0.01f);
    // The end heading is reported unwrapped, as 360 and not 0, so it stays above the start.
    EXPECT_EQ(endH, 360.0f);
}

}  // namespace
