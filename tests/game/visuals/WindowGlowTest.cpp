// Window glows: the fades by distance and by night, switching by place,
// the duplicate and full-table guards.
#include <gtest/gtest.h>

#include "game/visuals/WindowGlowManager.h"
#include "VisualsTestDoubles.h"

namespace {

// Steps the shared WindowGlowManager with a camera and clock the test controls, and reads glows
// back from its table. SetUp empties the manager and builds one area, which already holds a glow,
// so tests find their own glows by counting back from the end. Each Update moves a glow's alpha by
// 5 towards 0 or 100, so 20 frames make a full fade.
constexpr int kGlowArea = 36;

class WindowGlows : public ::testing::Test {
protected:
    void SetUp() override {
        glows().Reset();
        glows().CreateAreaEffects(kGlowArea);
    }
    void TearDown() override { glows().Reset(); }
    static WindowGlowManager& glows() { return WindowGlowManager::getInstance(); }
    // A 2 × 2 window facing -y whose first corner is at (x, 0, z).
    static void Add(float x, float z = 1.0f, bool daylight = false, int area = kGlowArea) {
        glows().AddWindowGlow(CVector(x, 0, z + 2), CVector(x + 2, 0, z + 2), CVector(x + 2, 0, z), CVector(x, 0, z),
                              area, 3.0f, 1.0f, 10.0f, daylight, false, 0);
    }
    static const WindowGlow& Last() { return glows().Glow(glows().NumGlows() - 1); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) WindowGlowManager::Update();
    }
    // Both doubles install themselves on construction. As members they are in place before SetUp
    // and outlast TearDown, so the manager never updates without them.
    visuals_test::PlacedCamera camera;
    visuals_test::HourClock clock;
};

TEST_F(WindowGlows, FadeOutPastThirtyUnitsFromTheCamera) {
    // The distance is measured to the third corner, (x + 2, 0, 1).
    Add(0.0f);
    // The third corner is (2, 0, 1), so the camera is 31 units off. After 19 frames alpha is 100 -
    // 19 × 5 = 5.
    camera.at = CVector(2, -31, 1);
    Frames(19);
    EXPECT_EQ(Last().alpha, 5);
    Frames(1);
    EXPECT_EQ(Last().alpha, 0) << "100 to 0 in 20 frames";
    camera.at = CVector(2, -30, 1);
    Frames(3);
    EXPECT_EQ(Last().alpha, 15) << "at 30 units it fades back in";
    Frames(30);
    EXPECT_EQ(Last().alpha, 100) << "and stops at full";
}

TEST_F(WindowGlows, DaylightShaftsGoOutAtNightOrdinaryGlowsStay) {
    Add(0.0f, 1.0f, true);
    Add(10.0f, 1.0f, false);
    const WindowGlow& shaft = glows().Glow(glows().NumGlows() - 2);
    const WindowGlow& plain = Last();
    // The measured corners are (2, 0, 1) and (12, 0, 1), about 6 and 9 units away, so distance
    // fades neither glow and only the hour counts.
    camera.at = CVector(5, -5, 1);
    struct Step {
        int hour;
        int shaftAlpha;
    };
    for (const Step s : {Step{18, 100}, Step{19, 0}, Step{5, 0}, Step{6, 100}}) {
        clock.hour = s.hour;
        Frames(20);
        EXPECT_EQ(shaft.alpha, s.shaftAlpha) << s.hour << ":00";
        EXPECT_EQ(plain.alpha, 100) << s.hour << ":00";
    }
}

TEST_F(WindowGlows, SwitchingByPlaceTouchesOnlyTheCurrentAreaWithinTheRadius) {
    Add(0.0f);       // centre (1, 0, 2)
    Add(4.0f);       // centre (5, 0, 2): exactly 4 from (1, 0, 2)
    Add(8.0f);       // centre (9, 0, 2): beyond
    Add(0.0f, 5.0f, false, kGlowArea + 1);  // another area, centre (1, 0, 6)
    // Four glows were added, so n - 4 is the first and n - 1 the one in the other area.
    const int n = glows().NumGlows();
    glows().TurnOffWindowGlowsCloseToPosition(CVector(1, 0, 2), 4.0f);
    EXPECT_FALSE(glows().Glow(n - 4).on);
    EXPECT_FALSE(glows().Glow(n - 3).on) << "a glow exactly at the radius counts";
    EXPECT_TRUE(glows().Glow(n - 2).on);
    // The other area's glow lies exactly at this point, so only its area can keep it on.
    glows().TurnOffWindowGlowsCloseToPosition(CVector(1, 0, 6), 1.0f);
    EXPECT_TRUE(glows().Glow(n - 1).on) << "not the current area";
    glows().TurnOnWindowGlowsCloseToPosition(CVector(1, 0, 2), 10.0f);
    EXPECT_TRUE(glows().Glow(n - 4).on);
    EXPECT_TRUE(glows().Glow(n - 3).on);
}

TEST_F(WindowGlows, ADuplicateIsIgnoredAndTheTableRefusesThe301st) {
    EXPECT_EQ(glows().NumGlows(), 1) << "one glow is built in";
    Add(0.0f);
    Add(0.0f);
    EXPECT_EQ(glows().NumGlows(), 2) << "the same first corner is not added again";
    // Starts at 1 because x = 0 is taken. Steps of 3 give every window a new first corner; a
    // repeated one would be ignored and the count would not grow.
    for (int i = 1; glows().NumGlows() < WindowGlowManager::kMaxGlows; ++i) Add(float(3 * i));
    Add(-100.0f);
    EXPECT_EQ(glows().NumGlows(), WindowGlowManager::kMaxGlows);
    EXPECT_NE(Last().corners[0], CVector(-100, 0, 3));
}

TEST_F(WindowGlows, GeometryOfAWindow) {
    Add(0.0f);
    const WindowGlow& g = Last();
    // Halfway between the corners: x from 0 to 2 gives 1, z from 1 to 3 gives 2.
    EXPECT_EQ(g.GetCenterOfWindowGlow(), CVector(1, 0, 2));
    const CVector n = g.GetNormal();
    EXPECT_NEAR(n.y, -1.0f, 1e-6f) << "the corners' order makes the face look along -y";
    const CVector d = g.GetGlowBeamDirection();
    EXPECT_LT(d.z, 0.0f) << "a tilt leans the shaft downward";
    EXPECT_NEAR(d.Magnitude(), 1.0f, 1e-5f);
}

}  // namespace
