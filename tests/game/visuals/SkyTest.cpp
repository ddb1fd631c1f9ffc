// The sky: the background gradient down to the horizon by day, dusk and
// night; the moon and stars by hour and weather; the day/night factor; the
// moon file and the sky dome's three layers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/RenderTestSupport.h"
#include "base/General.h"
#include "engine/render/Sprite2d.h"
#include "game/flow/Game.h"
#include "game/progress/Clock.h"
#include "game/visuals/Clouds.h"
#include "game/visuals/TimeCycle.h"
#include "game/visuals/TimeOfDay.h"
#include "base/FileMgr.h"
#include "host/Disc.h"
#include "host/Framebuffer.h"
#include "support/ProgressService.h"

namespace {

class Sky : public rendertest::RenderWorldTest {
protected:
    void SetUp() override {
        RenderWorldTest::SetUp();
        rendertest::SetUpFlatDrawing();
        QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(1));
        GXSetCopyClear(GXColor{0, 0, 0, 255}, 0xFFFFFF);
        platform::Framebuffer picture;
        GXCopyDisp(picture, GX_TRUE);
        CGame::currArea = 0;
        InstallProgress();  // the clock the time cycle reads, as the stages install it
    }
    void TearDown() override {
        RemoveProgress();
        Clock::ms_nGameClockHours = 12;
    }

    static bool Near(GXColor p, const simpleColor& c) {
        return std::abs(p.r - c.red) <= 3 && std::abs(p.g - c.green) <= 3 && std::abs(p.b - c.blue) <= 3;
    }
    // The time cycle's sky at that hour, drawn.
    static void DrawSkyAt(int hour) {
        Clock::ms_nGameClockHours = hour;
        CTimeCycle::m_PreviousArea = -1;
        CTimeCycle::Update();
        const cycleInterpolate& c = CTimeCycle::m_currentCycle;
        Clouds::RenderBackground(c.skyTop.red, c.skyTop.green, c.skyTop.blue, c.skyBottom.red, c.skyBottom.green,
                                 c.skyBottom.blue, 255);
    }
};

// A level camera puts the horizon at mid-screen: the top colour at the top
// of the screen runs down to the horizon colour, (top + 2 × bottom) / 3.
TEST_F(Sky, BackgroundRunsFromTheTopColourDownToTheHorizon) {
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(1));
    Clouds::RenderBackground(0, 0, 210, 210, 105, 0, 255);
    const simpleColor horizon{140, 70, 70};
    const GXColor top = rendertest::EfbPixel(320, 0), middle = rendertest::EfbPixel(5, 120),
                  low = rendertest::EfbPixel(634, 238), strip = rendertest::EfbPixel(320, 242);
    EXPECT_TRUE(Near(top, {0, 0, 210})) << int(top.r) << " " << int(top.g) << " " << int(top.b);
    EXPECT_TRUE(Near(low, horizon)) << int(low.r) << " " << int(low.g) << " " << int(low.b);
    EXPECT_TRUE(Near(strip, horizon)) << int(strip.r) << " " << int(strip.g) << " " << int(strip.b);
    EXPECT_TRUE(Near(middle, {70, 35, 140})) << int(middle.r) << " " << int(middle.g) << " " << int(middle.b);
    EXPECT_EQ(rendertest::StateValue(QVLRS_ZTEST), 1);  // put back
    EXPECT_EQ(Clouds::g_ColourTop.red, 140) << "both band colours are left at the horizon colour";
    EXPECT_EQ(Clouds::g_ColourBottom.blue, 70);
}

TEST_F(Sky, DayDuskAndNightSkiesDiffer) {
    struct Seen {
        GXColor top, horizon;
    } seen[3];
    const int hours[3] = {12, 19, 0};
    for (int i = 0; i < 3; ++i) {
        DrawSkyAt(hours[i]);
        seen[i] = {rendertest::EfbPixel(320, 0), rendertest::EfbPixel(320, 238)};
        EXPECT_TRUE(Near(seen[i].top, CTimeCycle::m_currentCycle.skyTop)) << hours[i];
        EXPECT_TRUE(Near(seen[i].horizon,
                         CTimeCycle::FogColour(CTimeCycle::m_currentCycle.skyTop, CTimeCycle::m_currentCycle.skyBottom)))
            << hours[i];
    }
    // Noon is blue overhead, dusk glows red at the horizon, night is dark.
    EXPECT_GT(seen[0].top.b, seen[0].top.r + 40);
    EXPECT_GT(seen[1].horizon.r, seen[1].horizon.b + 40);
    EXPECT_LT(seen[2].top.r + seen[2].top.g + seen[2].top.b, 60);
}

// The moon shows between midnight and six, brightest at three; the stars
// come out through eight to nine and fade through five to six; cloud or
// fog hide both.
TEST(SkyByHour, MoonAndStarsFollowTheClockAndTheWeather) {
    struct Case {
        int hours, minutes;
        float cover, moon;
        int stars;
    };
    const Case cases[] = {
        {3, 0, 0.0f, 180.0f, 255}, {23, 0, 0.0f, 0.0f, 255}, {0, 0, 0.0f, 0.0f, 255}, {1, 30, 0.0f, 90.0f, 255},
        {12, 0, 0.0f, 0.0f, 0},    {20, 30, 0.0f, 0.0f, 127}, {5, 15, 0.0f, 45.0f, 191}, {6, 0, 0.0f, 0.0f, 0},
        {19, 59, 0.0f, 0.0f, 0},   {3, 0, 1.0f, 0.0f, 0},    {3, 0, 0.5f, 90.0f, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hours << ":" << c.minutes << " cover " << c.cover);
        EXPECT_FLOAT_EQ(Clouds::MoonBrightness(float(c.hours * 60 + c.minutes), c.cover), c.moon);
        EXPECT_EQ(Clouds::StarBrightness(c.hours, c.minutes, c.cover), c.stars);
    }
}

TEST(SkyByHour, TheDayNightFactorFallsAtDawnAndRisesAtDusk) {
    struct Case {
        int hours, minutes;
        float expected;
    };
    const Case cases[] = {{6, 30, 0.5f}, {19, 30, 0.5f}, {23, 0, 1.0f}, {12, 0, 0.0f},
                          {5, 59, 1.0f}, {7, 0, 0.0f},   {20, 0, 1.0f}, {0, 0, 1.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(NormalizedTimeAt(c.hours, c.minutes, 0, 7.0f, 20.0f), c.expected, 1e-4f)
            << c.hours << ":" << c.minutes;
    }
    // A script's override wins over the clock.
    gOverrideNormalizedTime = 1;
    gOverridNormalizedTime = 0.25f;
    SetGlobalNormTime();
    EXPECT_FLOAT_EQ(gNormalizedTime, 0.25f);
    gOverrideNormalizedTime = 0;
    SetGlobalNormTime();  // noon, the resting clock
    EXPECT_FLOAT_EQ(gNormalizedTime, 0.0f);
}

// The moon file: its values read; a file of garbage, one with no number
// where one belongs, and none at all leave the moon as it was, the first two
// naming the file.
class MoonFile : public ::testing::Test {
protected:
    void SetUp() override {
        before_ = platform::DiscRoot();
        root_ = std::filesystem::temp_directory_path() / "marrowfen_moon_file";
        std::filesystem::create_directories(root_ / "Config" / "hdt");
        saved_ = Clouds::g_Moon;
        Clouds::g_Moon = MoonData();
    }
    void TearDown() override {
        Clouds::g_Moon = saved_;
        std::filesystem::remove_all(root_);
        platform::DiscMount(before_);
        CFileMgr::Initialise();
    }
    std::string Load(const std::string& bytes, bool write = true) {
        if (write) std::ofstream(root_ / "Config" / "hdt" / "moon.hdt", std::ios::binary) << bytes;
        EXPECT_TRUE(platform::DiscMount(root_.string()));
        CFileMgr::Initialise();
        testing::internal::CaptureStderr();
        Clouds::LoadMoonData();
        return testing::internal::GetCapturedStderr();
    }
    std::string before_;
    std::filesystem::path root_;
    MoonData saved_;
};

TEST_F(MoonFile, ValuesAreReadAndBadFilesNamed) {
    const std::string said = Load("Moon Size 2.5\nShadow Size 1\nShadow Left -1\nShadow Right 1\n"
                                  "Moon Cycle Days 8\nRed Value 1\nGreen Value 0.9\nBlue Value 0.8\n"
                                  "Moon Pos X 10\nMoon Pos Y 120\nMoon Pos Z 60\n"
                                  "North Star Pos X 0\nNorth Star Pos Y 100\nNorth Star Pos Z 80\n");
    EXPECT_EQ(said, "");
    EXPECT_FLOAT_EQ(Clouds::g_Moon.size, 2.5f);
    EXPECT_EQ(Clouds::g_Moon.cycleDays, 8);
    EXPECT_FLOAT_EQ(Clouds::g_Moon.green, 0.9f);
    EXPECT_EQ(Clouds::g_Moon.position, CVector(10.0f, 120.0f, 60.0f));
    EXPECT_EQ(Clouds::g_Moon.northStar, CVector(0.0f, 100.0f, 80.0f));
    EXPECT_FLOAT_EQ(Clouds::GetLunarValue(12), 0.0f) << "day 4 of 8: halfway from left to right";
    EXPECT_FLOAT_EQ(Clouds::GetLunarValue(2), -0.5f);
    Clouds::g_Moon.cycleDays = 0;
    EXPECT_FLOAT_EQ(Clouds::GetLunarValue(5), 0.0f) << "no cycle, no phase";

    const std::string bad[] = {std::string("\0\xff\x13garbage\0\0", 12), "Moon Size lots\n", ""};
    for (const std::string& bytes : bad) {
        SCOPED_TRACE(bytes.size());
        Clouds::g_Moon = MoonData();
        const std::string message = Load(bytes);
        EXPECT_NE(message.find("moon.hdt"), std::string::npos) << message;
        EXPECT_FLOAT_EQ(Clouds::g_Moon.size, 0.0f);
    }
    std::filesystem::remove(root_ / "Config" / "hdt" / "moon.hdt");
    EXPECT_EQ(Load("", false), "") << "no file: the moon stays hidden without a word";
    EXPECT_FLOAT_EQ(Clouds::g_Moon.size, 0.0f);
}

// The sky holds three layers; a fourth line is refused and named once.
TEST(SkyDome, AFourthLayerIsRefused) {
    Clouds::ClearSkyDome();
    // Said once a run: a test run before this one (or a repeat) may have
    // said it already.
    Clouds::s_saidFourthLayer = false;
    testing::internal::CaptureStderr();
    for (const char* name : {"mist_a", "mist_b", "mist_c", "mist_d", "mist_e"}) Clouds::LoadSkyDomeLayer(name);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Clouds::g_iSkyDomeCount, 3);
    EXPECT_EQ(Clouds::g_SkyDome[2].name, "mist_c");
    EXPECT_NE(said.find("\"mist_d\" refused"), std::string::npos) << said;
    EXPECT_EQ(said.find("mist_e"), std::string::npos) << "said once";
    EXPECT_EQ(Clouds::g_SkyDome[0].clump, nullptr) << "no such files here";
    Clouds::ClearSkyDome();
}

}  // namespace
