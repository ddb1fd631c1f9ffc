// The sample disc's cars in the town's streets, drawn: a town car parked
// by the main street's kerb with every part on it, a town car
// cruising with physics down the west road and one turning into the main
// street, and a police car chasing with physics into the bollard on the
// crossing's corner, its front bumper broken; a car pulling away hard
// trailing its exhaust smoke. Each picture must be the stored one
// (tests/data/pictures); with MARROWFEN_UPDATE_PICTURES=1 the pictures
// drawn are stored instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/Random.h"
#include "base/Timer.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "engine/render/scenegraph/QvlLights.h"
#include "game/anim/AnimationManager.h"
#include "game/core/AiPaths.h"
#include "game/core/GameTime.h"
#include "game/flow/RenderGame.h"
#include "game/peds/Ped.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TxdStore.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/CarCtrl.h"
#include "game/vehicles/PathFind.h"
#include "game/vehicles/StopSignManager.h"
#include "game/visuals/Particle.h"
#include "game/visuals/Shadows.h"
#include "game/visuals/Skidmarks.h"
#include "game/visuals/TimeCycle.h"
#include "game/visuals/Weather.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "support/TestVehicle.h"
#include "support/TownRoutes.h"
#include "support/TownStage.h"
#include "support/TownStreet.h"
#include "writers/formats/SampleCars.h"
#include "SampleDiscSetup.h"
#include "StreetView.h"

namespace {

constexpr float kStreetCarPi = 3.1415927f;
// The bollard on the north-west corner of the west road's crossing with
// the main street, and where a car starts down the west road's west
// pavement to head for it.
const CVector kCornerBollard(-118.1f, -381.9f, 0.15f);
const CVector kBollardRunStart(-118.4f, -364.0f, 0.15f);

// A driver who leaves the pedals to the AI.
class StreetCarDriver : public CPed {
public:
    CVector GetMotionIntentionDirection() const override { return CVector(0.0f, 1.0f, 0.0f); }
};

class CarStreet : public StreetView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartStreet(&StreetView::StartVehicleModelLists));
        CColStore::GenerateAllBoundingBoxes();
        ASSERT_TRUE(testvehicle::LoadSampleHandling());
        // The paint palette, as start-up loads it.
        ASSERT_TRUE(CVehicleModelInfo::LoadVehicleColours());
        CPathFind::Init();  // as start-up does, before the paths load
        CPathFind::LoadPathsFromTool("GRIDS.dat");
        StopSignManager::Init();
        SetAiPaths(&m_routes);
        m_savedTimer = SavedTimer{};
        // The same drive whatever scenes ran before: some of the world's
        // work runs on every n-th frame.
        CTimer::m_FrameCounter = 0;
        CTimer::ms_fTimeStep = 1.0f;
        CTimer::ms_fTimeStepNonClipped = 1.0f;
        CTimer::m_snTimeInMilliseconds = 600000;
        CTimer::m_snPreviousTimeInMilliseconds = 599980;
        base::SeedRandom(4242);
        base::SeedRandomMT(4242);
    }
    void TearDown() override {
        m_savedTimer.Restore();
        CVehicle* car = m_car;
        CPed* none = nullptr;
        DeleteVehicleAndPed(car, none);
        m_car = nullptr;
        delete m_driver;
        m_driver = nullptr;
        SetAiPaths(nullptr);
        StopSignManager::Shutdown();
        CPathFind::Init();
        townstreet::LetGo();
        StreetView::TearDown();
    }

    // A car of the disc standing at `at`, facing the heading, the camera by
    // it from the start (a vehicle's work hangs on the camera's distance).
    void MakeCar(int model, int wheel, const CVector& at, float heading) {
        if (wheel >= 0) {
            ASSERT_TRUE(sample_disc::UpdateUntilLoaded(wheel, STREAMFLAGS_REQUIRED));
        }
        ASSERT_TRUE(sample_disc::UpdateUntilLoaded(model, STREAMFLAGS_REQUIRED));
        ASSERT_NO_FATAL_FAILURE(townstreet::StreamAround(at));
        m_car = new CAutomobile(model, CREATOR_AMBIENT);
        // Its first pair of the palette, whatever cars were made before.
        const bool police = model == formats::kSamplePoliceCarIndex;
        m_car->m_primaryColour = police ? 0 : 2;
        m_car->m_secondaryColour = police ? 1 : 0;
        m_car->PlaceOnGround(at.x, at.y, at.z, heading);
        CWorld::Add(m_car);
        LookAtCar(6.0f, 4.0f);
    }

    // The car driven by the AI with physics.
    void DriveWithPhysics() {
        m_driver = new StreetCarDriver();
        m_car->m_seatList.SetDriver(m_driver);
        m_car->SetStatus(VEHSTATUS_PHYSICS);
    }

    // A town car on the west road, driven with physics and cruising at the
    // speed given on the road graph.
    void CruiseDownTheWestRoad(int8_t speed) {
        ASSERT_NO_FATAL_FAILURE(MakeCar(formats::kSampleTownCarIndex, formats::kSampleTownWheelIndex,
                                        CVector(-115.0f, -330.0f, 0.0f), kStreetCarPi));
        ASSERT_NO_FATAL_FAILURE(DriveWithPhysics());
        CAutoPilot& pilot = m_car->m_autoPilot;
        pilot.m_nMission = CARMISSION_CRUISE;
        pilot.m_nDrivingMode = DRIVINGMODE_STOP_FOR_CARS;
        pilot.m_nCruiseSpeed = speed;
        CCarCtrl::JoinCarWithRoadSystem(m_car, nullptr);
    }

    static void Step() {
        CTimer::m_snPreviousTimeInMilliseconds = CTimer::m_snTimeInMilliseconds;
        ++CTimer::m_FrameCounter;
        CTimer::m_snTimeInMilliseconds += 20;
        CWorld::Process();
        RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
    }

    void LookAtCar(float back, float side) {
        const CVector at = m_car->GetPosition();
        const CVector f = m_car->GetForwardVector(), r = m_car->GetRightVector();
        Look(at - f * back + r * side + CVector(0.0f, 0.0f, 1.8f), at);
    }

    CClump* CarClump() const { return static_cast<CClump*>(m_car->m_pQvlObject); }

    // The atomics listed on a node of the car's frames.
    std::vector<CAtomic*> AtomicsOn(const char* node) const {
        std::vector<CAtomic*> found;
        CAtomic* a = CarClump()->GetFirstAtomic();
        if (a == nullptr) return found;
        do {
            if (a->GetFrame() != nullptr && std::string(a->GetFrame()->GetName()) == node) found.push_back(a);
            a = a->m_pNext;
        } while (a != CarClump()->GetFirstAtomic());
        return found;
    }

    SavedTimer m_savedTimer;
    TownRoutes m_routes;
    CAutomobile* m_car = nullptr;
    CPed* m_driver = nullptr;
};

// Parked by the main street's kerb, every part of the town car, the wheels
// too, is drawn where the car stands: each hangs on the car's frames, so
// its place in the world is the car's place and its own offset.
TEST_F(CarStreet, AParkedTownCarIsDrawnWithEveryPartOnIt) {
    const formats::DatPoint& stand = SampleTownPoint("TownBikeStand");
    const CVector at(stand.position[0] + 6.0f, stand.position[1] + 1.5f, stand.position[2]);
    ASSERT_NO_FATAL_FAILURE(MakeCar(formats::kSampleTownCarIndex, formats::kSampleTownWheelIndex, at,
                                    -0.5f * kStreetCarPi));
    for (int frame = 0; frame < 30; ++frame) Step();
    EXPECT_GT(m_car->GetUpVector().z, 0.99f);
    EXPECT_NEAR(m_car->GetPosition().x, at.x, 0.3f) << "where it was put";

    ASSERT_NE(CarClump(), nullptr);
    CFrame* root = CarClump()->GetFrame();
    const CVector centre = root->GetLTM().pos;
    int parts = 0;
    CAtomic* a = CarClump()->GetFirstAtomic();
    do {
        SCOPED_TRACE(a->GetFrame()->GetName());
        ASSERT_NE(a->GetFrame(), nullptr);
        EXPECT_EQ(a->GetFrame()->GetRoot(), root) << "hangs on the car's frames";
        const CVector offset = a->GetFrame()->GetLTM().pos - centre;
        EXPECT_LT(CVector(offset.x, offset.y, 0.0f).Magnitude(), 2.3f) << "drawn on the car";
        ++parts;
        a = a->m_pNext;
    } while (a != CarClump()->GetFirstAtomic());
    EXPECT_GE(parts, 21) << "body, eight parts intact and damaged, four wheels";
    // The front wheels sit ahead of the car's middle, east as it faces.
    for (CAtomic* wheel : AtomicsOn("wheel_lf_dummy")) EXPECT_GT(wheel->GetFrame()->GetLTM().pos.x, centre.x + 1.0f);

    LookAtCar(-5.0f, 4.0f);
    EXPECT_GT(PixelsOf({m_car}), 8000) << "the car shows";
    ExpectStoredPicture("car-parked");
}

// A town car cruising with physics down the west road keeps to its side
// of the road, drawn on its way.
TEST_F(CarStreet, ATownCarCruisesWithPhysicsDownTheWestRoad) {
    ASSERT_NO_FATAL_FAILURE(CruiseDownTheWestRoad(8));
    CAutoPilot& pilot = m_car->m_autoPilot;
    ASSERT_NE(pilot.GetNewNode(), nullptr) << "on the road graph";
    float fastest = 0.0f;
    for (int frame = 0; frame < 1000 && m_car->GetPosition().y > -352.0f; ++frame) {
        Step();
        fastest = std::max(fastest, m_car->m_vecMoveSpeed.Magnitude());
        if (m_car->GetPosition().y < -335.0f) {
            EXPECT_LT(m_car->GetPosition().x, -113.0f) << "on its own side, at " << m_car->GetPosition().y;
        }
    }
    EXPECT_LE(m_car->GetPosition().y, -352.0f) << "down the west road";
    EXPECT_GT(fastest, 0.1f);
    EXPECT_GT(m_car->GetUpVector().z, 0.95f);
    LookAtCar(-7.0f, 3.0f);
    EXPECT_GT(PixelsOf({m_car}), 5000) << "the cruising car shows";
    ExpectStoredPicture("car-cruising");
}

// A town car sent along the road east down the main street from the west
// road turns left at their crossing: drawn halfway round, on the
// crossing's tarmac, it has left its lane down the west road for its lane
// east along the main street.
TEST_F(CarStreet, ATownCarTurnsAtTheCrossingIntoTheMainStreet) {
    ASSERT_NO_FATAL_FAILURE(MakeCar(formats::kSampleTownCarIndex, formats::kSampleTownWheelIndex,
                                    CVector(-115.0f, -345.0f, 0.0f), kStreetCarPi));
    ASSERT_NO_FATAL_FAILURE(DriveWithPhysics());
    CAutoPilot& pilot = m_car->m_autoPilot;
    pilot.m_nMission = CARMISSION_GOTO_COORDS_ON_ROAD;
    pilot.m_nDrivingMode = DRIVINGMODE_STOP_FOR_CARS;
    pilot.m_nCruiseSpeed = 8;
    CCarCtrl::JoinCarWithRoadSystemGotoCoors(m_car, CVector(-37.5f, -387.5f, 0.0f), false);
    ASSERT_NE(pilot.GetNewNode(), nullptr) << "on the road graph";
    // Halfway round: facing south-east.
    int frame = 0;
    for (; frame < 1200 && m_car->GetForwardVector().x < 0.7f; ++frame) Step();
    ASSERT_GE(m_car->GetForwardVector().x, 0.7f) << "it turned, by " << m_car->GetPosition().x << " "
                                                 << m_car->GetPosition().y;
    const CVector at = m_car->GetPosition();
    const CVector crossing(-112.5f, -387.5f, 0.0f);
    EXPECT_LT(std::max(std::fabs(at.x - crossing.x), std::fabs(at.y - crossing.y)), 12.5f) << "at the crossing";
    EXPECT_TRUE(std::fabs(at.x - crossing.x) < 5.0f || std::fabs(at.y - crossing.y) < 5.0f) << "on its tarmac";
    EXPECT_GT(m_car->GetUpVector().z, 0.95f);
    LookAtCar(-6.0f, -5.0f);
    EXPECT_GT(PixelsOf({m_car}), 5000) << "the turning car shows";
    ExpectStoredPicture("car-turning");
}

// A police car chasing with physics down the west road's pavement runs
// into the bollard on the crossing's corner: its bumper's sphere meets
// the bollard first, the crash breaks the front bumper, and the broken
// bumper is drawn in place of the intact one.
TEST_F(CarStreet, APoliceCarDrivenIntoABollardShowsItsBrokenBumper) {
    ASSERT_NO_FATAL_FAILURE(MakeCar(formats::kSamplePoliceCarIndex, formats::kSamplePoliceWheelIndex,
                                    kBollardRunStart, kStreetCarPi));
    ASSERT_NO_FATAL_FAILURE(DriveWithPhysics());
    CAutoPilot& pilot = m_car->m_autoPilot;
    pilot.m_nMission = CARMISSION_GOTO_COORDS_DIRECT;
    pilot.m_nDrivingMode = DRIVINGMODE_PLOUGH_THROUGH;
    pilot.m_nCruiseSpeed = 14;
    pilot.m_vecTargetCoors = kCornerBollard + CVector(0.0f, -8.0f, 0.0f);
    const float healthBefore = m_car->m_health;
    int frame = 0;
    for (; frame < 600 && m_car->m_damageManager.GetPanelStatus(5) == 0; ++frame) Step();
    ASSERT_NE(m_car->m_damageManager.GetPanelStatus(5), 0u)
        << "the front bumper broke; the car at " << m_car->GetPosition().x << " " << m_car->GetPosition().y;
    for (int settle = 0; settle < 40; ++settle) Step();
    EXPECT_LT(m_car->m_health, healthBefore) << "the crash cost health";
    EXPECT_LT((m_car->GetPosition() - kCornerBollard).Magnitude(), 3.5f) << "stopped at the bollard";
    EXPECT_GT(m_car->GetPosition().y, kCornerBollard.y) << "short of it, not through it";
    EXPECT_EQ(m_car->m_damageManager.GetPanelStatus(6), 0u) << "the rear bumper whole";

    // The intact bumper hidden, the broken one drawn.
    const std::vector<CAtomic*> bumper = AtomicsOn("bump_front_dummy");
    ASSERT_EQ(bumper.size(), 2u);
    for (CAtomic* part : bumper) {
        const bool broken = (part->m_nUser & VEHATOMIC_DAM) != 0;
        EXPECT_EQ((part->GetFlags() & ATOMIC_RENDER) != 0, broken) << (broken ? "broken" : "intact");
    }
    LookAtCar(-4.5f, 2.5f);
    EXPECT_GT(PixelsOf({m_car}), 8000) << "the car shows by the bollard";
    ExpectStoredPicture("car-bollard-bumper");
}

// The clock at an hour the scene sets, and the time cycle's light and
// shadow strength of that hour on a clear day, as the frame would take
// them, without wind, fog or wet roads; the particle dictionary with the older particles, the ground
// shadows and the skid trails made from it as start-up makes them.
// Everything comes back as it was at the end.
class CarEffectsScene : public IGameTime {
public:
    explicit CarEffectsScene(int hour)
        : m_hour(hour), m_clock(&GameTime()), m_strength(CTimeCycle::m_currentCycle.shadowStrength),
          m_world(CQvlLights::ms_worldAmbient), m_peds(CQvlLights::ms_pedAmbient),
          m_props(CQvlLights::ms_propAmbient), m_sky1(CQvlLights::ms_skyColour1),
          m_sky2(CQvlLights::ms_skyColour2), m_wind(Weather::Wind), m_fog(Weather::Foggyness),
          m_wet(Weather::WetRoads) {
        SetGameTime(this);
        Weather::Wind = Weather::Foggyness = Weather::WetRoads = 0.0f;
        const cycleStore& cycle = CTimeCycle::m_cyclesTable[hour][0];
        CTimeCycle::m_currentCycle.shadowStrength = cycle.shadowStrength;
        CQvlLights::ms_worldAmbient = Light(cycle.ambientWorld);
        CQvlLights::ms_pedAmbient = Light(cycle.ambientObjects);
        CQvlLights::ms_propAmbient = Light(cycle.ambientProps);
        CQvlLights::ms_skyColour1 = Light(cycle.directional);
        CQvlLights::ms_skyColour2 = Light(cycle.backDirectional);
        m_slot = CTxdStore::AddTxdSlot("particle");
        m_loaded = CTxdStore::LoadTxd(m_slot, "TXD/PARTICLE.TXD");
        CParticle::Initialise();
        Shadows::Init();
        Skidmarks::Init();
    }
    ~CarEffectsScene() override {
        CParticle::FreeAll();
        CTxdStore::RemoveTxdSlot(m_slot);
        // Without the dictionary the particles, shadows and skid marks hold
        // no texture (each says so once); read before the removal, the
        // skid marks kept the freed one.
        testing::internal::CaptureStderr();
        CParticle::Initialise();
        Shadows::Init();
        Skidmarks::Init();
        testing::internal::GetCapturedStderr();
        CQvlLights::ms_worldAmbient = m_world;
        CQvlLights::ms_pedAmbient = m_peds;
        CQvlLights::ms_propAmbient = m_props;
        CQvlLights::ms_skyColour1 = m_sky1;
        CQvlLights::ms_skyColour2 = m_sky2;
        CTimeCycle::m_currentCycle.shadowStrength = m_strength;
        Weather::Wind = m_wind;
        Weather::Foggyness = m_fog;
        Weather::WetRoads = m_wet;
        SetGameTime(m_clock);
    }
    CarEffectsScene(const CarEffectsScene&) = delete;
    CarEffectsScene& operator=(const CarEffectsScene&) = delete;
    int ClockHours() const override { return m_hour; }
    bool Loaded() const { return m_loaded; }

private:
    static RGBAReal Light(const simpleColor& c) {
        return RGBAReal{float(c.red) / 255.0f, float(c.green) / 255.0f, float(c.blue) / 255.0f, 1.0f};
    }
    int m_hour;
    IGameTime* m_clock;
    uint8_t m_strength;
    RGBAReal m_world, m_peds, m_props, m_sky1, m_sky2;
    float m_wind, m_fog, m_wet;
    int m_slot = -1;
    bool m_loaded = false;
};

// The exhaust's system among the older particles.
constexpr int kExhaustSystem = 4;

class CarStreetEffects : public CarStreet {
protected:
    // A step of the world as the game's frame takes it: the world moved, the
    // car's smoke and lights added as its frame's pre-render does (its blob
    // shadow only in the frame drawn, which takes the frame's shadows),
    // then the particles, skid trails and static shadows kept up.
    void EffectsStep() {
        Step();
        m_car->AddExhaust(180.0f * DotProduct(m_car->m_vecMoveSpeed, m_car->GetForwardVector()));
        m_car->AddLights();
        Skidmarks::Update();
        CParticle::Update();
        Shadows::UpdateStaticShadows();
    }
    // The frame's world, then its effects pass.
    void DrawWithEffects(const char* dumpName) {
        DrawFrame(dumpName);
        RenderEffects(false);
        rendertest::DumpEfbPicture(dumpName);
    }
    // The pixels the effects pass changed in the frame drawn last.
    int PixelsOfEffects(const char* dumpName) {
        DrawFrame(dumpName);
        const std::vector<uint32_t> world(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);
        RenderEffects(false);
        int changed = 0;
        for (size_t i = 0; i < world.size(); ++i) changed += world[i] != GXHostEfbColor()[i] ? 1 : 0;
        rendertest::DumpEfbPicture(dumpName);
        return changed;
    }
};

// A town car stopped on the west road pulls away hard: its exhaust puffs
// smoke out behind it, which drifts and thins as it goes.
TEST_F(CarStreetEffects, ATownCarPullingAwayHardTrailsExhaustSmoke) {
    CarEffectsScene scene(14);
    ASSERT_TRUE(scene.Loaded()) << "the disc has the particle dictionary";
    ASSERT_NO_FATAL_FAILURE(CruiseDownTheWestRoad(14));
    int puffs = 0;
    for (int frame = 0; frame < 40; ++frame) {
        LookAtCar(6.0f, 3.0f);  // the camera keeps with it, as the frame's would
        EffectsStep();
        puffs = std::max(puffs, CParticle::CountOf(kExhaustSystem));
    }
    EXPECT_GT(m_car->m_gasPedal, 0.5f) << "pulling away";
    EXPECT_GT(puffs, 8) << "its exhaust smokes";
    LookAtCar(6.0f, 3.0f);
    EXPECT_GT(PixelsOfEffects("car_exhaust"), 300) << "the smoke shows behind it";
    ExpectStoredPicture("car-exhaust-smoke");
}

// At night a town car cruising down the west road has its lamps lit: the
// pool of its headlights lies on the road ahead of it.
TEST_F(CarStreetEffects, AtNightATownCarLightsTheRoadAheadOfIt) {
    CarEffectsScene scene(23);
    ASSERT_TRUE(scene.Loaded()) << "the disc has the particle dictionary";
    ASSERT_NO_FATAL_FAILURE(CruiseDownTheWestRoad(8));
    for (int frame = 0; frame < 60; ++frame) {
        LookAtCar(-16.0f, 4.0f);  // ahead of it, looking back along the road
        EffectsStep();
    }
    EXPECT_NE(m_car->m_vehicleFlags & CVehicle::kFlagLightsOn, 0) << "its lamps lit at night";
    LookAtCar(-16.0f, 4.0f);
    EXPECT_GT(PixelsOfEffects("car_night"), 5000) << "its light lies on the road";
    ExpectStoredPicture("car-night-lights");
}

}  // namespace

