// Coronas fading in and out, the full table, the near fade, walls in the
// way and the sun's flare; the flash patterns of model lights and a lamp's
// corona and light by night; point-light strength by distance and angle,
// the 33rd light; torches with and without their corona.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/Timer.h"
#include "game/core/GameState.h"
#include "game/core/GameTime.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/TwoDEffect.h"
#include "game/visuals/Coronas.h"
#include "game/visuals/EntityLights.h"
#include "game/visuals/FlashLights.h"
#include "game/visuals/PointLights.h"
#include "game/visuals/TimeCycle.h"
#include "game/world/Building.h"
#include "game/world/WorldQueryFixture.h"
#include "support/StandIns.h"

namespace {

constexpr int kWallModel = 4201, kLampModel = 4202;

// Starts at (0, 0, 1) looking along +y, so a corona at (0, 20, 1) is 20 units straight ahead.
class LightsCamera : public standins::CameraServiceForwarder {
public:
    const CVector& Position() const override { return m_pos; }
    const CVector& Forward() const override { return m_forward; }
    CVector m_pos{0.0f, 0.0f, 1.0f};
    CVector m_forward{0.0f, 1.0f, 0.0f};
};

// The season stays at 0, so only the hour decides between day and night for a lamp.
class GameClock : public IGameTime {
public:
    int ClockHours() const override { return hours; }
    int CurrentSeason() const override { return 0; }
    int hours = 12;
};

class Lights : public query_fixture::QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        // The service in place is fetched before camera_ is installed; the other way round camera_
        // would be its own inner service. TearDown puts this one back.
        camera_.m_inner = &CameraService();
        SetCameraService(&camera_);
        SetGameTime(&clock_);
        CCoronas::Init();
        CPointLights::NumLights = 0;
        g_FlashLights.Clear();
        // The time step, the corona brightness and the current area are globals shared with other
        // tests, so they are saved here and restored in TearDown. A step of 1 makes the fade rates
        // whole numbers per frame.
        savedStep_ = CTimer::ms_fTimeStep;
        CTimer::ms_fTimeStep = 1.0f;
        savedSize_ = CTimeCycle::m_currentCycle.coronaBrightness;
        CTimeCycle::m_currentCycle.coronaBrightness = 1.0f;
        savedArea_ = CGameState::currArea;
    }
    void TearDown() override {
        CCoronas::Init();
        CPointLights::NumLights = 0;
        g_FlashLights.Clear();
        CTimer::ms_fTimeStep = savedStep_;
        CTimeCycle::m_currentCycle.coronaBrightness = savedSize_;
        CGameState::currArea = savedArea_;
        SetGameTime(nullptr);
        // The camera and the clock are members of the fixture, so both have to be taken out of the
        // global services before it is destroyed.
        SetCameraService(camera_.m_inner);
        QueryWorld::TearDown();
    }
    // A plain corona kept while off screen (nothing is drawn here).
    static void Register(uint32_t id, const CVector& at, uint8_t alpha = 255, bool lineOfSight = false,
                         bool fadeNear = false) {
        // The range of 500 is beyond every distance used through this helper, so the range limit
        // does not interfere with the other checks.
        CCoronas::RegisterCorona(id, 200, 150, 100, alpha, at, 1.0f, 500.0f, 1, 0, lineOfSight ? 1 : 0, 0, 0.0f,
                                 fadeNear, true, 0.0f);
    }
    // A result of -1 means there is no entry, which keeps a freed corona apart from one that is
    // present but still at intensity 0.
    static int Intensity(uint32_t id) {
        const RegisteredCorona* c = CCoronas::Find(id);
        return c != nullptr ? c->intensity : -1;
    }

    LightsCamera camera_;
    GameClock clock_;
    float savedStep_ = 1.0f, savedSize_ = 0.0f;
    int32_t savedArea_ = 0;
};

// Intensity moves towards the registered alpha by 15 per unit of time step. A registration counts
// for one Update, so a corona has to be registered again before each one or it starts to fade out.
TEST_F(Lights, ACoronaFadesInWhileRegisteredAndOutUntilItsEntryIsFreed) {
    const CVector at(0.0f, 20.0f, 1.0f);
    std::vector<int> seen;
    for (int frame = 0; frame < 19; ++frame) {
        Register(7, at);
        CCoronas::Update();
        seen.push_back(Intensity(7));
    }
    EXPECT_EQ(seen.front(), 15);
    // Index 16 is the 17th frame: 17 x 15 = 255.
    EXPECT_EQ(seen[16], 255) << "a full fade takes 17 frames at step 1";
    EXPECT_EQ(seen.back(), 255);
    // Dimming: a lower alpha is followed down at the same rate.
    Register(7, at, 200);
    CCoronas::Update();
    EXPECT_EQ(Intensity(7), 240);
    for (int frame = 0; frame < 5; ++frame) {
        Register(7, at, 200);
        CCoronas::Update();
    }
    // From 240 it goes to 225, 210 and then 200: the last step stops at the alpha instead of
    // passing it to 195.
    EXPECT_EQ(Intensity(7), 200);
    // No longer registered: down by 15 a frame, freed when dark.
    int frames = 0;
    // After 13 updates 200 - 195 = 5 is left, and the 14th uses it up and frees the entry. The
    // limit of 100 ends the loop if the entry is never freed.
    while (CCoronas::Find(7) != nullptr && frames < 100) {
        CCoronas::Update();
        ++frames;
    }
    EXPECT_EQ(frames, 14) << "200 in steps of 15";
    EXPECT_EQ(CCoronas::NumUsed(), 0);
    // A half step rounds down.
    CTimer::ms_fTimeStep = 0.5f;
    Register(8, at);
    CCoronas::Update();
    // 15 x 0.5 = 7.5, kept as 7.
    EXPECT_EQ(Intensity(8), 7);
}

TEST_F(Lights, TheTableHoldsFiftySixAndTheNearFadeDimsOrDrops) {
    Register(500, CVector(0.0f, 10.0f, 1.0f), 0);
    EXPECT_EQ(CCoronas::NumUsed(), 0) << "an unknown corona at alpha 0 takes no entry";
    // Ids 100 to 156 are registered, one more than the table holds, so 156 is the one with no
    // entry.
    for (uint32_t id = 100; id < 100 + CCoronas::kNumCoronas + 1; ++id) Register(id, CVector(0.0f, 10.0f, 1.0f));
    EXPECT_EQ(CCoronas::NumUsed(), CCoronas::kNumCoronas);
    EXPECT_EQ(CCoronas::Find(100 + CCoronas::kNumCoronas), nullptr) << "the 57th is dropped";
    // A full table turns away new ids only. The alpha is stored at once, while the intensity would
    // follow it in Update.
    Register(100, CVector(0.0f, 11.0f, 1.0f), 90);
    EXPECT_EQ(CCoronas::Find(100)->alpha, 90) << "one already in keeps its entry";
    CCoronas::Init();

    struct Case {
        float distance;
        int alpha;  // -1: not registered
    };
    // The near fade rises from nothing at 35 to full at 50, so at 40 the alpha is 255 x 5 / 15 =
    // 85. Camera and corona share x and z, which makes the distance the corona's y.
    const Case cases[] = {{30.0f, -1}, {34.9f, -1}, {40.0f, 85}, {50.0f, 255}, {80.0f, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        CCoronas::Init();
        Register(9, CVector(0.0f, c.distance, 1.0f), 255, false, true);
        const RegisteredCorona* entry = CCoronas::Find(9);
        EXPECT_EQ(entry != nullptr ? entry->alpha : -1, c.alpha);
    }
    // Beyond its range in x and y it is not registered at all.
    CCoronas::Init();
    // Called directly because Register fixes the range at 500; here the corona is 60 away with a
    // range of 50.
    CCoronas::RegisterCorona(10, 255, 255, 255, 255, CVector(0.0f, 60.0f, 1.0f), 1.0f, 50.0f, 1, 0, 0, 0, 0.0f, false,
                             true, 0.0f);
    EXPECT_EQ(CCoronas::Find(10), nullptr);
}

// The wall covers x from -5 to 5 and y from 9.5 to 10.5. The line from the camera to (0, 20, 1)
// passes through it, while the line to (30, 20, 1) is already at x = 14.25 when it reaches y =
// 9.5.
TEST_F(Lights, AWallHidesACoronaThatTestsItsLineOfSight) {
    AddModel(kWallModel, MODELINFO_SIMPLE, query_fixture::BoxModel(CVector(-5, -0.5f, -5), CVector(5, 0.5f, 5)));
    Place<CBuilding>(kWallModel, CVector(0.0f, 10.0f, 0.0f));
    const CVector behind(0.0f, 20.0f, 1.0f);
    for (int frame = 0; frame < 20; ++frame) {
        Register(1001, behind, 255, true);
        Register(1002, behind, 255, false);
        CCoronas::Update();
    }
    // Being registered every frame does not keep an entry: one that is hidden and still at
    // intensity 0 is freed by Update.
    EXPECT_EQ(CCoronas::Find(1001), nullptr) << "it never showed, so its entry went";
    EXPECT_EQ(Intensity(1002), 255) << "without the test a wall does not matter";
    // In the open it shows.
    const CVector open(30.0f, 20.0f, 1.0f);
    for (int frame = 0; frame < 20; ++frame) {
        Register(1003, open, 255, true);
        CCoronas::Update();
    }
    EXPECT_EQ(Intensity(1003), 255);
}

TEST_F(Lights, TheSunFlaresOnlyOutdoorsAndWhenLookedAt) {
    // The fixture does not save the sun's direction, so this test puts it back itself.
    const CVector savedSun = CTimeCycle::m_VectorToSun;
    CTimeCycle::m_VectorToSun = CVector(0.0f, 0.8f, 0.6f);
    struct Case {
        const char* what;
        int area;
        CVector forward;
        bool flare;
    };
    const Case cases[] = {
        {"outdoors, towards the sun", 0, CVector(0.0f, 1.0f, 0.0f), true},
        {"looking away", 0, CVector(0.0f, -1.0f, 0.0f), false},
        {"indoors", 14, CVector(0.0f, 1.0f, 0.0f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The table is emptied for each case, or the flare from the first one could still be found
        // in the next.
        CCoronas::Init();
        CGameState::currArea = c.area;
        camera_.m_forward = c.forward;
        CCoronas::DoSunAndMoon();
        // The core is registered in all three cases; only the flare depends on the area and on
        // where the camera looks.
        EXPECT_NE(CCoronas::Find(CCoronas::kIdSunCore), nullptr);
        const RegisteredCorona* flare = CCoronas::Find(CCoronas::kIdSunFlare);
        EXPECT_EQ(flare != nullptr, c.flare);
        if (flare != nullptr) {
            EXPECT_EQ(flare->flareType, 1);
        }
    }
    // Below the horizon not even the core.
    CCoronas::Init();
    CTimeCycle::m_VectorToSun = CVector(0.0f, 0.9f, -0.3f);
    CCoronas::DoSunAndMoon();
    EXPECT_EQ(CCoronas::NumUsed(), 0);
    CTimeCycle::m_VectorToSun = savedSun;
}

// Decide gets the times, the night, the weather and the timings as arguments, so these checks need
// no fixture and set no global state, and a case is just a row of inputs.
TEST(LightPatterns, FlashTypesFollowTheClockTheNightAndTheWeather) {
    using entity_lights::Decide;
    struct Case {
        int type, n;
        uint32_t t;
        bool night, wet, on;
    };
    const Case cases[] = {
        {0, 0, 0, false, false, true},       {1, 0, 0, false, false, false},    {1, 0, 0, true, false, true},
        {4, 0, 0x200, false, false, true},   {4, 0, 0x1FF, false, false, false}, {5, 0, 0x200, false, false, false},
        {6, 0, 0x400, false, false, true},   {6, 1, 0x300, false, false, true},  {6, 1, 0x200, false, false, false},
        {7, 0, 0x400, false, false, false},  {8, 0, 0x800, false, false, true},  {9, 0, 0x800, true, false, true},
        {3, 0, 0x60, false, false, false},   {3, 0, 0x60, false, true, true},    {12, 0, 0x7FF, true, true, false},
        {17, 0, 0, true, true, false},       {16, 0, 1500, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " light " << c.n << " at " << c.t);
        // The same time is passed as current and previous, which is enough here because only the
        // on state is compared.
        EXPECT_EQ(Decide(c.type, c.n, 0, c.t, c.t, c.night, c.wet, 1.0f, 0.5f, 0.5f).on, c.on);
    }
    // The second light of a type-6 model runs 256 ms ahead of the first.
    for (uint32_t t = 0; t < 4096; t += 64) {
        // For example, the second light is on at 0x300 because the first is on at 0x400, and off
        // at 0x200 because the first is off at 0x300.
        EXPECT_EQ(Decide(6, 1, 0, t, t, false, false, 0, 0, 0).on, Decide(6, 0, 0, t + 256, t, false, false, 0, 0, 0).on);
    }
    // Timed: nothing before the start, then on for the first half of each second.
    EXPECT_FALSE(Decide(15, 0, 0, 900, 0, false, false, 1.0f, 0.5f, 0.5f).on);
    // The start is at 1.0 s with 0.5 s on and 0.5 s off, so 1200 ms is 200 ms into the period and
    // on, and 1700 ms is 700 ms in and off.
    EXPECT_TRUE(Decide(15, 0, 0, 1200, 0, false, false, 1.0f, 0.5f, 0.5f).on);
    EXPECT_FALSE(Decide(15, 0, 0, 1700, 0, false, false, 1.0f, 0.5f, 0.5f).on);
    EXPECT_FALSE(Decide(15, 0, 0, 1700, 0, false, false, 1.0f, 0.0f, 0.0f).on) << "no period, never on";
    // A flicker whose first test fails is on but dark for a moment.
    const entity_lights::LightState dark = Decide(2, 0, 0, 0x800, 0, false, false, 0, 0, 0);
    EXPECT_TRUE(dark.on);
    // The on state and the dark moment are separate results, so on alone does not mean that the
    // light shows.
    EXPECT_TRUE(dark.darkMoment);
    // A hazard light rings as it comes on, not while it stays on.
    EXPECT_TRUE(Decide(4, 0, 0, 0x200, 0x1F0, false, false, 0, 0, 0).turnedOn);
    // The call above goes from 0x1F0 to 0x200 and so crosses the moment of coming on; from 0x200
    // to 0x210 the light was on already.
    EXPECT_FALSE(Decide(4, 0, 0, 0x210, 0x200, false, false, 0, 0, 0).turnedOn);
    // Night runs from two hours before the season's dusk to its dawn.
    EXPECT_FALSE(entity_lights::IsNight(18, 0));
    EXPECT_TRUE(entity_lights::IsNight(19, 0));
    // The hour exactly two before dusk is not yet night: with dusk at 21, 19 is still day, while
    // with winter's dusk at 19 the limit is 17 and 18 is night.
    EXPECT_FALSE(entity_lights::IsNight(19, 3)) << "spring's dusk is at 21";
    EXPECT_TRUE(entity_lights::IsNight(18, 2)) << "winter's at 19";
    EXPECT_FALSE(entity_lights::IsNight(7, 0));
    EXPECT_TRUE(entity_lights::IsNight(6, 0));
}

TEST_F(Lights, ALampPostLightsUpAtNightUnlessBrokenOrFallen) {
    AddModel(kLampModel, MODELINFO_SIMPLE, query_fixture::BoxModel(CVector(-0.2f, -0.2f, 0), CVector(0.2f, 0.2f, 4)));
    CBaseModelInfo* info = CModelInfo::GetModelInfo(kLampModel);
    ASSERT_NE(info, nullptr);
    C2dEffect* fx = new C2dEffect;
    ASSERT_NE(fx, nullptr);
    // The effect's position is relative to the lamp, so with the lamp at (3, 10, 0) the corona
    // belongs at (3, 10, 4).
    fx->m_pos = CVector(0.0f, 0.0f, 4.0f);
    fx->m_colour[0] = 255;
    fx->m_colour[1] = 200;
    fx->m_colour[2] = 120;
    fx->m_lightValues[0] = 60.0f;  // corona range
    fx->m_lightValues[1] = 8.0f;   // light range
    fx->m_lightValues[2] = 1.5f;   // corona size
    fx->m_lightBytes[0] = 1;       // breakable
    fx->m_lightBytes[1] = 1;       // at night
    info->Add2dEffect(fx);
    CBuilding* lamp = Place<CBuilding>(kLampModel, CVector(3.0f, 10.0f, 0.0f));
    NrBase stand;  // a scene-graph object of its own
    lamp->m_pQvlObject = &stand;

    struct Case {
        const char* what;
        int hour;
        bool broken;
        bool on;
    };
    const Case cases[] = {{"noon", 12, false, false}, {"night", 22, false, true}, {"broken", 22, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both tables are emptied for each case, so what is found afterwards comes from this one
        // call.
        CCoronas::Init();
        CPointLights::NumLights = 0;
        clock_.hours = c.hour;
        // The one lamp serves all the cases, so the flag is written each time, to clear it as well
        // as to set it.
        lamp->SetFlag(EF_BROKEN_LIGHT, c.broken);
        lamp->ProcessLightsForEntity();
        const RegisteredCorona* corona = CCoronas::Find(entity_lights::LightIdentity(lamp, 0));
        EXPECT_EQ(corona != nullptr, c.on);
        EXPECT_EQ(CPointLights::NumLights, c.on ? 1 : 0);
        if (corona != nullptr) {
            EXPECT_EQ(corona->position, CVector(3.0f, 10.0f, 4.0f));
            EXPECT_EQ(corona->green, 200);
            EXPECT_FLOAT_EQ(CPointLights::aLights[0].radius, 8.0f);
        }
    }
    // Identities come from the pool slot, not the address, and differ by light.
    EXPECT_NE(entity_lights::LightIdentity(lamp, 0), entity_lights::LightIdentity(lamp, 1));
    // The top bit sets these identities apart from small ids such as the 7 or 1001 used in these
    // tests.
    EXPECT_NE(entity_lights::LightIdentity(lamp, 0) & 0x80000000u, 0u);
    // The stand is a local and ends with this test body, so the lamp must not be left pointing at
    // it.
    lamp->m_pQvlObject = nullptr;
}

// Strength is 1 out to half the radius and then falls evenly to 0 at the radius: at 7.5 of 10 it
// is (10 - 7.5) / 5 = 0.5. A point exactly at the light's position gets 0.
TEST(PointLightStrength, FullOverTheInnerHalfThenDownToTheRadiusAndNarrowedForSpots) {
    CRegisteredPointLight point;
    point.type = CPointLights::kPoint;
    point.radius = 10.0f;
    struct Case {
        CVector at;
        float strength;
    };
    const Case cases[] = {
        {CVector(0, 0, 0), 0.0f},  {CVector(2, 0, 0), 1.0f},  {CVector(5, 0, 0), 1.0f},
        {CVector(0, 7.5f, 0), 0.5f}, {CVector(0, 0, 10), 0.0f}, {CVector(12, 0, 0), 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(CPointLights::StrengthAt(point, c.at, nullptr), c.strength, 1e-5f) << c.at.x << c.at.y << c.at.z;
    }
    CRegisteredPointLight spot = point;
    spot.type = CPointLights::kSpot;
    spot.direction = CVector(1, 0, 0);
    const float s = std::sqrt(0.5f) * 4.0f;
    // The point is 4 away, inside the inner half, so only the angle counts. At 45 degrees the
    // cosine is about 0.707 and the strength 2 x (0.707 - 0.5), about 0.414; on the axis the same
    // sum gives 1.
    EXPECT_NEAR(CPointLights::StrengthAt(spot, CVector(s, s, 0), nullptr), 2.0f * (std::sqrt(0.5f) - 0.5f), 1e-4f);
    EXPECT_NEAR(CPointLights::StrengthAt(spot, CVector(4, 0, 0), nullptr), 1.0f, 1e-5f);
    EXPECT_EQ(CPointLights::StrengthAt(spot, CVector(0, 4, 0), nullptr), 0.0f) << "90 degrees off its axis";
    CRegisteredPointLight fog = point;
    fog.type = CPointLights::kFogOnly;
    EXPECT_EQ(CPointLights::StrengthAt(fog, CVector(2, 0, 0), nullptr), 0.0f) << "fog lights light no model";

    // This test has no fixture to empty the light list, so it does so before filling it and again
    // at the end.
    CPointLights::NumLights = 0;
    for (int i = 0; i < CPointLights::kMaxLights + 1; ++i) {
        CPointLights::AddLight(0, CVector(float(i), 0, 0), CVector(), 5.0f, 1, 1, 1, 0, false);
    }
    EXPECT_EQ(CPointLights::NumLights, CPointLights::kMaxLights) << "the 33rd is dropped";
    // Each light's x is its index, so 31 in the last slot shows that the earlier lights were kept
    // and the one at x = 32 was turned away.
    EXPECT_EQ(CPointLights::aLights[CPointLights::kMaxLights - 1].position.x, 31.0f);
    CPointLights::NumLights = 0;
}

// The torch stands 10 ahead of the camera, so only its direction differs between the two calls.
// Either way it takes a place in the list of lights.
TEST_F(Lights, ATorchShowsItsCoronaOnlyWhenItPointsAtTheCamera) {
    flLight torch;
    torch.position = CVector(0.0f, 10.0f, 1.0f);
    torch.corona = RGBAReal(1.0f, 0.8f, 0.6f, 1.0f);
    torch.direction = CVector(0.0f, 1.0f, 0.0f);  // away from the camera
    g_FlashLights.AddLight(torch);
    EXPECT_EQ(g_FlashLights.GetNumLights(), 1) << "its cone is still drawn";
    EXPECT_EQ(CCoronas::NumUsed(), 0);
    torch.direction = CVector(0.0f, -1.0f, 0.0f);  // straight at it
    g_FlashLights.AddLight(torch);
    const RegisteredCorona* head = CCoronas::Find(FlashLights::kIdStreak + 2);
    const RegisteredCorona* streak = CCoronas::Find(FlashLights::kIdStreak);
    ASSERT_NE(head, nullptr);
    ASSERT_NE(streak, nullptr);
    // The colour is given as fractions and stored as bytes: 0.8 x 255 = 204.
    EXPECT_EQ(head->green, 204);
    EXPECT_FLOAT_EQ(streak->size, 0.7f * 2.0f);
    // Two torches are in the list already, so these four make six attempts for five places.
    for (int i = 0; i < 4; ++i) g_FlashLights.AddLight(torch);
    EXPECT_EQ(g_FlashLights.GetNumLights(), FlashLights::kMaxLights) << "the sixth is dropped";
    FlashLights::Render();  // no cone model here: the frame's lights go all the same
    EXPECT_EQ(g_FlashLights.GetNumLights(), 0);
}

}  // namespace
