// Script and area effects, falling leaves, rain and snow over the player,
// the snow tests and the decal frame on the ground.
#include <gtest/gtest.h>

#include <memory>

#include "base/Matrix.h"
#include "base/Random.h"
#include "formats/SurfaceTables.h"
#include "game/core/GameState.h"
#include "game/core/GameTime.h"
#include "game/effects/EffectFX.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectProxy.h"
#include "game/effects/LeavesFallingManager.h"
#include "game/effects/PrecipitationManager.h"
#include "game/effects/ScriptEffectManager.h"
#include "game/effects/Snow.h"
#include "game/streaming/ModelInfo.h"
#include "game/world/Building.h"
#include "game/world/WorldQueryFixture.h"
#include "support/ModelInfoTestSupport.h"
#include "support/StandIns.h"
#include "support/TestEffects.h"
#include "support/WorldTestSupport.h"

namespace {

// The clock's hour and the season, as a test sets them; the service it
// covers comes back at the end.
class WorldEffectsClock : public IGameTime {
public:
    // The member initialiser runs before the body, so m_before holds the earlier service by the
    // time this object takes its place. The destructor hands that pointer back, so nested
    // replacements must end in reverse order, as scoped objects do.
    WorldEffectsClock() : m_before(&GameTime()) { SetGameTime(this); }
    ~WorldEffectsClock() override { SetGameTime(m_before); }
    int ClockHours() const override { return m_hours; }
    int CurrentSeason() const override { return m_season; }
    int m_hours = 12;
    int m_season = 0;

private:
    IGameTime* m_before;
};

// A camera standing where the test puts it.
class WorldEffectsCamera : public standins::CameraServiceForwarder {
public:
    WorldEffectsCamera() : m_before(&CameraService()) { SetCameraService(this); }
    ~WorldEffectsCamera() override { SetCameraService(m_before); }
    const CVector& Position() const override { return m_at; }
    CVector m_at;

private:
    ICameraService* m_before;
};

// Pools and the world are started once for the whole suite, while the script effects are cleared
// on both sides of each test. TearDown runs before the members are destroyed, so the last clear
// still has the test's effects and clock in place.
class WorldEffects : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override { ScriptEffectManager::Clear(); }
    void TearDown() override { ScriptEffectManager::Clear(); }
    // These are the effect names the tests can start. "NoSuchEffect" is left out on purpose, so
    // asking for it takes the path of an effect that is not loaded.
    TestEffects m_effects{std::vector<std::string>{"Sparkle", "leaves", "rain", "Snow"}};
    WorldEffectsClock m_clock;
};

// Numbers are compared with each other because the counter outlives Clear, and an earlier test may
// already have used some. If first is 501, second is 502, the reused slot gets 503, the one after
// the clear 504 and the unknown effect 505.
TEST_F(WorldEffects, ScriptEffectsAreNumberedFrom501OnAndNeverReuseANumber) {
    const int first = ScriptEffectManager::CreateScriptEffect("Sparkle", CVector());
    const int second = ScriptEffectManager::CreateScriptEffect("Sparkle", CVector());
    EXPECT_EQ(second, first + 1);
    EXPECT_GE(first, 501);
    EXPECT_TRUE(ScriptEffectManager::EffectWithFindNumberIsRunning(first));

    ScriptEffectManager::KillEffect(first);
    EXPECT_FALSE(ScriptEffectManager::EffectWithFindNumberIsRunning(first));
    const int third = ScriptEffectManager::CreateScriptEffect("Sparkle", CVector());
    EXPECT_EQ(third, second + 1) << "the freed slot takes a new number";
    EXPECT_FALSE(ScriptEffectManager::SetEffectPosition(first, CVector(1, 2, 3))) << "the old number finds nothing";

    ScriptEffectManager::Clear();
    EXPECT_EQ(ScriptEffectManager::CreateScriptEffect("Sparkle", CVector()), third + 1) << "numbers go on after a clear";
    const int unknown = ScriptEffectManager::CreateScriptEffect("NoSuchEffect", CVector());
    EXPECT_EQ(unknown, third + 2) << "an effect not loaded still takes a number";
    EXPECT_FALSE(ScriptEffectManager::EffectWithFindNumberIsRunning(unknown));
}

TEST_F(WorldEffects, AreaEffectsRunInTheirAreaAndNightOnlyOnesOnlyAtNight) {
    // Entering area 5 before registering makes it the current area, which is why the first effect
    // starts inside its own registration and the one for area 6 waits.
    ScriptEffectManager::CreateAreaEffects(5);
    const int here = ScriptEffectManager::RegisterAreaEffect("Sparkle", CVector(1, 2, 3), 5);
    const int there = ScriptEffectManager::RegisterAreaEffect("Sparkle", CVector(4, 5, 6), 6);
    ASSERT_GE(here, 0);
    // Area numbers stay below 500 and script numbers start at 501, so a number alone tells the two
    // kinds apart. The kill and unregister calls below rely on that to ignore numbers of the other
    // kind.
    ASSERT_LT(there, 500);
    EXPECT_TRUE(ScriptEffectManager::EffectWithFindNumberIsRunning(here)) << "the current area's starts at once";
    EXPECT_FALSE(ScriptEffectManager::EffectWithFindNumberIsRunning(there));

    // Kills by area numbers and unregistering script numbers do nothing.
    ScriptEffectManager::KillEffect(here);
    ScriptEffectManager::SlowKillEffect(here, 1.0f, true);
    EXPECT_TRUE(ScriptEffectManager::EffectWithFindNumberIsRunning(here));
    const int script = ScriptEffectManager::CreateScriptEffect("Sparkle", CVector());
    ScriptEffectManager::UnregisterAreaEffect(script);
    EXPECT_TRUE(ScriptEffectManager::EffectWithFindNumberIsRunning(script));

    m_clock.m_hours = 12;
    ScriptEffectManager::Update();
    EXPECT_TRUE(ScriptEffectManager::SetAreaEffectNightOnly(here, true));
    EXPECT_FALSE(ScriptEffectManager::EffectWithFindNumberIsRunning(here)) << "night only, by day: killed at once";
    m_clock.m_hours = 22;
    ScriptEffectManager::Update();
    EXPECT_TRUE(ScriptEffectManager::EffectWithFindNumberIsRunning(here)) << "and back at nightfall";

    // It is still 22 here, so the night-only rule would let the effect run; leaving area 5 is what
    // stops it.
    ScriptEffectManager::CreateAreaEffects(6);
    EXPECT_FALSE(ScriptEffectManager::EffectWithFindNumberIsRunning(here));
    EXPECT_TRUE(ScriptEffectManager::EffectWithFindNumberIsRunning(there)) << "entering its area starts it";

    m_clock.m_hours = 10;
    // Entering an area starts its effects without looking at the hour. The night-only rule is
    // applied by Update, so at 10 the effect runs until the next update.
    ScriptEffectManager::CreateAreaEffects(5);
    EXPECT_TRUE(ScriptEffectManager::EffectWithFindNumberIsRunning(here)) << "entering by day starts it";
    ScriptEffectManager::Update();
    EXPECT_FALSE(ScriptEffectManager::EffectWithFindNumberIsRunning(here)) << "then the update turns it off";

    ScriptEffectManager::UnregisterAreaEffect(here);
    // Area 5 is current and 23 is night, so a registered night-only effect would start on this
    // update. Staying off therefore shows that the registration is gone.
    m_clock.m_hours = 23;
    ScriptEffectManager::Update();
    EXPECT_FALSE(ScriptEffectManager::EffectWithFindNumberIsRunning(here)) << "unregistered, it stays off";
}

// A restart kills every effect after the scripts registered theirs again;
// entering the same area then starts them anew, while running ones are
// left as they are.
TEST_F(WorldEffects, EnteringTheCurrentAreaRestartsItsKilledEffectsOnly) {
    ScriptEffectManager::CreateAreaEffects(5);
    const int smoke = ScriptEffectManager::RegisterAreaEffect("Sparkle", CVector(1, 2, 3), 5);
    ASSERT_TRUE(ScriptEffectManager::EffectWithFindNumberIsRunning(smoke));
    // The container's address stands for the running instance and is only compared, never read
    // through. If entering the area again restarted the effect, a different container would be
    // expected.
    const void* running = ScriptEffectManager::GetProxyInfoWithFindNumber(smoke)->proxy.GetEffectContainerPtr();
    ScriptEffectManager::CreateAreaEffects(5);
    EXPECT_EQ(ScriptEffectManager::GetProxyInfoWithFindNumber(smoke)->proxy.GetEffectContainerPtr(), running)
        << "a running effect is kept";

    // This kills the effects without going through the script effect manager, so the registration
    // and its number survive while the effect behind them is gone.
    EffectManager::KillAllEffects();
    ASSERT_FALSE(ScriptEffectManager::EffectWithFindNumberIsRunning(smoke));
    ScriptEffectManager::CreateAreaEffects(5);
    EXPECT_TRUE(ScriptEffectManager::EffectWithFindNumberIsRunning(smoke)) << "a killed one starts again";
}

TEST_F(WorldEffects, AnAreaTakesAtMost150EffectsAndOnlyAreasUpTo63) {
    for (int i = 0; i < ScriptEffectManager::kNumAreaProxies; ++i)
        ASSERT_GE(ScriptEffectManager::RegisterAreaEffect("Sparkle", CVector(float(i), 0, 0), 7), 0) << i;
    EXPECT_EQ(ScriptEffectManager::RegisterAreaEffect("Sparkle", CVector(), 7), -1);
    EXPECT_GE(ScriptEffectManager::RegisterAreaEffect("Sparkle", CVector(), 8), 0) << "another area still has room";
    // -1 and 64 are the nearest values outside the accepted areas 0 to 63. They give the same -1
    // as a full area.
    for (int bad : {-1, 64, 1000}) EXPECT_EQ(ScriptEffectManager::RegisterAreaEffect("Sparkle", CVector(), bad), -1);
}

// Points keep their order of registration: 0 and 1 belong to area 9, the repeated place adds
// nothing, and the one in area 10 becomes 2. The indexes used below depend on this.
TEST_F(WorldEffects, LeafPointsNearTheCameraGetLeavesOnlyInAutumn) {
    WorldEffectsCamera camera;
    auto leaves = std::make_unique<LeavesFallingManager>();
    leaves->RegisterLeavesEffect(CVector(38.0f, 0.0f, 50.0f), 9);
    leaves->RegisterLeavesEffect(CVector(0.0f, 38.1f, 0.0f), 9);
    leaves->RegisterLeavesEffect(CVector(38.0f, 0.0f, 50.0f), 9);
    leaves->RegisterLeavesEffect(CVector(1.0f, 1.0f, 0.0f), 10);
    EXPECT_EQ(leaves->GetNumPoints(), 3) << "the same place twice in an area counts once";
    // Only x and y count. Point 0 is also 50 up, which would make it about 62.8 away in three
    // dimensions and well past the limit of 38.
    EXPECT_TRUE(leaves->LeafPointDeservesProxy(0)) << "38 across the ground, at any height";
    EXPECT_FALSE(leaves->LeafPointDeservesProxy(1)) << "38.1";

    m_clock.m_season = 2;
    leaves->CreateAreaEffects(9);
    EXPECT_EQ(leaves->RunningEffects(), 0) << "no leaves in winter";

    m_clock.m_season = LeavesFallingManager::kAutumn;
    // One effect is right for three points: point 0 is in reach, point 1 is 0.1 too far and point
    // 2 belongs to area 10.
    leaves->CreateAreaEffects(9);
    EXPECT_EQ(leaves->RunningEffects(), 1);
    EXPECT_TRUE(leaves->LeafPointHasProxyWithRunningEffect(0));
    EXPECT_FALSE(leaves->LeafPointHasProxyWithRunningEffect(2)) << "another area's point";

    m_clock.m_season = 3;
    // Point 2 is in area 10 and close to the camera, so the season alone keeps it from starting,
    // while the leaves of area 9 are killed.
    leaves->CreateAreaEffects(10);
    EXPECT_EQ(leaves->RunningEffects(), 0) << "a season change kills them on the next area";

    // The loop counts points, not turns: it goes from 3 to 300. Each turn uses a new x, because a
    // repeated place would not raise the count. The place at x = -5 is new as well, so the full
    // table is what refuses it.
    for (int i = 0; leaves->GetNumPoints() < LeavesFallingManager::kNumPoints; ++i)
        leaves->RegisterLeavesEffect(CVector(float(i), 0, 0), 11);
    leaves->RegisterLeavesEffect(CVector(-5.0f, 0, 0), 11);
    leaves->RegisterLeavesEffect(CVector(-5.0f, 0, 0), 64);
    EXPECT_EQ(leaves->GetNumPoints(), LeavesFallingManager::kNumPoints) << "the 301st and area 64 are refused";
}

// A roof 5 to 6 above the origin, in the world while the test runs.
class WorldEffectsRoof {
public:
    static constexpr int kModel = 4321;
    WorldEffectsRoof() {
        // The box reaches 4 units each way from the origin. Places such as (0, 0) and (1, 1) are
        // under or over it, while x = 6, 20 or 30 is clear of it.
        m_model = query_fixture::BoxModel(CVector(-4.0f, -4.0f, 5.0f), CVector(4.0f, 4.0f, 6.0f));
        CModelInfo::Initialise();
        AddTestModel(kModel, "wfxroof", MODELINFO_SIMPLE)->SetColModel(*m_model, false);
        m_building = new CBuilding();
        m_building->SetModelIndexNoCreate(kModel);
        m_building->SetPosition(CVector(0.0f, 0.0f, 0.0f));
        m_building->SetFlag(EF_USES_COLLISION, true);
        CWorld::Add(m_building);
    }
    // The building refers to the model by its index, so it leaves the world and is deleted before
    // the model table is reset. The collision box belongs to this class and is freed last.
    ~WorldEffectsRoof() {
        CWorld::Remove(m_building);
        delete m_building;
        CModelInfo::Initialise();
        delete m_model;
    }
    // A copy would remove and delete the same building and box a second time.
    WorldEffectsRoof(const WorldEffectsRoof&) = delete;
    WorldEffectsRoof& operator=(const WorldEffectsRoof&) = delete;

private:
    CColModel* m_model = nullptr;
    CBuilding* m_building = nullptr;
};

// The player query is a plain function pointer and cannot capture anything, so the test passes the
// position through this global.
CVector g_wfxPlayerAt;
bool WorldEffectsPlayer(PrecipitationPlayer* out) {
    out->position = g_wfxPlayerAt;
    return true;
}

TEST_F(WorldEffects, RainStopsAtOnceUnderARoofAndEndsSoonWhenCleared) {
    WorldEffectsRoof roof;
    WorldEffectsCamera camera;
    // The current area is global, so it is saved here and put back at the end. Area 0 is the one
    // these tests use as outdoors.
    const int area = CGameState::currArea;
    CGameState::currArea = 0;
    PrecipitationManager::SetPlayerQuery(WorldEffectsPlayer);
    auto rain = std::make_unique<PrecipitationManager>();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) rain->Update(1.0f);
    };

    g_wfxPlayerAt = camera.m_at = CVector(20.0f, 0.0f, 0.0f);
    rain->SetPrecipitation(PRECIPITATION_RAIN, false);
    frames(40);
    EXPECT_TRUE(rain->IsRunning()) << "in the open";
    EXPECT_FALSE(rain->IsCovered());
    EXPECT_NEAR(rain->GetIntensity(), 0.4f, 1e-4f);

    g_wfxPlayerAt = camera.m_at = CVector(0.0f, 0.0f, 0.0f);
    frames(60);
    EXPECT_TRUE(rain->IsCovered());
    EXPECT_FALSE(rain->IsRunning()) << "under the roof it stops at once";

    g_wfxPlayerAt = camera.m_at = CVector(20.0f, 0.0f, 0.0f);
    frames(60);
    EXPECT_TRUE(rain->IsRunning()) << "and starts again outside";

    // Player and camera now part. The camera is 6 away, and 36 is more than 31, so cover is looked
    // for above the camera. At x = 6 it stands past the roof's edge at 4, so the player's roof no
    // longer counts.
    g_wfxPlayerAt = CVector(0.0f, 0.0f, 0.0f);
    camera.m_at = CVector(6.0f, 0.0f, 0.0f);
    frames(60);
    EXPECT_FALSE(rain->IsCovered()) << "a camera farther than the square root of 31 looks at its own sky";

    rain->SetPrecipitation(PRECIPITATION_NONE, false);
    EXPECT_FLOAT_EQ(rain->GetIntensity(), 0.0f) << "cleared: the rate drops at once";
    // Clearing the rain does not remove the effect at once: it stays alive with a kill countdown
    // running. Half a second is 0.5 / 10.2 of the 255 steps, or 12.5, which the cast cuts to 12.
    const EffectFX* fx = rain->GetProxy().GetLiveEffect();
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->GetKillCountDown(), int(255.0f * (0.5f / 10.2f))) << "and the rain ends within half a second";
    frames(1);
    EXPECT_FLOAT_EQ(rain->GetIntensity(), 0.0f);

    // The query is static and outlives this test's manager, so it has to be taken out again for
    // later tests.
    PrecipitationManager::SetPlayerQuery(nullptr);
    CGameState::currArea = area;
}

bool g_wfxOnGrass = true;
// Answers that the ground is at the origin whatever ped is asked about. Since the ped is not read,
// the tests can pass a pointer that is not really a ped.
bool WorldEffectsGround(const CPed*, CVector* at, int* surface) {
    *at = CVector();
    *surface = g_wfxOnGrass ? formats::kSurface_GRASS : formats::kSurface_TARMAC;
    return true;
}

TEST_F(WorldEffects, InWinterAPedOnGrassOutsideIsOnSnow) {
    // Going through the whole table checks both sides: the six named surfaces must take snow and
    // every other one must not.
    for (int s = 0; s < formats::kNumSurfaceTypes; ++s) {
        const bool snowy = s == formats::kSurface_DIRT || s == formats::kSurface_GRASS || s == formats::kSurface_GRAVEL ||
                           s == formats::kSurface_MUD || s == formats::kSurface_SAND || s == formats::kSurface_SNOW;
        EXPECT_EQ(Snow::CheckSurfaceType(s), snowy) << formats::kSurfaceTypeNames[s];
    }
    const int area = CGameState::currArea;
    Snow::SetQueries(WorldEffectsGround, nullptr);
    const auto* ped = reinterpret_cast<const CPed*>(&m_clock);  // never read: the ground double answers
    // The first row meets all the conditions. Each later row changes just one of them, the
    // surface, the season or the area, so a wrong answer points to the condition that was missed.
    const struct {
        int season;
        int area;
        bool grass;
        bool onSnow;
    } cases[] = {{2, 0, true, true}, {2, 0, false, false}, {1, 0, true, false}, {2, 36, true, false}};
    for (const auto& c : cases) {
        m_clock.m_season = c.season;
        CGameState::currArea = c.area;
        g_wfxOnGrass = c.grass;
        EXPECT_EQ(Snow::IsOnSnow(ped), c.onSnow) << c.season << " " << c.area << " " << c.grass;
    }
    Snow::SetQueries(nullptr, nullptr);
    CGameState::currArea = area;
}

// What a found place must pass: inside a 3-unit tether round the origin,
// and a clear walk when one is asked.
bool g_wfxTetherHolds = true;
bool g_wfxWalkClear = true;
bool g_wfxSnowTrigger = false;
bool WorldEffectsTether(const CPed*, const CVector& point) { return g_wfxTetherHolds && point.Magnitude2D() <= 3.0f; }
bool WorldEffectsWalk(const CVector&, const CVector&) { return g_wfxWalkClear; }
bool WorldEffectsSnowTrigger(const CVector&) { return g_wfxSnowTrigger; }

TEST_F(WorldEffects, FindingSnowOrASurfaceTriesOneRandomPlaceInTheTether) {
    WorldEffectsRoof roof;  // its top, 6 up, has surface 12
    const int area = CGameState::currArea;
    CGameState::currArea = 0;
    Snow::SetQueries(WorldEffectsGround, WorldEffectsSnowTrigger);
    Snow::SetReach({WorldEffectsTether, WorldEffectsWalk, nullptr});
    const auto* ped = reinterpret_cast<const CPed*>(&m_clock);  // never read: the doubles answer
    // The seed is noted, moved on by two draws and put back before the search. If the search
    // leaves the same seed as those two draws, it drew exactly twice.
    const int32_t seed = base::sRandomSeed;
    base::RandomReal();
    base::RandomReal();
    const int32_t afterTwoDraws = base::sRandomSeed;

    base::sRandomSeed = seed;
    // The start value is far outside the allowed distance, so a search that returned true without
    // writing a place would fail the checks below.
    CVector out(50.0f, 50.0f, 50.0f);
    // A distance of 2 lies within both the tether of 3 and the roof's reach of 4, so the result
    // does not depend on the random draw. The surface comes from the roof, but the height stays at
    // the ground's 0, not the roof's 6.
    EXPECT_TRUE(Snow::FindSurface(ped, 12, 2.0f, out, true));
    EXPECT_EQ(base::sRandomSeed, afterTwoDraws) << "a distance and a heading";
    EXPECT_LE(out.Magnitude2D(), 2.0f);
    EXPECT_FLOAT_EQ(out.z, 0.0f);
    EXPECT_FALSE(Snow::FindSurface(ped, formats::kSurface_GRASS, 2.0f, out, true)) << "another surface";
    g_wfxWalkClear = false;
    EXPECT_FALSE(Snow::FindSurface(ped, 12, 2.0f, out, true));
    EXPECT_TRUE(Snow::FindSurface(ped, 12, 2.0f, out, false)) << "the walk is asked only with checkPath";
    g_wfxWalkClear = true;
    // With a distance of 20 the draw may land on either side of the tether, so both a refusal and
    // a place within 3 units pass. Only a place found beyond 3 units fails.
    EXPECT_FALSE(Snow::FindSurface(ped, 12, 20.0f, out, false) && out.Magnitude2D() > 3.0f) << "outside the tether";
    g_wfxTetherHolds = false;
    EXPECT_FALSE(Snow::FindSurface(ped, 12, 2.0f, out, false));
    g_wfxTetherHolds = true;

    // Snow: winter outside only, and the ground 2 below (tarmac here) or a
    // snow trigger must make it snow.
    g_wfxOnGrass = false;
    // The trigger is on, so only the season can refuse here. The unchanged seed shows that the
    // season is checked before a place is drawn.
    m_clock.m_season = 1;
    g_wfxSnowTrigger = true;
    const int32_t beforeAutumn = base::sRandomSeed;
    EXPECT_FALSE(Snow::FindSnow(ped, 2.0f, out));
    EXPECT_EQ(base::sRandomSeed, beforeAutumn) << "nothing drawn out of winter";
    m_clock.m_season = 2;
    EXPECT_TRUE(Snow::FindSnow(ped, 2.0f, out)) << "inside a snow trigger";
    g_wfxSnowTrigger = false;
    EXPECT_FALSE(Snow::FindSnow(ped, 2.0f, out)) << "bare ground, no trigger";
    g_wfxSnowTrigger = true;
    g_wfxWalkClear = false;
    EXPECT_FALSE(Snow::FindSnow(ped, 2.0f, out)) << "snow is always walked to";

    // The switches, queries, reach, seed and area are shared with other tests, so each one goes
    // back to its starting value.
    g_wfxWalkClear = true;
    g_wfxSnowTrigger = false;
    g_wfxOnGrass = true;
    Snow::SetQueries(nullptr, nullptr);
    Snow::SetReach({});
    base::sRandomSeed = seed;
    CGameState::currArea = area;
}

TEST_F(WorldEffects, ADecalLiesOnTheGroundBelowPointingAlongTheFlattenedDirection) {
    WorldEffectsRoof roof;
    CMatrix m;
    // The ground under (1, 1) is the roof's top at 6, and the offset of 0.05 gives 6.05. The
    // direction (0, 3, 3) loses its height and is scaled to (0, 1, 0).
    BuildMatrixForDecalEffectOnGround(&m, Vector3(1.0f, 1.0f, 8.0f), Vector3(0.0f, 3.0f, 3.0f), 0.05f);
    EXPECT_NEAR(m.pos.z, 6.05f, 1e-3f) << "on the roof's top, raised";
    EXPECT_NEAR(m.up.z, 1.0f, 1e-4f);
    EXPECT_NEAR(m.forward.y, 1.0f, 1e-4f);
    EXPECT_NEAR(m.forward.z, 0.0f, 1e-4f);
    // The right axis is up cross forward: (0, 0, 1) x (0, 1, 0) = (-1, 0, 0).
    EXPECT_NEAR(m.right.x, -1.0f, 1e-4f);

    // The point (30, 30) is clear of the roof and has nothing below it. The height then stays 8
    // rather than 8.05, so the offset is added only when ground is found.
    BuildMatrixForDecalEffectOnGround(&m, Vector3(30.0f, 30.0f, 8.0f), Vector3(1.0f, 0.0f, 0.0f), 0.05f);
    EXPECT_FLOAT_EQ(m.pos.z, 8.0f) << "no ground: the position as given";
    EXPECT_NEAR(m.forward.x, 1.0f, 1e-4f);
}

}  // namespace
