// The square's vehicles as the town's vehicle script makes them, through
// the scripts' own way of making a vehicle: the town car parked by the
// main street's north kerb and the bicycle on the pavement before the
// Gullhouse, both standing where their points put them, drawn. The picture
// must be the stored one (tests/data/pictures); with
// MARROWFEN_UPDATE_PICTURES=1 the picture drawn is stored instead.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "game/anim/AnimationManager.h"
#include "game/core/AiPaths.h"
#include "game/core/Pools.h"
#include "game/flow/TrafficPopulationAnswers.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/peds/SpawnManager.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "game/streaming/Streaming.h"
#include "game/script/commands/ObjectCommands.h"
#include "game/script/commands/VehicleCommands.h"
#include "game/physics/Object.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/vehicles/AmbientVehicles.h"
#include "game/vehicles/Bike.h"
#include "game/vehicles/CarGenerators.h"
#include "game/vehicles/PathFind.h"
#include "game/vehicles/StopSignManager.h"
#include "game/vehicles/TrafficPopulation.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "support/TestVehicle.h"
#include "support/TownRoutes.h"
#include "support/TownStage.h"
#include "support/TownStreet.h"
#include "writers/formats/SampleBikes.h"
#include "writers/formats/SampleCars.h"
#include "SampleDiscSetup.h"
#include "SampleMissionScripts.h"
#include "StreetView.h"
#include "TownSquareView.h"

namespace {

constexpr float kSquareDegrees = 3.1415927f / 180.0f;

class TownSquareVehicles : public StreetView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartStreet(&StreetView::StartVehicleModelLists));
        CColStore::GenerateAllBoundingBoxes();
        ASSERT_TRUE(testvehicle::LoadSampleHandling());
        ASSERT_TRUE(CVehicleModelInfo::LoadVehicleColours());
        CPathFind::Init();
        CPathFind::LoadPathsFromTool("GRIDS.dat");
        StopSignManager::Init();
        SetAiPaths(&m_routes);
        m_savedTimer = SavedTimer{};
        CTimer::m_FrameCounter = 0;
        CTimer::ms_fTimeStep = 1.0f;
        CTimer::ms_fTimeStepNonClipped = 1.0f;
    }
    void TearDown() override {
        m_savedTimer.Restore();
        for (int handle : {m_car, m_bicycle}) {
            if (handle >= 0) DeleteVehicle(static_cast<unsigned short>(handle));
        }

        SetAiPaths(nullptr);
        StopSignManager::Shutdown();
        CPathFind::Init();
        townstreet::LetGo();
        StreetView::TearDown();
    }

    // A vehicle of the model at the first point of the list, made as the
    // scripts make one (heading: the point's less a quarter turn).
    static int MakeAt(int model, const char* list) {
        const formats::DatPoint& p = SampleTownPoint(list);
        return LuaCreateVehicle(nullptr, static_cast<unsigned short>(model), p.position[0], p.position[1],
                                p.position[2], (p.yaw - 90.0f) * kSquareDegrees);
    }
    static CVehicle* Of(int handle) { return handle < 0 ? nullptr : CPools::ms_pVehiclePool->GetAt(handle); }

    static void Step() {
        ++CTimer::m_FrameCounter;
        CTimer::m_snTimeInMilliseconds += 20;
        CWorld::Process();
        RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
    }

    SavedTimer m_savedTimer;
    TownRoutes m_routes;
    int m_car = -1;
    int m_bicycle = -1;
};

TEST_F(TownSquareVehicles, TheParkedCarAndBicycleStandOnTheSquare) {
    const formats::DatPoint& carPoint = SampleTownPoint("TownSquareCar");
    const CVector square(carPoint.position[0], carPoint.position[1], carPoint.position[2]);
    ASSERT_NO_FATAL_FAILURE(townstreet::StreamAround(square));
    // The camera on the square from the start: a vehicle's work hangs on
    // how far away the camera stands.
    const CVector eye(-74.0f, -387.0f, 2.6f), target(-91.0f, -391.0f, 0.0f);
    Look(eye, target);
    m_car = MakeAt(formats::kSampleTownCarIndex, "TownSquareCar");
    m_bicycle = MakeAt(formats::kSampleBicycleIndex, "TownSquareBicycle");
    ASSERT_NE(Of(m_car), nullptr);
    ASSERT_NE(Of(m_bicycle), nullptr);
    ASSERT_TRUE(Of(m_bicycle)->IsBike());
    EXPECT_EQ(MakeAt(formats::kSampleTownCarIndex, "TownSquareCar"), -1) << "the spot is taken";
    for (int frame = 0; frame < 30; ++frame) Step();

    CVehicle* car = Of(m_car);
    CVehicle* bicycle = Of(m_bicycle);
    EXPECT_NEAR(car->GetPosition().x, carPoint.position[0], 0.3f) << "parked where its point is";
    EXPECT_NEAR(car->GetPosition().y, carPoint.position[1], 0.3f);
    EXPECT_GT(car->GetUpVector().z, 0.99f) << "on its wheels";
    EXPECT_LT(car->GetForwardVector().x, -0.99f) << "facing west with the traffic";
    const formats::DatPoint& bikePoint = SampleTownPoint("TownSquareBicycle");
    EXPECT_NEAR(bicycle->GetPosition().x, bikePoint.position[0], 0.3f) << "a parked bicycle stays put";
    EXPECT_NEAR(bicycle->GetPosition().y, bikePoint.position[1], 0.3f);
    EXPECT_NE(static_cast<CBike*>(bicycle)->m_bikeFlags & CBike::kParked, 0);

    Look(eye, target);
    const int carPixels = PixelsOf({car}), bicyclePixels = PixelsOf({bicycle});
    EXPECT_GT(carPixels, 800) << "the car shows";
    EXPECT_GT(bicyclePixels, 300) << "the bicycle shows";
    ExpectStoredPicture("square-vehicles");
}

// The disc's scripts running in the town, the player on the main street's
// south pavement keeping abreast of the car, so that the street it drives
// stays streamed in round him as the game streams it.
const CVector kStreetWatcher(-140.0f, -396.5f, 0.2f);
const CVector kStreetEye(-140.0f, -380.0f, 8.0f);
const CVector kStreetAt(-110.0f, -390.0f, 0.0f);
const CVector kEastCrossing(112.5f, -390.5f, 0.0f);

class TownDriverRun : public TownSquareView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartTown());
        ASSERT_TRUE(testvehicle::LoadSampleHandling());
        ASSERT_TRUE(CVehicleModelInfo::LoadVehicleColours());
        StopSignManager::Init();
        SetAiPaths(&m_routes);
        CSpawnManager::Initialise();
        // The generators the town's script makes are this scene's alone.
        CTheCarGenerators::Init();
        PutPlayerOnTheSquare(m_at, 7707, kStreetEye, kStreetAt);
        sample_disc::StartMissionScripts();
    }
    void TearDown() override {
        SetTrafficPopulation(nullptr);
        HoldTrafficOff(true);
        sample_disc::EndMissionScripts();
        CTheCarGenerators::Init();
        CSpawnManager::Shutdown();
        SetAiPaths(nullptr);
        StopSignManager::Shutdown();
        EndTown();
    }

    // One game frame of 33 ms in the order the game's step runs them.
    void Frame() {
        m_player->SetPosition(m_at);
        m_player->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
        ++CTimer::m_FrameCounter;
        CTimer::m_snTimeInMilliseconds += 33;
        CTimer::ms_fTimeStep = 50.0f / 30.0f;
        ScriptManager::Update();
        CSpawnManager::Update();
        CWorld::Process();
        RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
        CStreaming::Update();
        CStreaming::LoadAllRequestedModels(false);
    }

    static CVehicle* Driver() {
        LuaScript* script = ScriptManager::GetScriptByName("TownVehicles.lua");
        if (script == nullptr) return nullptr;
        const int handle = script->ExecuteFunctionCall("TownDriver", 0, false);
        return handle < 0 ? nullptr : CPools::ms_pVehiclePool->GetAt(handle);
    }

    TownRoutes m_routes;
    CVector m_at = kStreetWatcher;
};

// The car the town's script makes at the main street's west end drives the
// street east, reaches the east crossing within a minute and there becomes
// the traffic's.
TEST_F(TownDriverRun, TheScriptedCarDrivesTheMainStreetToTheEastCrossing) {
    Frame();
    Frame();
    // The main script has loaded the town's world data and launched the
    // vehicles' script beside it.
    ASSERT_NE(ScriptManager::GetScriptByName("TownVehicles.lua"), nullptr) << "the main script launched it";
    CVehicle* car = Driver();
    ASSERT_NE(car, nullptr) << "the script made its driver";
    const CVector start = car->GetPosition();
    EXPECT_LT(start.x, -140.0f) << "made at the west end";
    int arrived = -1;
    float furthestOffTheStreet = 0.0f;
    for (int frame = 0; frame < 1800 && arrived < 0; ++frame) {
        m_at = CVector(car->GetPosition().x + 5.0f, kStreetWatcher.y, kStreetWatcher.z);
        Frame();
        ASSERT_EQ(Driver(), car) << "the same car throughout";
        const CVector at = car->GetPosition();
        if (at.x < 95.0f) furthestOffTheStreet = std::max(furthestOffTheStreet, std::fabs(at.y - kEastCrossing.y));
        if ((at - kEastCrossing).Magnitude2D() < 12.0f) arrived = frame;
    }
    ASSERT_GE(arrived, 0) << "the car stands at " << car->GetPosition().x << ", " << car->GetPosition().y;
    EXPECT_LT(furthestOffTheStreet, 4.0f) << "it kept to the main street";
    // The script looks every quarter second: the car is handed over soon
    // after, cruising as the traffic's own.
    for (int frame = 0; frame < 20 && car->m_createdBy != CREATOR_AMBIENT; ++frame) Frame();
    EXPECT_EQ(car->m_createdBy, CREATOR_AMBIENT) << "it joined the traffic";
    EXPECT_EQ(car->m_autoPilot.m_nMission, CARMISSION_CRUISE);
}

// The town's car generator keeps its car at the square's north kerb, west
// of the square's parked car: with traffic wanted and the player near, it
// makes the car there, parked facing west.
TEST_F(TownDriverRun, TheSquaresGeneratorParksItsCarAtTheKerb) {
    const CVector spot(-104.0f, -383.3f, 0.0f);
    m_at = CVector(-104.0f, -363.3f, 0.2f);
    CIplStore::LoadIpls(m_at, false);
    CColStore::EnsureCollisionIsInMemory(CVector2D(m_at.x, m_at.y));
    CStreaming::LoadAllRequestedModels(false);
    Look(CVector(-104.0f, -355.3f, 3.0f), spot);
    Frame();
    Frame();
    const CCarGenerator* generator = nullptr;
    for (int i = 0; i < CTheCarGenerators::m_iNumOfCarGenerators; ++i) {
        const CCarGenerator* g = CTheCarGenerators::Get(i);
        if ((g->m_vecPos - spot).Magnitude2D() < 0.5f) generator = g;
    }
    ASSERT_NE(generator, nullptr) << "the script made the generator";
    EXPECT_EQ(generator->m_nModelIndex, formats::kSampleTownCarIndex);

    const int wanted[] = {3, 3, 0, 0};
    CAmbientVehicles::Override(wanted);
    SetTrafficPopulation(&GameTrafficPopulation());
    CTimer::m_snTimeInMilliseconds += 40000;  // past its first delay
    for (int frame = 0; frame < 40 && generator->m_nVehicleHandle < 0; ++frame) {
        Frame();
        CTheCarGenerators::Update();
    }
    ASSERT_GE(generator->m_nVehicleHandle, 0) << "no car was made";
    CVehicle* car = CPools::ms_pVehiclePool->GetAt(generator->m_nVehicleHandle);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->m_nModelIndex, formats::kSampleTownCarIndex);
    EXPECT_EQ(car->m_createdBy, CREATOR_CAR_GENERATOR);
    EXPECT_NEAR((car->GetPosition() - spot).Magnitude2D(), 0.0f, 0.3f);
    EXPECT_LT(car->GetForwardVector().x, -0.99f) << "facing west";
    EXPECT_GT(car->GetUpVector().z, 0.99f) << "on its wheels";
    CWorld::Remove(car);
    delete car;
}

// The script's two bins stand against the Gullhouse's front wall west of
// its door, where their points put them, and show from the square.
TEST_F(TownDriverRun, TheScriptSetsTwoBinsAgainstTheGullhouse) {
    m_at = CVector(-90.0f, -392.0f, 0.2f);
    for (int frame = 0; frame < 5; ++frame) Frame();
    ASSERT_NE(ScriptManager::GetScriptByName("TownVehicles.lua"), nullptr) << "the main script launched it";
    const int binModel = CModelInfo::GetModelIndex("town_bin");
    ASSERT_GE(binModel, 0);
    const formats::DatPointList* list = nullptr;
    for (const formats::TownDatSource& dat : formats::SampleTownPlan().datFiles)
        for (const formats::DatPointList& l : dat.dat.pointLists)
            if (l.name == "TownSquareBins") list = &l;
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->points.size(), 2u);
    std::vector<CEntity*> bins;
    for (const formats::DatPoint& point : list->points) {
        SCOPED_TRACE(point.label);
        DynamicSizeVector<int> found;
        ASSERT_TRUE(FindObjectsInArea(&found, point.position[0], point.position[1], point.position[2], 0.3f, 0.3f, 1.0f));
        std::vector<CObject*> here;
        for (uint32_t i = 0; i < found.size(); ++i) {
            CObject* object = ScriptObject(found[i]);
            ASSERT_NE(object, nullptr);
            if (object->m_nModelIndex == binModel) here.push_back(object);
        }
        std::string where;
        for (CObject* o : here)
            where += std::to_string(o->GetPosition().x) + ", " + std::to_string(o->GetPosition().y) + "; ";
        ASSERT_EQ(here.size(), 1u) << "one bin at its point: " << where;
        bins.push_back(here[0]);
    }
    Look(CVector(-88.0f, -388.0f, 2.2f), CVector(-96.0f, -397.0f, 0.0f));
    EXPECT_GT(PixelsOf(bins), 400) << "the bins show";
}

}  // namespace
