// Skid marks: points added at most every 100 ms, full trails fading, the
// fade time growing with a trail's length, and the surfaces' colours.
#include <gtest/gtest.h>

#include "base/Timer.h"
#include "game/visuals/Skidmarks.h"

namespace {

class SkidTrails : public ::testing::Test {
protected:
    void SetUp() override {
        m_time = CTimer::m_snTimeInMilliseconds;
        CTimer::m_snTimeInMilliseconds = 50000;
        Skidmarks::Init();
    }
    void TearDown() override {
        Skidmarks::Init();
        CTimer::m_snTimeInMilliseconds = m_time;
    }
    // A frame of `ms` in which the wheel (if sliding) registers at x.
    static void Frame(uint32_t ms, bool sliding, float x, uintptr_t id = 7) {
        CTimer::m_snTimeInMilliseconds += ms;
        if (sliding) Skidmarks::RegisterOne(id, CVector(x, 0.0f, 1.0f), 0.0f, 1.0f, 0, 0, 0);
        Skidmarks::Update();
    }
    static const skidmark* TrailOf(uint32_t id) {
        for (const skidmark& s : Skidmarks::aSkidmarks) {
            if (s.m_state != skidmark::kFree && s.m_nId == id) return &s;
        }
        return nullptr;
    }
    uint32_t m_time = 0;
};

TEST_F(SkidTrails, PointsComeAtMostEveryTenthOfASecondAndOnlyWhenMoved) {
    Frame(20, true, 0.0f);
    const skidmark* s = TrailOf(7);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_state, skidmark::kGrowing);
    EXPECT_FLOAT_EQ(s->m_aPos[0].z, 1.05f) << "raised off the ground";
    Frame(20, true, 0.0f);
    EXPECT_EQ(s->m_nLast, 1) << "the first registration after the start adds a point at once";
    // Standing still: the head only follows, two coincident points.
    for (int i = 0; i < 20; ++i) Frame(20, true, 0.0f);
    EXPECT_EQ(s->m_nLast, 1);
    // Sliding 1 unit/s along x at 50 frames a second: a new point once the
    // head stood more than 0.158 from the point before it.
    float x = 0.0f;
    for (int i = 0; i < 8; ++i) Frame(20, true, x += 0.02f);
    EXPECT_EQ(s->m_nLast, 1) << "the head stood 0.14 away: too short a step";
    Frame(20, true, x += 0.02f);
    EXPECT_EQ(s->m_nLast, 2);
    // The wheel points along y and slides along x: sideways, twice as wide.
    EXPECT_NEAR(s->m_aHalfWidth[2], 2.0f / 27.0f, 1e-5f);
    EXPECT_EQ(s->m_aHalfWidth[0], 0.0f);
}

TEST_F(SkidTrails, AFullTrailFadesAndTheWheelStartsAnother) {
    float x = 0.0f;
    int frames = 0;
    while (TrailOf(7) == nullptr || TrailOf(7)->m_state == skidmark::kGrowing) {
        Frame(20, true, x += 0.2f);
        ASSERT_LT(++frames, 200);
    }
    // Sixteen points, one each sixth 20 ms frame (more than 100 ms apart).
    EXPECT_GE(frames * 20, 1500);
    EXPECT_LE(frames * 20, 1900);
    const skidmark* full = TrailOf(7);
    EXPECT_EQ(full->m_nLast, 15);
    EXPECT_EQ(full->m_fadeEnd - full->m_fadeStart, 5000u);
    Frame(20, true, x += 0.2f);
    int growing = 0;
    for (const skidmark& s : Skidmarks::aSkidmarks) growing += s.m_state == skidmark::kGrowing ? 1 : 0;
    EXPECT_EQ(growing, 1) << "the fading trail is never extended; a new one starts";
}

TEST_F(SkidTrails, ALongerTrailLingersLonger) {
    struct Case {
        int points;
        uint32_t goneAfterMs;
    };
    const Case cases[] = {{3, 2500}, {7, 5000}, {12, 10000}};
    for (const Case& c : cases) {
        Skidmarks::Init();
        float x = 0.0f;
        Frame(20, true, x);
        const skidmark* s = TrailOf(7);
        ASSERT_NE(s, nullptr);
        while (s->m_nLast + 1 < c.points) Frame(20, true, x += 0.2f);
        Frame(20, false, 0.0f);  // the wheel grips again
        ASSERT_EQ(s->m_state, skidmark::kFading);
        Frame(c.goneAfterMs - 20, false, 0.0f);
        EXPECT_NE(TrailOf(7), nullptr) << c.points << " points: still fading";
        Frame(40, false, 0.0f);
        EXPECT_EQ(TrailOf(7), nullptr) << c.points << " points: gone";
    }
}

TEST_F(SkidTrails, SurfacesGiveTheirColours) {
    struct Case {
        uint8_t surface;
        CRGBA colour;
    };
    const Case cases[] = {{0, CRGBA(0, 0, 0, 255)},     {1, CRGBA(90, 62, 9, 255)},   {2, CRGBA(108, 108, 96, 255)},
                          {3, CRGBA(64, 64, 96, 255)}, {7, CRGBA(0, 0, 0, 255)}};
    for (const Case& c : cases) EXPECT_EQ(Skidmarks::SurfaceColour(c.surface), c.colour) << int(c.surface);
}

TEST_F(SkidTrails, AllTrailsInUseStartNoMore) {
    for (uintptr_t id = 1; id <= Skidmarks::kTrails + 1; ++id) {
        Skidmarks::RegisterOne(id, CVector(0, 0, 0), 0.0f, 1.0f, 0, 0, 0);
    }
    EXPECT_EQ(TrailOf(Skidmarks::kTrails + 1), nullptr);
    EXPECT_NE(TrailOf(Skidmarks::kTrails), nullptr);
}

}  // namespace
