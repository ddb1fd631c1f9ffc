// A town car driven by the AI with physics in the sample town, headless:
// set on the road graph on the west road, it cruises south on its side of
// the road, brakes for the stop zone's wait before the main street and
// drives on over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

#include "base/Random.h"
#include "base/Timer.h"
#include "formats/SurfaceTables.h"
#include "game/areas/DATManager.h"
#include "game/core/AiPaths.h"
#include "game/peds/Ped.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/CarCtrl.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/vehicles/StopSignManager.h"
#include "game/world/ColStore.h"
#include "game/world/SurfaceTable.h"
#include "game/world/World.h"
#include "support/CacheDisc.h"
#include "support/ColTestModels.h"
#include "support/PathGraphs.h"
#include "support/TestVehicle.h"
#include "support/TownRoadsStage.h"
#include "support/TownRoutes.h"
#include "support/TownStage.h"
#include "support/WorldTestSupport.h"
#include "writers/formats/GridsWriter.h"
#include "writers/formats/SampleCars.h"
#include "writers/formats/SampleTownPaths.h"
#include "writers/formats/SampleWorldData.h"

namespace {

// The sample disc's town car, described as its record describes it.
constexpr const formats::SampleCarDesc& kTownCarDesc = formats::kSampleCars[0];
constexpr int kTownCarModel = kTownCarDesc.index;
constexpr float kTownCarPi = 3.1415927f;
// The stop zone on the west road before the main street, southbound.
constexpr float kCarZoneMinX = -120.0f, kCarZoneMaxX = -115.0f, kCarZoneMinY = -373.0f, kCarZoneMaxY = -369.0f;
// The middle of the west road.
constexpr float kWestRoadX = -112.5f;

// A driver who leaves the pedals to the AI.
class TownCarDriver : public CPed {
public:
    CVector GetMotionIntentionDirection() const override { return CVector(0.0f, 1.0f, 0.0f); }
};

class TownCar : public TownRoadsStage {
protected:
    void SetUp() override {
        TownRoadsStage::SetUp();
        if (HasFatalFailure()) return;
        CSurfaceTable::UseDefaultTable();
        DescribeCar();
    }
    void TearDown() override {
        for (CAutomobile* car : cars_) {
            car->m_seatList.RemoveDriver();
            CWorld::Remove(car);
            delete car;
        }
        for (CPed* p : drivers_) delete p;
        TownRoadsStage::TearDown();
    }
    // The town car: a body box with spheres at its corners.
    void DescribeCar() {
        coltest::ModelDesc body;
        for (float x : {-0.8f, 0.8f})
            for (float y : {-2.0f, 2.0f}) body.spheres.push_back(coltest::Ball({x, y, 0.4f}, 0.4f));
        body.boxes.push_back(coltest::Box({-0.9f, -2.2f, 0.0f}, {0.9f, 2.2f, 1.2f}));
        model_ = coltest::MakeModel(body);
        CVehicleModelInfo* mi = CModelInfo::AddVehicleModel(kTownCarModel, kTownCarDesc.name, false);
        ASSERT_NE(mi, nullptr);
        mi->m_vehicleClass = 0;
        mi->m_wheelScale = formats::kSampleCarWheelScale;
        mi->m_handlingId = static_cast<int16_t>(cHandlingDataMgr::GetHandlingId(kTownCarDesc.handling));
        mi->SetColModel(model_->col, false);
    }
    // A driven car steered by the AI with physics, at the point facing the
    // heading.
    CAutomobile* DrivenCar(const CVector& at, float heading) {
        auto* car = new CAutomobile(kTownCarModel, CREATOR_AMBIENT);
        cars_.push_back(car);
        car->PlaceOnGround(at.x, at.y, at.z, heading);
        CWorld::Add(car);
        auto* driver = new TownCarDriver();
        drivers_.push_back(driver);
        car->m_seatList.SetDriver(driver);
        car->SetStatus(VEHSTATUS_PHYSICS);
        return car;
    }
    static void Step(CAutomobile& car) {
        NextFrame();
        car.ProcessControl();
        car.ProcessShift(false);
    }

    std::unique_ptr<coltest::Model> model_;
    std::vector<CAutomobile*> cars_;
    std::vector<CPed*> drivers_;
};

TEST_F(TownCar, AnAICarCruisesWithPhysicsOnItsSideAndBrakesForTheStopZone) {
    base::SeedRandom(2024);
    CAutomobile* car = DrivenCar(CVector(-115.0f, -330.0f, 0.0f), kTownCarPi);  // southbound
    CAutoPilot& pilot = car->m_autoPilot;
    pilot.m_nMission = CARMISSION_CRUISE;
    pilot.m_nDrivingMode = DRIVINGMODE_STOP_FOR_CARS;
    pilot.m_nCruiseSpeed = 8;
    CCarCtrl::JoinCarWithRoadSystem(car, nullptr);
    ASSERT_NE(pilot.GetNewNode(), nullptr) << "on the road graph";

    float lowestUp = 1.0f, worstSide = -99.0f, bestSide = 99.0f, speedBeforeWait = 0.0f, slowestInWait = 99.0f;
    int framesOnWestRoad = 0, fewestWheels = 4;
    bool waited = false;
    for (int frame = 0; frame < 1500 && car->GetPosition().y > -420.0f; ++frame) {
        const float speedBefore = car->m_vecMoveSpeed.Magnitude();
        Step(*car);
        const CVector p = car->GetPosition();
        const CVector v = car->m_vecMoveSpeed;
        lowestUp = std::min(lowestUp, car->GetUpVector().z);
        fewestWheels = std::min<int>(fewestWheels, car->m_numWheelsOnGround);
        const bool inZone = p.x > kCarZoneMinX - 3.0f && p.x < kCarZoneMaxX + 3.0f && p.y > kCarZoneMinY - 6.0f &&
                            p.y < kCarZoneMaxY + 6.0f;
        if (inZone && pilot.m_nTempAction == TEMPACT_WAIT) {
            if (!waited) speedBeforeWait = speedBefore;
            waited = true;
            slowestInWait = std::min(slowestInWait, v.Magnitude());
        }
        // Southbound on the west road, its side is the west half.
        if (p.y > -365.0f && p.y < -320.0f && v.y < -0.01f) {
            ++framesOnWestRoad;
            worstSide = std::max(worstSide, p.x - kWestRoadX);
            bestSide = std::min(bestSide, p.x - kWestRoadX);
        }
    }
    EXPECT_GT(framesOnWestRoad, 20) << "it drove down the west road";
    EXPECT_LT(worstSide, -1.0f) << "on its own side of the road";
    EXPECT_GT(bestSide, -10.0f) << "and on the road";
    EXPECT_TRUE(waited) << "the stop zone made it wait";
    EXPECT_LT(slowestInWait, 0.7f * speedBeforeWait) << "braking for it";
    EXPECT_LT(car->GetPosition().y, -420.0f) << "then drove on over the main street";
    EXPECT_GT(lowestUp, 0.95f) << "upright";
    EXPECT_EQ(fewestWheels, 4) << "on its four wheels all the way";
    EXPECT_LT(std::fabs(car->GetPosition().z), 1.0f);
}

}  // namespace

namespace {

// A townsperson stepping out across the west road in front of the car
// cruising at a town pace: it brakes and waits short of him, and drives on
// once he has crossed.
TEST_F(TownCar, AnAICarBrakesForATownspersonCrossing) {
    base::SeedRandom(2025);
    CAutomobile* car = DrivenCar(CVector(-115.0f, -318.0f, 0.0f), kTownCarPi);  // southbound
    CAutoPilot& pilot = car->m_autoPilot;
    pilot.m_nMission = CARMISSION_CRUISE;
    pilot.m_nDrivingMode = DRIVINGMODE_STOP_FOR_CARS;
    pilot.m_nCruiseSpeed = 4;
    CCarCtrl::JoinCarWithRoadSystem(car, nullptr);
    ASSERT_NE(pilot.GetNewNode(), nullptr) << "on the road graph";

    // He waits at the edge of the car's lane at y = -345 and walks east
    // across it at 1 m/s once the car is 14 m off.
    auto* walker = new CPed();
    drivers_.push_back(walker);
    CVector at(-117.0f, -345.0f, 0.0f);
    walker->SetPosition(at);
    CWorld::Add(walker);
    float nearest = 99.0f, slowestNear = 99.0f, fastest = 0.0f;
    bool waitedForHim = false, walking = false;
    int frame = 0;
    for (; frame < 2500 && car->GetPosition().y > -360.0f; ++frame) {
        walking = walking || car->GetPosition().y - at.y < 14.0f;
        if (walking && at.x < -100.0f) {
            at.x += 0.02f;
            walker->SetPosition(at);
            walker->m_vecMoveSpeed = CVector(0.02f, 0.0f, 0.0f);
            CWorld::Remove(walker);
            CWorld::Add(walker);
        } else {
            walker->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
        }
        Step(*car);
        const CVector p = car->GetPosition();
        const bool onRoad = walking && at.x < -104.0f;
        fastest = std::max(fastest, car->m_vecMoveSpeed.Magnitude());
        if (onRoad) {
            nearest = std::min(nearest, (p - at).Magnitude());
            if (p.y - at.y < 12.0f) slowestNear = std::min(slowestNear, car->m_vecMoveSpeed.Magnitude());
        }
        waitedForHim = waitedForHim || (onRoad && pilot.m_nTempAction == TEMPACT_WAIT);
    }
    CWorld::Remove(walker);
    EXPECT_TRUE(waitedForHim) << "it waited for him";
    EXPECT_GT(nearest, 3.0f) << "it kept short of him";
    EXPECT_LT(slowestNear, 0.25f * fastest) << "braking nearly to a halt";
    EXPECT_LT(car->GetPosition().y, -360.0f) << "then drove on, in " << frame << " frames";
}

}  // namespace

namespace {

// The sample town's roads: north-south ones at these x, east-west ones at
// these y, each 10 m of tarmac between the pavements; a lane is 2.5 m to
// the right of the middle.
constexpr float kBlockRoadXs[] = {-112.5f, -12.5f, 112.5f};
constexpr float kBlockRoadYs[] = {-287.5f, -387.5f, -512.5f};
constexpr float kBlockTarmacHalf = 5.0f, kBlockLaneOffset = 2.5f, kBlockTileHalf = 12.5f;

// Where a car stands on the town's roads: off the line of its lane on a
// plain stretch, or whether it is on the tarmac of a crossing.
struct BlockLaneCheck {
    bool crossing = false;
    bool stretch = false;
    float offLane = 0.0f;   // on a stretch: from its lane's centre line
    bool onTarmac = false;  // in a crossing: the middle of the car
};

BlockLaneCheck BlockLaneAt(const CVector& p, const CVector& forward) {
    const float* nearX = nullptr;
    const float* nearY = nullptr;
    for (const float& x : kBlockRoadXs)
        if (std::fabs(p.x - x) < kBlockTileHalf) nearX = &x;
    for (const float& y : kBlockRoadYs)
        if (std::fabs(p.y - y) < kBlockTileHalf) nearY = &y;
    BlockLaneCheck c;
    if (nearX != nullptr && nearY != nullptr) {
        c.crossing = true;
        c.onTarmac = std::fabs(p.x - *nearX) < kBlockTarmacHalf || std::fabs(p.y - *nearY) < kBlockTarmacHalf;
    } else if (nearX != nullptr) {
        // Northbound keeps east of the middle, southbound west.
        c.stretch = true;
        c.offLane = std::fabs(p.x - (*nearX + (forward.y > 0.0f ? kBlockLaneOffset : -kBlockLaneOffset)));
    } else if (nearY != nullptr) {
        // Eastbound keeps south of the middle, westbound north.
        c.stretch = true;
        c.offLane = std::fabs(p.y - (*nearY + (forward.x > 0.0f ? -kBlockLaneOffset : kBlockLaneOffset)));
    }
    return c;
}

// The legs of a drive round the block north of the main street, turning
// left at each corner: down the west road, east along the main street, up
// the middle road and back west along the north road. Each leg sends the
// car on the road to a point past the next corner but one, and ends where
// it has turned the next corner, at a point in its lane on the next side;
// the last ends back where it started.
struct BlockLeg {
    CVector target;
    CVector turned;
};

// Sent on the road round a block of the town, an AI car cruising with
// physics turns at each crossing the road graph takes it through, keeps to
// its lane along every side (the town's roads have one lane each way: a
// second would run along the pavement), stays off the pavements and comes
// back round to where it started.
TEST_F(TownCar, AnAICarDrivesRoundABlockInItsLane) {
    const CVector start(-115.0f, -330.0f, 0.0f);
    const BlockLeg legs[] = {
        {CVector(-37.5f, -387.5f, 0.0f), CVector(-92.5f, -390.0f, 0.0f)},
        {CVector(-12.5f, -312.5f, 0.0f), CVector(-10.0f, -367.5f, 0.0f)},
        {CVector(-87.5f, -287.5f, 0.0f), CVector(-32.5f, -285.0f, 0.0f)},
        {CVector(-112.5f, -362.5f, 0.0f), start},
    };
    constexpr size_t kLegs = std::size(legs);
    base::SeedRandom(2026);
    CAutomobile* car = DrivenCar(start, kTownCarPi);  // southbound
    CAutoPilot& pilot = car->m_autoPilot;
    pilot.m_nDrivingMode = DRIVINGMODE_STOP_FOR_CARS;
    pilot.m_nCruiseSpeed = 8;
    pilot.m_nMission = CARMISSION_GOTO_COORDS_ON_ROAD;
    size_t leg = 0;
    CCarCtrl::JoinCarWithRoadSystemGotoCoors(car, legs[leg].target, false);
    ASSERT_NE(pilot.GetNewNode(), nullptr) << "on the road graph";

    float worstOffLane = 0.0f, lowestUp = 1.0f, travelled = 0.0f;
    CVector worstAt, last = car->GetPosition();
    int stretchFrames = 0, crossingFrames = 0, offTarmac = 0, onPavement = 0, frame = 0;
    for (; frame < 6000 && leg < kLegs; ++frame) {
        Step(*car);
        const CVector p = car->GetPosition();
        travelled += (p - last).Magnitude();
        last = p;
        lowestUp = std::min(lowestUp, car->GetUpVector().z);
        const BlockLaneCheck at = BlockLaneAt(p, car->GetForwardVector());
        if (at.stretch) {
            ++stretchFrames;
            if (at.offLane > worstOffLane) worstOffLane = at.offLane, worstAt = p;
        }
        if (at.crossing) {
            ++crossingFrames;
            if (!at.onTarmac) ++offTarmac;
        }
        for (int w = 0; w < CAutomobile::kNumWheels; ++w)
            if (car->m_suspensionCompression[w] < 1.0f &&
                car->m_wheelColPoints[w].m_surfaceB == formats::kSurface_PAVEMENT)
                ++onPavement;
        // Round the corner, on to the next leg.
        const CVector to = legs[leg].turned - p;
        if (to.x * to.x + to.y * to.y < 4.0f * 4.0f) {
            if (++leg == kLegs) break;
            ASSERT_EQ(pilot.m_nMission, CARMISSION_GOTO_COORDS_ON_ROAD) << "still on its way along the road";
            pilot.m_vecTargetCoors = legs[leg].target;
            pilot.m_nPathNodeCount = 0;
        }
    }
    EXPECT_EQ(leg, kLegs) << "came back round, in " << frame << " frames; at leg " << leg << ", at "
                          << car->GetPosition().x << " " << car->GetPosition().y;
    EXPECT_GT(travelled, 360.0f) << "round the whole block";
    EXPECT_GT(stretchFrames, 200);
    EXPECT_GT(crossingFrames, 50) << "through the crossings";
    EXPECT_LT(worstOffLane, 1.5f) << "kept to its lane; worst at " << worstAt.x << " " << worstAt.y;
    EXPECT_EQ(offTarmac, 0) << "turned on the crossings' tarmac";
    EXPECT_EQ(onPavement, 0) << "never a wheel on the pavement";
    EXPECT_GT(lowestUp, 0.95f) << "upright";
}

}  // namespace
