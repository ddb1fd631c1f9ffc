// The town's world effects as the disc has them: the park's brazier burning
// on its bin, leaves falling under the park's trees in autumn, rain and
// then snow falling round the camera, and a slingshot's pebbles marking a
// wall.
#include <gtest/gtest.h>

#include "base/Timer.h"
#include "game/areas/PointList.h"
#include "game/areas/PointListManager.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/core/GameTime.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectRenderManager.h"
#include "game/effects/EffectTextureManager.h"
#include "game/effects/FireManager.h"
#include "game/effects/LeavesFallingManager.h"
#include "game/effects/PrecipitationManager.h"
#include "game/effects/ScriptEffectManager.h"
#include "game/flow/WorldEffectLinks.h"
#include "game/peds/PlayerPed.h"
#include "game/physics/Projectile.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/visuals/DecalManager.h"
#include "game/visuals/ScreenParticles.h"
#include "game/visuals/VisualRandom.h"
#include "game/visuals/Weather.h"
#include "game/visuals/WindowGlowManager.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "support/GameEffectsService.h"
#include "support/ProjectileTableService.h"
#include "support/TestEffects.h"
#include "writers/formats/SampleKinds.h"
#include "StreetView.h"
#include "DiscEffects.h"

namespace {

const CVector kBrazier(70.0f, -345.0f, 0.95f);
const CVector kParkLawn(80.0f, -340.0f, 0.1f);

// The season the scene sets; the service it covers comes back at the end.
class TownEffectsSeason : public IGameTime {
public:
    TownEffectsSeason() : m_before(&GameTime()) { SetGameTime(this); }
    ~TownEffectsSeason() override { SetGameTime(m_before); }
    int ClockHours() const override { return m_before->ClockHours(); }
    int ClockMinutes() const override { return m_before->ClockMinutes(); }
    int CurrentSeason() const override { return m_season; }
    int m_season = 0;

private:
    IGameTime* m_before;
};

class TownWorldEffects : public StreetView {
protected:
    void SetUp() override {
        CFireManager::RemoveAllFires();  // another suite's fires may hold every slot
        ASSERT_NO_FATAL_FAILURE(StartStreet(&StreetView::StartTuningTree));
        m_player = new CPlayerPed();
        m_player->m_nPedType = 13;
        m_player->SetPosition(kParkLawn);
        CWorld::Add(m_player);
        CWorld::Player.m_pPed = m_player;
        CColStore::GenerateAllBoundingBoxes();
        CIplStore::LoadIpls(kParkLawn, false);
        CColStore::EnsureCollisionIsInMemory(CVector2D(kParkLawn.x, kParkLawn.y));
        CStreaming::LoadAllRequestedModels(false);
        ASSERT_FALSE(CStreaming::IsError());
        LoadDiscEffects();
        // The effects' clocks start as at the program's start, long before
        // the scene's time below, whatever time an earlier suite left: the
        // first frame catches up by the most steps one takes, in any order.
        CTimer::m_snTimeInMilliseconds = 1;
        EffectManager::StartUp();
        DATManager::LoadDat("town.dat", 0);
        DATManager::InitAfterLoad();
        m_area = CGameState::currArea;
        m_visualRandom = visuals::VisualRandomState();
        CGameState::currArea = 0;
        CTimer::m_snTimeInMilliseconds = 200000;  // the effects follow the clock: the same picture in any order
        CTimer::ms_fTimeStep = 1.0f;
        InstallWorldEffectLinks();
    }
    void TearDown() override {
        Weather::SetPrecipitationHook(nullptr);
        PrecipitationManager::SetPlayerQuery(nullptr);
        Weather::ReleaseWeather();
        Weather::ForceWeatherNow(0, false);
        Weather::ForcedWeatherType = -1;
        g_PrecipitationManager.Reset();
        LeavesFallingManager::getInstance().Clear();
        ScriptEffectManager::Clear();
        CFireManager::RemoveAllFires();
        EffectManager::KillAllEffects();
        EffectSystem::Startup();
        CGameState::currArea = m_area;
        // The shimmer and the lights draw from the drawing's own sequence;
        // a later test's lights must find it as it was.
        visuals::VisualRandomState() = m_visualRandom;
        CWorld::Player.m_pPed = nullptr;
        CWorld::Remove(m_player);
        CWorld::RemoveReferencesToDeletedObject(m_player);
        delete m_player;
        m_timer.Restore();
        CColStore::RemoveAllCollision();
        StreetView::TearDown();
        GlobalButes::Shutdown();
        ActionNode::Shutdown();
    }
    // Game frames of 20 ms: the fires, the leaves, the weather and the
    // effects stepped as the game's process step does, their detail judged
    // from where the camera stands (as the frame before leaves it).
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            EffectRenderManager::BeginRender(m_camera);
            CTimer::m_snTimeInMilliseconds += 20;
            CFireManager::Update();
            ScriptEffectManager::Update();
            LeavesFallingManager::getInstance().Update();
            Weather::Update();
            EffectManager::Update();
        }
    }
    // The camera at eye, looking at the point, with its view as a frame
    // drawn there leaves it: an effect started now judges its detail from
    // there, as it does in play from the frame before.
    void LookNow(const CVector& eye, const CVector& at) {
        Look(eye, at);
        m_camera->BeginUpdate(true);
        EffectRenderManager::BeginRender(m_camera);
    }
    // The world, then its effects, as the game's frame draws them.
    void DrawWithEffects(const char* dumpName) {
        DrawFrame(dumpName);
        EffectRenderManager::BeginRender(m_camera);
        EffectManager::Render(false);
        rendertest::DumpEfbPicture(dumpName);
    }

    CPlayerPed* m_player = nullptr;
    SavedTimer m_timer;
    int m_area = 0;
    int32_t m_visualRandom = 0;
};

TEST_F(TownWorldEffects, TheParkBrazierBurnsOnItsBin) {
    Trigger* trigger = g_TriggerManager.GetTrigger("ParkBrazier");
    ASSERT_NE(trigger, nullptr);
    EXPECT_NEAR(trigger->m_vecPosition.z, kBrazier.z, 0.01f) << "on the bin's lid";
    LookNow(CVector(kBrazier.x - 3.5f, kBrazier.y - 3.0f, 1.9f), CVector(kBrazier.x, kBrazier.y, 0.0f));
    // As the town's area script lights it: no harm, its own effect name.
    const int fire = CFireManager::CreateFire(trigger->m_vecPosition, trigger, nullptr, "BarrelFire");
    ASSERT_GE(fire, 0);
    CFireManager::SetDamageInfo(fire, 0.0f, 0.0f);
    Frames(60);
    EXPECT_FLOAT_EQ(CFireManager::GetHealth(fire), 100.0f);
    ASSERT_NE(CFireManager::GetFire(fire)->m_Proxy.GetLiveEffect(), nullptr) << "the disc has the barrel fire";
    CEntity bystander;
    bystander.SetPosition(kBrazier + CVector(0.5f, 0.0f, 0.0f));
    EXPECT_TRUE(CFireManager::IsEntityOnFire(&bystander));
    // Its heat rises from the fire as one shimmer, drawn over the frame.
    ASSERT_EQ(CScreenParticles::m_iLHTableEntries, 1) << "the barrel fire shimmers";
    int shimmer = 0;
    while (CScreenParticles::m_pLHTable[shimmer].count == 0) ++shimmer;
    EXPECT_LT((CScreenParticles::m_pLHTable[shimmer].origin - kBrazier).Magnitude(), 0.5f);
    DrawFrame("town_brazier");
    EffectRenderManager::BeginRender(m_camera);
    EffectManager::Render(false);
    CScreenParticles::LocalizedHeatHazeTableUpdate();
    EXPECT_EQ(CScreenParticles::ms_nDrawnLastFrame, 1);
    rendertest::DumpEfbPicture("town_brazier");
    ASSERT_NO_FATAL_FAILURE(ExpectStoredPicture("town-park-brazier"));
}

TEST_F(TownWorldEffects, LeavesFallUnderTheParksTreesInAutumn) {
    TownEffectsSeason season;
    PointList* list = g_PointListManager.GetPointList("ParkLeaves");
    ASSERT_NE(list, nullptr) << "the town's world data lists the park's leaf points";
    LeavesFallingManager& leaves = LeavesFallingManager::getInstance();
    season.m_season = LeavesFallingManager::kAutumn;
    LookNow(CVector(82.0f, -349.0f, 1.7f), CVector(93.0f, -338.0f, 0.0f));
    for (WorldPoint* point = list->Begin(); point != nullptr; point = list->Next())
        leaves.RegisterLeavesEffect(point->m_vecPosition, 0);
    leaves.Clear();
    leaves.CreateAreaEffects(0);
    Frames(150);
    EXPECT_GE(leaves.RunningEffects(), 5) << "every point near the camera drops leaves";
    DrawWithEffects("town_leaves");
    ASSERT_NO_FATAL_FAILURE(ExpectStoredPicture("town-park-leaves"));

    season.m_season = 3;
    leaves.Clear();
    leaves.CreateAreaEffects(0);
    EXPECT_EQ(leaves.RunningEffects(), 0) << "spring: none";
}

TEST_F(TownWorldEffects, RainAndThenSnowFallRoundTheCamera) {
    TownEffectsSeason season;
    const CVector eye(kParkLawn.x - 4.0f, kParkLawn.y - 4.0f, 1.7f);
    Look(eye, kParkLawn);
    Weather::ForceWeatherNow(2, false);
    Frames(100);
    EXPECT_EQ(g_PrecipitationManager.GetType(), PRECIPITATION_RAIN);
    EXPECT_TRUE(g_PrecipitationManager.IsRunning()) << "the park lies under the open sky";
    DrawWithEffects("town_rain");
    ASSERT_NO_FATAL_FAILURE(ExpectStoredPicture("town-park-rain"));

    season.m_season = kSeasonWinter;
    Frames(100);
    EXPECT_EQ(g_PrecipitationManager.GetType(), PRECIPITATION_SNOW);
    Frames(300);
    EXPECT_TRUE(g_PrecipitationManager.IsRunning());
    DrawWithEffects("town_snow");
    ASSERT_NO_FATAL_FAILURE(ExpectStoredPicture("town-park-snow"));
}

}  // namespace

namespace {

// A change of weather from sunshine to rain as the weather picks it: the
// roads wet from the start, the rain only from the change's second half,
// then falling over the park.
TEST_F(TownWorldEffects, TheWeatherTurnsToRainAndTheRoadsGoWet) {
    const CVector eye(kParkLawn.x - 4.0f, kParkLawn.y - 4.0f, 1.7f);
    Look(eye, kParkLawn);
    Weather::Init();
    Weather::NewWeatherType = Weather::kRainy;
    Weather::ChangeCounter = 1000;  // the change four ninths done
    Frames(60);
    EXPECT_EQ(Weather::WeatherType, Weather::kSunny);
    EXPECT_EQ(Weather::Rain, 0.0f) << "no rain in the change's first half";
    EXPECT_GT(Weather::WetRoads, 0.45f);
    EXPECT_NE(g_PrecipitationManager.GetType(), PRECIPITATION_RAIN);
    Frames(540);
    EXPECT_EQ(Weather::WeatherType, Weather::kRainy);
    EXPECT_GT(Weather::Rain, 0.5f);
    EXPECT_GT(Weather::WetRoads, 0.75f);
    EXPECT_EQ(g_PrecipitationManager.GetType(), PRECIPITATION_RAIN);
    EXPECT_TRUE(g_PrecipitationManager.IsRunning());
    DrawWithEffects("town_rain_turned");
    ASSERT_NO_FATAL_FAILURE(ExpectStoredPicture("town-park-rain-turned"));
    Weather::Init();
}

}  // namespace

namespace {

// The north wall of the cycle shop in the row south of the main street,
// and where the player stands on the street before it.
constexpr float kMarkedWallY = -401.0f;
const CVector kShooter(-76.0f, -394.0f, 1.0f);

class TownSlingshotMarks : public TownWorldEffects {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TownWorldEffects::SetUp());
        InstallGameEffects();
        InstallProjectileTable();
        CProjectileInfo::Initialise();
        DecalManager::RemoveAllDecals();
        m_player->SetPosition(kShooter);
        CIplStore::LoadIpls(kShooter, false);
        CColStore::EnsureCollisionIsInMemory(CVector2D(kShooter.x, kShooter.y));
        CStreaming::LoadAllRequestedModels(false);
        ASSERT_FALSE(CStreaming::IsError());
    }
    void TearDown() override {
        CProjectileInfo::RemoveAllProjectiles();
        DecalManager::RemoveAllDecals();
        RemoveProjectileTable();
        RemoveGameEffects();
        TownWorldEffects::TearDown();
    }
    // A pebble from the player's slingshot, as its fire track launches one:
    // the slingshot's own model as the ammunition, flying with the record
    // the slingshot's tuning names.
    CProjectile* Shoot(const CVector& velocity) {
        ObjectButes* sling = CModelInfo::Butes(formats::kSampleSlingshotIndex);
        if (sling == nullptr) return nullptr;
        sling->InitHidden();
        const CVector hand = kShooter + CVector(0.0f, -0.3f, 0.45f);
        return CProjectileInfo::AddProjectile(m_player, formats::kSampleSlingshotIndex, hand, velocity,
                                              sling->m_pProjectileButes, 1.0f, 1.0f, nullptr, 0, 0, CVector(),
                                              CVector(), nullptr, false);
    }
    // Game frames of 33 ms: the world with its projectiles, then the effects.
    void ShotFrames(int n) {
        for (int i = 0; i < n; ++i) {
            EffectRenderManager::BeginRender(m_camera);
            ++CTimer::m_FrameCounter;
            CTimer::m_snTimeInMilliseconds += 33;
            CTimer::ms_fTimeStep = 50.0f / 30.0f;
            CWorld::Process();
            CProjectileInfo::Update();
            EffectManager::Update();
        }
    }
};

// Three pebbles shot south at the shop's wall: each strikes it and leaves
// its chipped mark on the stone where it struck, and the marks' effects
// stay after the pebbles have dropped away.
TEST_F(TownSlingshotMarks, PebblesFromTheSlingshotMarkTheWall) {
    LookNow(CVector(-75.5f, -395.0f, 1.0f), CVector(-76.5f, kMarkedWallY, 0.0f));
    const uint16_t mark = EffectDefinitionManager::GetEffectIdentifierFromCharString("PebbleMark");
    ASSERT_NE(mark, 0xFFFF) << "the disc has the pebble's mark";
    const CVector shots[] = {{0.0f, -0.55f, 0.2f}, {0.05f, -0.55f, 0.21f}, {-0.05f, -0.55f, 0.19f}};
    for (const CVector& v : shots) {
        ASSERT_NE(Shoot(v), nullptr);
        ShotFrames(12);
    }
    ShotFrames(30);
    int marks = 0;
    for (int i = 0; i < DecalManager::kDecals; ++i) {
        const ImpactDecal& d = DecalManager::DecalAt(i);
        if (d.effect != mark) continue;
        ++marks;
        EXPECT_NEAR(d.position.y, kMarkedWallY + 0.01f, 0.05f) << "on the wall's face, lifted off it";
        EXPECT_GT(d.position.z, 2.5f) << "where it struck, not where it fell";
    }
    EXPECT_EQ(marks, 3);
    EXPECT_EQ(DecalManager::GetNumImpacts(mark, [](const CVector& p) { return p.x > -78.0f && p.x < -74.0f; }), 3);
    EXPECT_EQ(EffectManager::GetActiveEffectCount(), 3) << "each mark's effect lasts after its pebble has gone";
    // Seen from the street below, the chips lie on the wall's stone.
    g_CameraManager.SetTransform(CVector(-75.5f, -396.5f, 2.2f), CVector(-76.0f, kMarkedWallY, 3.1f));
    g_CameraManager.UpdateInverseMatrix();
    g_CameraManager.UpdateFrustum();
    m_camera->BeginUpdate(true);
    EffectRenderManager::BeginRender(m_camera);
    ShotFrames(1);
    DrawWithEffects("town_pebble_marks");
    ASSERT_NO_FATAL_FAILURE(ExpectStoredPicture("town-slingshot-marks"));
}

}  // namespace

namespace {

// The Gullhouse's upper windows as the town's area script lights them, seen
// from the main street across the road: each pane glows from within.
TEST_F(TownWorldEffects, TheGullhousesUpperWindowsGlowFromWithin) {
    WindowGlowManager& glows = WindowGlowManager::getInstance();
    glows.Reset();
    struct Unlit {
        ~Unlit() { WindowGlowManager::getInstance().Reset(); }
    } unlit;
    for (int storey = 1; storey <= 3; ++storey) {
        const float bottom = 3.0f * float(storey) + 0.853f, top = 3.0f * float(storey) + 2.541f;
        for (int bay = 0; bay <= 4; ++bay) {
            const float east = -82.5f - (3.2f * float(bay) + 0.9f), west = -82.5f - (3.2f * float(bay) + 2.3f);
            glows.AddWindowGlow(CVector(east, -401.0f, top), CVector(west, -401.0f, top), CVector(west, -401.0f, bottom),
                                CVector(east, -401.0f, bottom), 0, 0.0f, 1.0f, 0.0f, false, false, 0);
        }
    }
    glows.CreateAreaEffects(0);
    const CVector street(-84.0f, -388.0f, 2.0f);
    m_player->SetPosition(street);
    CIplStore::LoadIpls(street, false);
    CColStore::EnsureCollisionIsInMemory(CVector2D(street.x, street.y));
    CStreaming::LoadAllRequestedModels(false);
    ASSERT_FALSE(CStreaming::IsError());
    LookNow(street, CVector(-90.5f, -401.0f, 6.0f));
    for (int i = 0; i < 20; ++i) WindowGlowManager::Update();
    DrawFrame("town_glows");
    const std::vector<uint32_t> world(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);
    WindowGlowManager::Render();
    int changed = 0;
    for (size_t i = 0; i < world.size(); ++i) changed += world[i] != GXHostEfbColor()[i] ? 1 : 0;
    EXPECT_GT(changed, 3000) << "the panes glow";
    ASSERT_NO_FATAL_FAILURE(ExpectStoredPicture("town-gullhouse-windows-glow"));
}

}  // namespace
