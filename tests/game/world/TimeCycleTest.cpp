// The time cycle: the table's columns by season, weather and area, the
// blend round the present moment, interiors, easing, the fog reduction when
// the camera looks down, and what the frame reads of it.
#include <gtest/gtest.h>

#include <cmath>

#include "base/General.h"
#include "game/anim/CutsceneMgr.h"
#include "game/camera/CameraManager.h"
#include "game/flow/Game.h"
#include "game/progress/Clock.h"
#include "game/progress/SeasonManager.h"
#include "game/visuals/Shadows.h"
#include "game/visuals/TimeOfDay.h"
#include "game/visuals/Weather.h"
#include "game/visuals/TimeCycle.h"
#include "game/camera/CameraServiceImpl.h"
#include "support/StandIns.h"

namespace {

using TC = CTimeCycle;

constexpr int kOutside = 0;  // the main map

// All three fields are written on every call, so a call without seconds also clears seconds left
// by an earlier one and puts the blend exactly on the minute.
void SetClock(int h, int m, int s = 0) {
    Clock::ms_nGameClockHours = h;
    Clock::ms_nGameClockMinutes = m;
    Clock::ms_nGameClockSeconds = s;
}

// The time cycle, clock, weather, area and camera are all static state, so each test starts from
// the same Reset, and TearDown runs it again so that nothing leaks into the next test.
class TimeCycle : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        SetCameraService(&TheCameraService());  // the view, as the stages install it
    }
    void TearDown() override {
        SetCameraService(nullptr);
        Reset();
    }
    // Leaves a plain outdoor noon: weather type 0 on both sides of the blend, no cutscene, a level
    // camera and gNormalizedTime at 0, which keeps the night factor of the frame at 1. A test then
    // changes just what it is about.
    static void Reset() {
        CGeneral::SetSmoothingRandom(nullptr);  // every integer easing call steps
        SetClock(12, 0);
        Clock::m_bDoTheTimeWarp = false;
        Weather::OldWeatherType = Weather::NewWeatherType = 0;
        Weather::InterpolationValue = 0.0f;
        standins::SetChapter(0);
        CGame::currArea = kOutside;
        gNormalizedTime = 0.0f;
        CCutsceneMgr::ms_running = false;
        g_CameraManager.m_cameraMatrix.forward = CVector(0.0f, 1.0f, 0.0f);
        TC::m_currentCycle = cycleInterpolate();
        // No area in these tests is current with this number, so the first Update after Reset
        // counts as entering an area and takes the table's values at once. With a matching area
        // the colours would only creep by one step.
        TC::m_PreviousArea = -1;
        TC::m_FogReduction = 0;
        TC::m_previous_FogReduction = 0;
        TC::m_previous_NightFactor = 0.0f;
        TC::Initialise();
    }
};

// Builds a record from three numbers, so that a blend can be worked out by hand: c fills every
// colour channel, f every factor, and the rest derive from c and farClip.
cycleStore Record(uint8_t c, float f, int16_t farClip) {
    cycleStore r{};
    r.ambientObjects = r.ambientWorld = r.ambientProps = r.directional = r.backDirectional = {c, c, c};
    r.backDirectionalMult = r.nightFactor = r.fogFactor = r.highFogFactor = f;
    r.skyTop = r.skyBottom = r.sunCore = r.sunCorona = r.cloudColour[0] = r.cloudColour[1] = {c, c, c};
    // A quarter of c keeps the value inside a signed byte for any c: 255 gives 63. The division
    // drops the fraction, so 201 gives 50, which the expected sums below rely on.
    r.sunSize = r.coronaBrightness = r.lightOnEntity = int8_t(c / 4);
    r.shadowStrength = c;
    r.colourScale[0] = r.colourScale[1] = f;
    r.farClip = farClip;
    r.fogStart = int16_t(-farClip / 10);
    r.colourFilter[0] = r.colourFilter[1] = c;
    r.cloudValue = f;
    // An even c gives mode 1 and an odd one mode 2, so both are valid modes. The odd 201 used
    // below marks its record out from those made with 0, 40 and 80.
    r.colourFilterMode = uint8_t(1 + c % 2);
    return r;
}

TEST_F(TimeCycle, TableHoldsTheNoonAndMidnightRecordsOfTheFirstColumn) {
    // The first index is the hour and the second the column. Column 0 is weather type 0 of season
    // 1.
    const cycleStore& noon = TC::m_cyclesTable[12][0];
    EXPECT_EQ(noon.ambientObjects, (simpleColor{116, 115, 88}));
    EXPECT_EQ(noon.ambientWorld, (simpleColor{255, 255, 213}));
    EXPECT_EQ(noon.directional, (simpleColor{159, 160, 129}));
    EXPECT_EQ(noon.skyTop, (simpleColor{105, 111, 175}));
    EXPECT_EQ(noon.skyBottom, (simpleColor{159, 162, 193}));
    EXPECT_EQ(noon.sunSize, 30);
    EXPECT_EQ(noon.shadowStrength, 180);
    EXPECT_EQ(noon.farClip, 400);
    EXPECT_EQ(noon.fogStart, -10);
    EXPECT_FLOAT_EQ(noon.nightFactor, 1.0f);
    const cycleStore& midnight = TC::m_cyclesTable[0][0];
    EXPECT_EQ(midnight.ambientProps, (simpleColor{101, 109, 116}));
    EXPECT_EQ(midnight.backDirectional, (simpleColor{61, 65, 62}));
    EXPECT_EQ(midnight.skyTop, (simpleColor{10, 10, 10}));
    EXPECT_EQ(midnight.skyBottom, (simpleColor{32, 44, 49}));
    EXPECT_FLOAT_EQ(midnight.nightFactor, 0.4f);
    EXPECT_EQ(midnight.shadowStrength, 50);
    EXPECT_EQ(midnight.fogStart, -100);
    // Every colour-filter mode is one the filter knows.
    for (const auto& row : TC::m_cyclesTable)
        for (const cycleStore& r : row) EXPECT_TRUE(r.colourFilterMode == 1 || r.colourFilterMode == 2);
}

TEST_F(TimeCycle, WeatherColumnFollowsTheSeasonOfTheChapter) {
    const struct {
        int chapter, weather, column;
    } cases[] = {
        {0, 2, 2},    // season 1
        {2, 2, 8},    // season 2: winter
        {3, 2, 14},   // season 3
        {6, 5, 5},    // season 0
        {9, 1, 1},    // outside the chapter table
        {3, 6, 12},   // a weather type past the table counts as the first
        {2, -1, 6},
    };
    // Each season owns six columns, and the result is the season's first column plus the weather
    // type. Winter starts at 6, so weather 2 gives 8; season 3 starts at 12, so weather 2 gives
    // 14. A weather type of -1 or 6 falls back to the season's first column.
    for (const auto& c : cases) {
        standins::SetChapter(c.chapter);
        EXPECT_EQ(TC::CalculateActualWeatherIndex(c.weather), c.column) << c.chapter << " " << c.weather;
    }
}

TEST_F(TimeCycle, InterpolationWeighsTheFourRecords) {
    // The 0.5 weighs the pair a, b against the pair c, d, and the 0.25 weighs the second of each
    // pair against the first. So a gets 0.5 * 0.75 = 0.375 and d gets 0.5 * 0.25 = 0.125.
    const cycleStore a = Record(0, 0.0f, 100), b = Record(40, 1.0f, 200), c = Record(80, 2.0f, 300),
                     d = Record(201, 3.0f, 401);
    cycleInterpolate out;
    // Weights 0.375, 0.125, 0.375, 0.125.
    TC::InterpolateCycles(out, a, b, c, d, 0.5f, 0.25f, false);
    // 0 + 5 + 30 + 25.125 = 60.125
    EXPECT_EQ(out.skyTop, (simpleColor{60, 60, 60}));
    // Colours are rounded to whole steps even where the field is a float, so this is 60 and not
    // 60.125.
    EXPECT_FLOAT_EQ(out.ambientWorld.red, 60.0f);
    EXPECT_FLOAT_EQ(out.fogFactor, 0.125f + 0.75f + 0.375f);
    // The back directional colour is scaled by the blended multiplier.
    EXPECT_FLOAT_EQ(out.backDirectional.green, 60.0f * 1.25f);
    // Sizes 0, 10, 20, 50 summed plainly.
    EXPECT_FLOAT_EQ(out.sunSize, 1.25f + 7.5f + 6.25f);
    EXPECT_EQ(out.shadowStrength, 60);
    // The sum is 225.125 and the fraction is cut off, giving 225.
    EXPECT_EQ(out.farClip, int16_t(37.5f + 25.0f + 112.5f + 50.125f));
    // A mode cannot be averaged, so it is taken whole from the fourth record, whatever its weight:
    // 2 here, where the other three hold 1.
    EXPECT_EQ(out.colourFilterMode, d.colourFilterMode);

    // Rounding is half up: 0.5 of 1 and 0.5 of 2 give 2.
    TC::InterpolateCycles(out, Record(1, 0.0f, 0), Record(1, 0.0f, 0), Record(2, 0.0f, 0), Record(2, 0.0f, 0), 0.5f,
                          0.0f, false);
    EXPECT_EQ(out.skyTop.red, 2);
    EXPECT_FLOAT_EQ(out.ambientObjects.red, 2.0f);

    // Indoors only the sky, the sun and the clouds blend.
    cycleInterpolate inside;
    // Marker values that no blend of these records gives: blending would turn them into 60 and
    // 225. Finding them unchanged shows that the fields were left alone.
    inside.ambientWorld = {7.0f, 7.0f, 7.0f};
    inside.farClip = 77;
    TC::InterpolateCycles(inside, a, b, c, d, 0.5f, 0.25f, true);
    EXPECT_EQ(inside.skyTop, (simpleColor{60, 60, 60}));
    EXPECT_EQ(inside.cloudColour[1], (simpleColor{60, 60, 60}));
    EXPECT_FLOAT_EQ(inside.ambientWorld.red, 7.0f);
    EXPECT_EQ(inside.farClip, 77);
}

// The hour after 23 must wrap to row 0. Row 24 would lie past the last hour of the table.
TEST_F(TimeCycle, HalfPastElevenBlendsTheLastHourWithMidnight) {
    SetClock(23, 30);
    TC::Update();
    const cycleStore& late = TC::m_cyclesTable[23][0];
    const cycleStore& midnight = TC::m_cyclesTable[0][0];
    // Colours round half up, so the helper adds 0.5 before the floor. The far clip below is cut
    // off instead, and the night factor stays a plain float.
    const auto half = [](uint8_t x, uint8_t y) { return uint8_t(std::floor(0.5f * x + 0.5f * y + 0.5f)); };
    EXPECT_EQ(TC::m_currentCycle.skyBottom.green, half(late.skyBottom.green, midnight.skyBottom.green));
    EXPECT_EQ(TC::m_currentCycle.farClip, int16_t(0.5f * late.farClip + 0.5f * midnight.farClip));
    EXPECT_FLOAT_EQ(TC::m_currentCycle.nightFactor, 0.5f * late.nightFactor + 0.5f * midnight.nightFactor);

    // Seconds count too: 11:59:30 is almost all of the next hour.
    SetClock(11, 59, 30);
    // Makes the second Update count as a fresh arrival, so that no easing from the 23:30 values
    // mixes into the result. The weight of noon is then 59.5 / 60, about 0.992, which brings the
    // shadow strength to just under noon's 180.
    TC::m_PreviousArea = -1;
    TC::Update();
    EXPECT_EQ(TC::m_currentCycle.shadowStrength, 179);
}

TEST_F(TimeCycle, WeatherBlendAndSeasonPickTheColumns) {
    standins::SetChapter(3);  // season 3
    Weather::OldWeatherType = 2;
    Weather::NewWeatherType = 4;
    // At 1 only the new weather counts and at 0 only the old one. Season 3 starts at column 12, so
    // types 4 and 2 pick columns 16 and 14, and the full hour leaves row 9 alone in the blend.
    Weather::InterpolationValue = 1.0f;
    SetClock(9, 0);
    TC::Update();
    EXPECT_EQ(TC::m_currentCycle.skyTop, TC::m_cyclesTable[9][16].skyTop);
    Weather::InterpolationValue = 0.0f;
    TC::m_PreviousArea = -1;
    TC::Update();
    EXPECT_EQ(TC::m_currentCycle.skyTop, TC::m_cyclesTable[9][14].skyTop);
}

TEST_F(TimeCycle, InteriorRecordsComeFromTheArea) {
    const struct {
        // Areas count from 2 through the 24 rows of column 18, then 19, then 20. Area 63 is 61
        // places on, which is two full columns and 13 rows: column 20, row 13.
        int area, column, row;
    } cases[] = {{30, 19, 4}, {63, 20, 13}, {2, 18, 0}, {26, 19, 0}, {49, 19, 23}, {50, 20, 0},
                 // Areas below 2 wrap round the rows instead of reading before the table.
                 {1, 18, 23}, {0, 18, 22}, {-1, 18, 21}};
    for (const auto& c : cases) {
        int column = -1, row = -1;
        const cycleStore& r = TC::InteriorRecord(c.area, &column, &row);
        EXPECT_EQ(column, c.column) << c.area;
        EXPECT_EQ(row, c.row) << c.area;
        // The addresses are compared, because the result must be the table's own record and not a
        // copy of it.
        EXPECT_EQ(&r, &TC::m_cyclesTable[c.row][c.column]);
    }
}

TEST_F(TimeCycle, AnInteriorWithABlackSkyKeepsTheOutsideSky) {
    cycleInterpolate out;
    out.skyTop = {1, 2, 3};
    out.sunSize = 4.0f;
    out.cloudColour[0] = {5, 6, 7};
    cycleStore black = Record(90, 0.5f, 120);
    // Only the top of the sky is made black. That alone decides whether the sky, sun and clouds
    // are copied; the light and the far clip are taken in either case.
    black.skyTop = {0, 0, 0};
    TC::ApplyCycle(out, black);
    EXPECT_EQ(out.skyTop, (simpleColor{1, 2, 3}));
    EXPECT_FLOAT_EQ(out.sunSize, 4.0f);
    EXPECT_EQ(out.cloudColour[0], (simpleColor{5, 6, 7}));
    EXPECT_FLOAT_EQ(out.ambientProps.red, 90.0f);
    EXPECT_EQ(out.farClip, 120);

    cycleStore own = Record(90, 0.5f, 120);
    // One step of blue is enough for the record to count as having its own sky.
    own.skyTop = {0, 0, 1};
    TC::ApplyCycle(out, own);
    EXPECT_EQ(out.skyTop, (simpleColor{0, 0, 1}));
    EXPECT_EQ(out.skyBottom, (simpleColor{90, 90, 90}));
    EXPECT_FLOAT_EQ(out.sunSize, 22.0f);

    // Inside area 3 (column 18, black skies) at dusk: the dusk sky outside.
    SetClock(19, 0);
    CGame::currArea = 3;
    // These two checks guard the test itself: if area 3 were outdoors, or its record had a sky of
    // its own, the expectations after them would mean nothing.
    ASSERT_FALSE(CGame::IsOutSide(3));
    const cycleStore& record = TC::InteriorRecord(3);
    ASSERT_EQ(record.skyTop, (simpleColor{0, 0, 0}));
    TC::Update();
    EXPECT_EQ(TC::m_currentCycle.skyTop, TC::m_cyclesTable[19][0].skyTop);
    EXPECT_EQ(TC::m_currentCycle.farClip, record.farClip);
    // The interior's light is scaled by the night factor of the frame (1 by
    // day); the world ambient by 1/255 only.
    EXPECT_FLOAT_EQ(TC::m_currentCycle.ambientProps.red, float(record.ambientProps.red) / 255.0f);
    EXPECT_FLOAT_EQ(TC::m_currentCycle.ambientWorld.blue, float(record.ambientWorld.blue) / 255.0f);
    // Indoors the direction to the sun does not come from the clock. Its x and z are each 1 /
    // sqrt(3), about 0.577, as in a unit vector along the diagonal.
    const float third = 1.0f / std::sqrt(3.0f);
    EXPECT_NEAR(TC::m_VectorToSun.x, third, 1e-5f);
    EXPECT_NEAR(TC::m_VectorToSun.z, third, 1e-5f);
    // The night factor eases in from nothing, 0.01 a frame.
    EXPECT_FLOAT_EQ(TC::m_currentCycle.nightFactor, 0.01f);
    TC::Update();
    EXPECT_FLOAT_EQ(TC::m_currentCycle.nightFactor, 0.02f);
}

TEST_F(TimeCycle, EnteringAnAreaJumpsAndStayingEasesByAHundredthAFrame) {
    SetClock(12, 0);
    TC::Update();
    const cycleInterpolate noon = TC::m_currentCycle;
    // Update hands the light colours on in the range 0 to 1, so the table's 116 becomes 116 / 255,
    // while the sky stays in bytes. The sun's size is a tenth of the table's: 30 gives 3.
    EXPECT_FLOAT_EQ(noon.ambientObjects.red, 116.0f / 255.0f);
    EXPECT_FLOAT_EQ(noon.ambientWorld.red, 1.0f);
    EXPECT_EQ(noon.skyTop, (simpleColor{105, 111, 175}));
    EXPECT_EQ(noon.fogColour, TC::FogColour(noon.skyTop, noon.skyBottom));
    EXPECT_FLOAT_EQ(noon.sunSize, 3.0f);

    // Midnight in the same area: one step of each value per frame.
    SetClock(0, 0);
    TC::Update();
    const cycleInterpolate eased = TC::m_currentCycle;
    // The step is fixed and does not depend on the distance: 0.01 for floats and 1 for colour
    // bytes. The sky's red goes from 105 to 104 although midnight wants 10.
    EXPECT_FLOAT_EQ(eased.ambientObjects.red, noon.ambientObjects.red - 0.01f);
    EXPECT_FLOAT_EQ(eased.ambientWorld.green, noon.ambientWorld.green - 0.01f);
    EXPECT_FLOAT_EQ(eased.fogFactor, noon.fogFactor - 0.01f);
    EXPECT_EQ(eased.skyTop.red, noon.skyTop.red - 1);
    EXPECT_EQ(eased.skyBottom.blue, noon.skyBottom.blue - 1);
    // What is not eased jumps.
    EXPECT_EQ(eased.farClip, 400);
    EXPECT_FLOAT_EQ(eased.sunSize, 0.0f);

    // A clock jump takes the new values at once, and is then forgotten.
    Clock::m_bDoTheTimeWarp = true;
    TC::Update();
    // If the flag stayed set, every later frame would jump and easing would never come back.
    EXPECT_FALSE(Clock::m_bDoTheTimeWarp);
    EXPECT_EQ(TC::m_currentCycle.skyTop, (simpleColor{10, 10, 10}));
    EXPECT_FLOAT_EQ(TC::m_currentCycle.ambientObjects.red, 73.0f / 255.0f);

    // So does a change of area.
    SetClock(12, 0);
    CGame::currArea = 3;
    TC::Update();
    // Update stores the area it has just lit, and the next frame in the same area therefore eases.
    EXPECT_EQ(TC::m_PreviousArea, 3);
    const cycleStore& inside = TC::InteriorRecord(3);
    EXPECT_FLOAT_EQ(TC::m_currentCycle.ambientWorld.red, float(inside.ambientWorld.red) / 255.0f);
}

TEST_F(TimeCycle, TheSunCirclesWithTheClockAndTheNightFactorFollowsTheDarkness) {
    SetClock(6, 0);
    TC::Update();
    // The length of (-0.8, -1, 0), the sun's direction at six before it is normalised. At that
    // hour the sun is on the horizon, so z is 0.
    const float n = std::sqrt(0.64f + 1.0f);
    EXPECT_NEAR(TC::m_VectorToSun.x, -0.8f / n, 1e-5f);
    EXPECT_NEAR(TC::m_VectorToSun.y, -1.0f / n, 1e-5f);
    EXPECT_NEAR(TC::m_VectorToSun.z, 0.0f, 1e-5f);
    // The peds' shadows fall away from the sun.
    EXPECT_NEAR(g_fShadowDisplacementX, 0.4f / n, 1e-5f);
    EXPECT_NEAR(g_fShadowDisplacementY, 0.5f / n, 1e-5f);
    SetClock(12, 0);
    TC::Update();
    EXPECT_GT(TC::m_VectorToSun.z, 0.7f);  // overhead at noon

    SetClock(0, 0);
    gNormalizedTime = 1.0f;
    TC::m_PreviousArea = -1;
    TC::Update();
    EXPECT_FLOAT_EQ(TC::m_NightFactor, 0.4f);
    gNormalizedTime = 0.5f;
    TC::Update();
    // The record's night factor counts fully at a gNormalizedTime of 1 and fades to 1 as that
    // falls. At 0.5, midnight's 0.4 becomes 0.4 + 0.6 * 0.5 = 0.7, reached in one frame without
    // easing.
    EXPECT_FLOAT_EQ(TC::m_NightFactor, 0.4f + 0.6f * 0.5f);
}

TEST_F(TimeCycle, LookingDownThinsTheFogOverSixtyFourFrames) {
    g_CameraManager.m_cameraMatrix.forward = CVector(0.0f, 0.0f, -1.0f);
    for (int i = 0; i < 64; ++i) TC::Update();
    EXPECT_EQ(TC::m_FogReduction, 64);
    TC::Update();
    EXPECT_EQ(TC::m_FogReduction, 64);  // held at the most
    // The reduction sets a floor under the far clip of 10.15625 for each step, so 64 steps give
    // 650 where noon's own value is 400. With 63 steps the floor is 639.84, cut to 639 below.
    EXPECT_GE(TC::m_currentCycle.farClip, 650);

    g_CameraManager.m_cameraMatrix.forward = CVector(0.0f, 1.0f, 0.0f);
    TC::Update();
    EXPECT_EQ(TC::m_FogReduction, 63);
    TC::Update();
    EXPECT_EQ(TC::m_FogReduction, 62);
    EXPECT_GE(TC::m_currentCycle.farClip, int16_t(10.15625f * 63));

    // A cutscene thins it too; Initialise clears it.
    CCutsceneMgr::ms_running = true;
    TC::Update();
    // One up from 62: a cutscene raises the count even though the camera looks level.
    EXPECT_EQ(TC::m_FogReduction, 63);
    TC::Initialise();
    EXPECT_EQ(TC::m_FogReduction, 0);
}

TEST_F(TimeCycle, FogColourAndFogEnd) {
    // The bottom of the sky counts twice: (30 + 60 + 60) / 3 = 50. The division cuts off, so 2 / 3
    // gives 0, and three times 255 must be summed in something wider than a byte to come back as
    // 255.
    EXPECT_EQ(TC::FogColour({30, 30, 30}, {60, 60, 60}), (simpleColor{50, 50, 50}));
    EXPECT_EQ(TC::FogColour({0, 1, 255}, {1, 1, 255}), (simpleColor{0, 1, 255}));
    TC::m_currentCycle.farClip = 400;
    TC::m_currentCycle.fogFactor = 0.8f;
    TC::m_currentCycle.highFogFactor = 0.2f;
    // The far clip times a factor that runs from fogFactor at height 0 to highFogFactor higher up.
    // At 17.5 it is halfway, 0.5 * 400 = 200, and heights beyond either end keep that end's value.
    EXPECT_FLOAT_EQ(TC::FogEnd(0.0f), 320.0f);
    EXPECT_FLOAT_EQ(TC::FogEnd(17.5f), 200.0f);
    EXPECT_FLOAT_EQ(TC::FogEnd(100.0f), 80.0f);
    EXPECT_FLOAT_EQ(TC::FogEnd(-5.0f), 320.0f);
}

}  // namespace
