// The weather: what it is after start-up, forced types, rain clearing to
// clouds, snow in winter, and nothing changing indoors.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/GameState.h"
#include "game/core/GameTime.h"
#include "game/visuals/Weather.h"

namespace {

// Runs the global Weather state one frame at a time and reads its fields back. Every test starts
// from a fresh Init with an outdoor area and a hook that records each precipitation call instead
// of drawing it. A test then forces a type, or plants the old and new types with a nearly spent
// ChangeCounter, steps with Frames, and compares rain, wetness, clouds and wind. The season comes
// through the game time service, which one test replaces with this double while it lives.
class WeatherSeasonDouble : public IGameTime {
public:
    // The initialiser list runs before the body, so the service in place is saved before this
    // object takes over; saved afterwards, it would be this object itself.
    WeatherSeasonDouble() : m_before(&GameTime()) { SetGameTime(this); }
    ~WeatherSeasonDouble() override { SetGameTime(m_before); }
    int CurrentSeason() const override { return m_season; }
    int m_season = 0;

private:
    IGameTime* m_before;
};

struct PrecipitationCall {
    int kind;
    bool forcedSnow;
    float rain;
};
// Shared because the hook is a free function that cannot reach the fixture. Clear it before the
// frames whose calls are to be counted.
std::vector<PrecipitationCall> g_weatherCalls;

bool RecordPrecipitation(int kind, bool forcedSnow, float rain) {
    g_weatherCalls.push_back({kind, forcedSnow, rain});
    return true;  // covered: no hurricane splashes
}

class WeatherState : public ::testing::Test {
protected:
    void SetUp() override {
        m_area = CGameState::currArea;
        CGameState::currArea = 0;  // outdoors
        Weather::Init();
        Weather::SetPrecipitationHook(RecordPrecipitation);
        g_weatherCalls.clear();
    }
    void TearDown() override {
        Weather::SetPrecipitationHook(nullptr);
        Weather::Init();
        CGameState::currArea = m_area;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Weather::Update();
    }
    int m_area = 0;
};

TEST_F(WeatherState, StartsSunnyAndStaysSoForAChangesLength) {
    // One update short of a whole change, so the type must hold on every frame up to the last.
    for (int i = 0; i < Weather::kChangeFrames - 1; ++i) {
        Weather::Update();
        ASSERT_EQ(Weather::NewWeatherType, Weather::kSunny) << "frame " << i;
    }
    EXPECT_EQ(Weather::WeatherType, Weather::kSunny);
    EXPECT_EQ(Weather::ForcedWeatherType, -1);
    EXPECT_EQ(Weather::Rain, 0.0f);
    EXPECT_EQ(Weather::WetRoads, 0.0f);
    EXPECT_EQ(Weather::CloudCoverage, 0.0f);
    EXPECT_FLOAT_EQ(Weather::Wind, 0.25f);
    EXPECT_FALSE(Weather::LightningFlash);
}

TEST_F(WeatherState, ForcedTypesTakeHoldAtOnceWithTheirOwnLooks) {
    struct Case {
        int16_t type;
        bool thunder;
        float rain, clouds, fog, wind;
        uint8_t withThunder;
        int kind;
    };
    // Foggy is asked for with thunder yet expects WithThunder 0, while rainy expects 1: the
    // request alone does not bring thunder.
    const Case cases[] = {
        {Weather::kRainy, true, 1.0f, 1.0f, 0.0f, 0.75f, 1, 2},
        {Weather::kFoggy, true, 0.0f, 1.0f, 1.0f, 0.0f, 0, 0},
        {Weather::kHurricane, false, 1.0f, 1.0f, 0.0f, 2.0f, 0, 3},
        {Weather::kCloudy, false, 0.0f, 1.0f, 0.0f, 0.7f, 0, 0},
    };
    for (const Case& c : cases) {
        g_weatherCalls.clear();
        Weather::ForceWeatherNow(c.type, c.thunder);
        EXPECT_EQ(Weather::WeatherType, c.type) << "before any update";
        Frames(1);
        EXPECT_EQ(Weather::WeatherType, c.type);
        EXPECT_EQ(Weather::WithThunder, c.withThunder) << c.type;
        EXPECT_FLOAT_EQ(Weather::Rain, c.rain) << c.type;
        EXPECT_FLOAT_EQ(Weather::WetRoads, c.rain) << c.type;
        EXPECT_FLOAT_EQ(Weather::CloudCoverage, c.clouds) << c.type;
        EXPECT_FLOAT_EQ(Weather::Foggyness, c.fog) << c.type;
        EXPECT_FLOAT_EQ(Weather::Wind, c.wind) << c.type;
        // One frame gives exactly one call, even for the dry types, which report kind 0.
        ASSERT_EQ(g_weatherCalls.size(), 1u);
        EXPECT_EQ(g_weatherCalls[0].kind, c.kind) << c.type;
        EXPECT_FLOAT_EQ(g_weatherCalls[0].rain, c.rain);
        // A forced type outlasts any number of changes.
        Frames(2 * Weather::kChangeFrames);
        EXPECT_EQ(Weather::WeatherType, c.type);
    }
    Weather::ForceWeatherNow(9, false);
    EXPECT_EQ(Weather::ForcedWeatherType, Weather::kCloudy) << "an unknown type is refused";
}

TEST_F(WeatherState, RainClearsToCloudsStoppingInTheFirstHalf) {
    // With one count left, the next update ends the current change and picks the type to follow
    // rain.
    Weather::OldWeatherType = Weather::NewWeatherType = Weather::kRainy;
    Weather::ChangeCounter = 1;
    Frames(1);
    ASSERT_EQ(Weather::NewWeatherType, Weather::kCloudy) << "rain always clears to clouds";
    ASSERT_EQ(Weather::ChangeCounter, Weather::kChangeFrames);
    EXPECT_FLOAT_EQ(Weather::Rain, 1.0f);
    struct Step {
        int frames;  // since the change began
        float rain, wet;
        int16_t type;
    };
    // The interpolation of a frame is that before its count down.
    const Step steps[] = {{451, 0.5f, 0.75f, Weather::kRainy},
                          {910, 0.0f, 0.4956f, Weather::kCloudy},
                          {1350, 0.0f, 0.25f, Weather::kCloudy}};
    // The frame that began the change counts as the first. The wetness figures fit a change of
    // 1,800 frames: frame 910 uses 908 counts, and 1 - 908/1800 = 0.4956. Rain falls twice as
    // fast, so at frame 451 it is 1 - 2 × 449/1800, about 0.5.
    int done = 1;
    for (const Step& s : steps) {
        Frames(s.frames - done);
        done = s.frames;
        EXPECT_NEAR(Weather::Rain, s.rain, 0.003f) << s.frames;
        EXPECT_NEAR(Weather::WetRoads, s.wet, 0.003f) << s.frames;
        EXPECT_EQ(Weather::WeatherType, s.type) << s.frames;
        EXPECT_FLOAT_EQ(Weather::CloudCoverage, 1.0f);
    }
    Frames(Weather::kChangeFrames + 1 - done);
    EXPECT_EQ(Weather::OldWeatherType, Weather::kCloudy);
    EXPECT_EQ(Weather::WetRoads, 0.0f);
}

TEST_F(WeatherState, WinterAndForcedSnowTurnRainToSnowAndDryTheRoads) {
    WeatherSeasonDouble season;
    struct Case {
        int season;
        bool forcedSnow;
        int16_t type;
        int kind;
    };
    // Rainy gives kind 1 in winter or under forced snow and 2 otherwise; a winter hurricane gives
    // 4 where the plain one gives 3.
    const Case cases[] = {{kSeasonWinter, false, Weather::kRainy, 1},
                          {kSeasonWinter, false, Weather::kHurricane, 4},
                          {kSeasonWinter, false, Weather::kCloudy, 0},
                          {0, true, Weather::kRainy, 1},
                          {0, false, Weather::kRainy, 2}};
    for (const Case& c : cases) {
        season.m_season = c.season;
        Weather::ForcedSnow = c.forcedSnow ? 1 : 0;
        Weather::ForceWeatherNow(c.type, true);
        g_weatherCalls.clear();
        Frames(1);
        ASSERT_EQ(g_weatherCalls.size(), 1u);
        EXPECT_EQ(g_weatherCalls[0].kind, c.kind) << c.season << " " << c.type;
        // Winter snow is reported with the flag false; only the override sets it.
        EXPECT_EQ(g_weatherCalls[0].forcedSnow, c.forcedSnow);
        const bool snow = c.season == kSeasonWinter || c.forcedSnow;
        // The condition groups as (cloudy or snow), so only the last case, plain rain, expects 1.
        const float wet = c.type == Weather::kCloudy || snow ? 0.0f : 1.0f;
        EXPECT_EQ(Weather::Rain, wet) << "snow leaves no rain";
        EXPECT_EQ(Weather::WetRoads, wet);
    }
    Weather::ForcedSnow = 0;
}

TEST_F(WeatherState, IndoorsNothingChanges) {
    Weather::ForceWeatherNow(Weather::kRainy, true);
    Frames(1);
    // The release matters: a forced type would hold by itself and hide whether the indoor area
    // stopped the change. With the counter at 1, a single working update would alter the weather.
    Weather::ReleaseWeather();
    Weather::LightningFlash = true;
    Weather::ChangeCounter = 1;
    CGameState::currArea = 2;  // indoors
    g_weatherCalls.clear();
    Frames(500);
    EXPECT_EQ(Weather::ChangeCounter, 1);
    EXPECT_TRUE(Weather::LightningFlash);
    EXPECT_EQ(Weather::Rain, 1.0f);
    EXPECT_TRUE(g_weatherCalls.empty());
    CGameState::currArea = 0;
    // The one count left untouched indoors is spent here.
    Frames(1);
    EXPECT_EQ(Weather::NewWeatherType, Weather::kCloudy) << "outdoors again, the rain starts to clear";
}

}  // namespace
