#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "game/collision/ColModel.h"
#include "game/core/ModelIndices.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/physics/Projectile.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/world/ColStore.h"
#include "game/world/SurfaceTable.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/world/World.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"
#include "support/ColTestModels.h"
#include "support/TestVehicle.h"
#include "support/TownStage.h"
#include "support/WorldTestSupport.h"

namespace {

constexpr int kSaloonTestModel = 11970;
constexpr int kKartTestModel = 11971;
constexpr int kMowerTestModel = 11972;
constexpr float kCarPi = 3.14159265f;
// The main street's middle; heading -pi/2 faces east.
const CVector kCarStreet(-55.0f, -387.5f, 0.0f);
constexpr float kCarFacingEast = -1.5707964f;

// A driver who wants to go ahead (a unit direction, as a ped's is) as hard
// as his throttle says.
class CarTestDriver : public CPed {
public:
    CVector GetMotionIntentionDirection() const override { return CVector(0.0f, 1.0f, 0.0f); }
    float GetMotionIntentionSpeed() const override { return strength; }
    float strength = 1.0f;
};

class Car : public ::testing::Test {
protected:
    void SetUp() override {
        test_world::StartPoolsAndWorld();
        CColStore::Initialise();
        ASSERT_TRUE(testvehicle::LoadSampleHandling());
        CTimer::ms_fTimeStep = 1.0f;
        CTimer::m_snTimeInMilliseconds = 100000;
        CModelInfo::Initialise();
        CSurfaceTable::UseDefaultTable();
        Describe();
    }
    void TearDown() override {
        for (CAutomobile* car : cars_) {
            CWorld::Remove(car);
            delete car;
        }
        town_.TakeDown();
        CColStore::Shutdown();
        CModelInfo::Initialise();
        MI_GOKART = kart_;
        MI_LAWNMOWER = mower_;
    }
    // A saloon (a body box, spheres at its corners) and a go-kart.
    void Describe() {
        const auto describe = [this](int index, const char* name, const char* handling, float wheelScale,
                                     const CVector& half, bool spheres) {
            coltest::ModelDesc body;
            if (spheres) {
                for (float x : {-half.x, half.x})
                    for (float y : {-half.y, half.y}) body.spheres.push_back(coltest::Ball({x, y, 0.3f}, 0.4f));
            }
            body.boxes.push_back(coltest::Box({-half.x, -half.y, 0.0f}, {half.x, half.y, half.z}));
            models_.push_back(coltest::MakeModel(body));
            CVehicleModelInfo* mi = CVehicleModelInfo::GetVehicleModelInfo(index);
            if (mi == nullptr) mi = CModelInfo::AddVehicleModel(index, name, false);
            ASSERT_NE(mi, nullptr);
            mi->m_vehicleClass = 0;
            mi->m_wheelScale = wheelScale;
            mi->m_handlingId = static_cast<int16_t>(cHandlingDataMgr::GetHandlingId(handling));
            mi->SetColModel(models_.back()->col, false);
        };
        describe(kSaloonTestModel, "testsaloon", "saloon", 0.6f, CVector(0.9f, 2.2f, 1.2f), spheres_);
        describe(kKartTestModel, "testkart", "kart", 0.3f, CVector(0.5f, 0.8f, 0.5f), true);
        {
            coltest::ModelDesc body;
            body.spheres.push_back(coltest::Ball({0.0f, 0.35f, 0.3f}, 0.3f));
            body.spheres.push_back(coltest::Ball({0.0f, -0.4f, 0.35f}, 0.35f));
            models_.push_back(coltest::MakeModel(body));
            CVehicleModelInfo* mi = CVehicleModelInfo::GetVehicleModelInfo(kMowerTestModel);
            if (mi == nullptr) mi = CModelInfo::AddVehicleModel(kMowerTestModel, "testmower", false);
            mi->m_vehicleClass = 0;
            mi->m_wheelScale = 0.3f;
            mi->m_handlingId = static_cast<int16_t>(cHandlingDataMgr::GetHandlingId("mower"));
            mi->SetColModel(models_.back()->col, false);
        }
        MI_GOKART = kKartTestModel;
        MI_LAWNMOWER = kMowerTestModel;
    }
    void LoadTown() {
        ASSERT_TRUE(town_.Stand([](const formats::TownModelEntry& m) { return SampleTownStage::Tiles(m); }))
            << town_.Failure();
        Describe();
    }
    CAutomobile* Make(int model = kSaloonTestModel, unsigned char creator = CREATOR_AMBIENT) {
        auto* car = new CAutomobile(model, creator);
        cars_.push_back(car);
        return car;
    }
    CAutomobile* OnStreet(int model = kSaloonTestModel) {
        CAutomobile* car = Make(model);
        car->PlaceOnGround(kCarStreet.x, kCarStreet.y, kCarStreet.z, kCarFacingEast);
        CWorld::Add(car);
        return car;
    }
    // A frame as the world steps the car; on status 1 the pedals and the
    // steering are the test's.
    static void Step(CAutomobile& car, float gas = 0.0f, float steer = 0.0f, float brake = 0.0f) {
        car.m_gasPedal = gas;
        car.m_brakePedal = brake;
        car.SetSteerAngle(steer);
        ++CTimer::m_FrameCounter;
        car.ProcessControl();
        car.ProcessShift(false);
        CTimer::m_snTimeInMilliseconds += 20;
    }

    SampleTownStage town_;
    std::vector<std::unique_ptr<coltest::Model>> models_;
    std::vector<CAutomobile*> cars_;
    int32_t kart_ = MI_GOKART;
    int32_t mower_ = MI_LAWNMOWER;
    bool spheres_ = true;
};

TEST_F(Car, ANewCarStandsOnNothingWithItsDoorsHungByItsHandling) {
    CAutomobile* car = Make();
    for (int i = 0; i < CAutomobile::kNumWheels; ++i) {
        EXPECT_EQ(car->m_suspensionCompression[i], 1.0f);
        EXPECT_EQ(car->m_prevSuspensionCompression[i], 1.0f);
    }
    EXPECT_EQ(car->m_numWheelsOnGround, 0);
    EXPECT_EQ(car->m_rearTractionMult, 1.0f);
    EXPECT_TRUE(car->IsType(CAutomobile::GetCAutomobile()));
    EXPECT_TRUE(car->IsType(CVehicle::GetCVehicle()));
    // The saloon's bonnet is hinged at its front (flag 0x4).
    EXPECT_FLOAT_EQ(car->m_doors[0].m_angleB, -0.9424779f);
    EXPECT_FLOAT_EQ(car->m_doors[1].m_angleB, -0.9424779f);
    EXPECT_FLOAT_EQ(car->m_doors[3].m_angleA, 1.2566371f);
    EXPECT_EQ(car->m_damageManager.GetDoorStatus(2), 0);
    // The lines hang a wheel radius below the travel, one per wheel.
    const CColLine* lines = car->SuspensionLines();
    ASSERT_NE(lines, nullptr);
    const tHandlingData& h = *car->m_pHandling;
    EXPECT_FLOAT_EQ(car->m_suspensionLength[0], h.m_suspensionUpperLimit - h.m_suspensionLowerLimit);
    EXPECT_FLOAT_EQ(car->m_suspensionLineLength[0], car->m_suspensionLength[0] + 0.3f);
    EXPECT_FLOAT_EQ(lines[1].m_start.x, lines[0].m_start.x);
    EXPECT_FLOAT_EQ(lines[2].m_start.x, -lines[0].m_start.x);
    EXPECT_GT(lines[0].m_start.y, 0.0f);
    EXPECT_LT(lines[1].m_start.y, 0.0f);

    // A handling without doors leaves the four side doors missing.
    tHandlingData* record = cHandlingDataMgr::getInstance()->GetHandlingData(cHandlingDataMgr::GetHandlingId("saloon"));
    const uint32_t flags = record->m_flags;
    record->m_flags |= CAutomobile::kHfNoDoors;
    CAutomobile* open = Make();
    record->m_flags = flags;
    for (int door = 2; door < 6; ++door) EXPECT_EQ(open->m_damageManager.GetDoorStatus(door), 3) << door;
    EXPECT_EQ(open->m_damageManager.GetDoorStatus(0), 0);

    // A script's parking look-ahead does not outlive a reset.
    open->m_vehicleFlags3 |= CVehicle::kFlag3ParkingLookAhead;
    open->Reset(false);
    EXPECT_EQ(open->m_vehicleFlags3 & CVehicle::kFlag3ParkingLookAhead, 0);
}

TEST_F(Car, AModelWithoutSpheresRunsOnRailsAndAKartGetsEightWheelSpheres) {
    spheres_ = false;
    Describe();
    EXPECT_EQ(Make()->GetStatus(), VEHSTATUS_ON_RAILS);
    CAutomobile* kart = Make(kKartTestModel);
    EXPECT_EQ(kart->GetVehicleClass(), VEHCLASS_GOKART);
    const CColData* data = kart->CarColModel()->m_pColData;
    ASSERT_EQ(data->m_numSpheres, 8);
    EXPECT_FLOAT_EQ(data->m_pSpheres[4].GetRadius(), 1.5f * data->m_pSpheres[0].GetRadius());
    EXPECT_FLOAT_EQ(data->m_pSpheres[0].GetRadius(), 0.15f);
}

TEST_F(Car, SteeringTurnsOutFasterThanItComesBack) {
    CAutomobile* car = Make();
    CTimer::ms_fTimeStep = 0.1f;
    struct Case {
        float from, target, expected;
    } cases[] = {
        {0.0f, 0.5f, 0.1f},     // further out: a whole step
        {0.4f, 0.0f, 0.35f},    // back toward the centre: half a step
        {0.02f, -0.5f, -0.03f}, // across the centre: half a step
        {0.3f, 0.34f, 0.34f},   // within the rate: there at once
    };
    for (const Case& c : cases) {
        car->m_steerAngle = c.from;
        car->SetSteerAngle(c.target);
        EXPECT_FLOAT_EQ(car->m_steerAngle, c.expected) << c.from << " to " << c.target;
    }
}

TEST_F(Car, AnAIDriversWantedDirectionSetsThePedals) {
    CAutomobile* car = Make();
    CarTestDriver driver;
    car->m_seatList.SetDriver(&driver);
    const float top = car->m_pHandling->m_transmission.m_maxVelocity;
    struct Case {
        float speed;      // along the car's forward axis
        CVector dir;      // wanted, in the car's frame
        float brakeBefore;
        float gas, brake;
    } cases[] = {
        {0.5f * top, {0.0f, 1.0f, 0.0f}, 0.0f, 1.0f, 0.0f},      // ahead: full gas
        {0.5f * top, {0.4f, 0.0f, 0.0f}, 0.0f, 1.0f, 0.0f},      // to the side counts as ahead
        {0.5f * top, {0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 1.0f},      // nowhere while moving: stop
        {0.0f, {0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.1f},            // nowhere standing: hold
        {0.5f * top, {0.4f, -0.1f, 0.0f}, 0.3f, 0.7f, 0.3f},     // behind: pedals as they were
        {1.1f * top, {0.0f, 1.0f, 0.0f}, 0.05f, 0.0f, 0.2f},     // too fast: at least 0.2
        {1.1f * top, {0.0f, 1.0f, 0.0f}, 0.5f, 0.0f, 0.5f},
        {1.1f * top, {0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        car->m_vecMoveSpeed = car->GetForwardVector() * c.speed;
        car->m_gasPedal = 0.7f;
        car->m_brakePedal = c.brakeBefore;
        car->ProcessDirection(c.dir);
        EXPECT_FLOAT_EQ(car->m_gasPedal, c.gas) << c.speed << " " << c.dir.x << "," << c.dir.y;
        EXPECT_FLOAT_EQ(car->m_brakePedal, c.brake) << c.speed << " " << c.dir.x << "," << c.dir.y;
    }
    car->m_seatList.RemoveDriver();
}

// The driver's throttle, not the length of his (unit) wanted direction,
// caps the speed he drives to: a race's slow and catch-up factors hold him
// below or let him past the car's top speed; no throttle holds him still.
TEST_F(Car, TheDriversThrottleSetsTheTopSpeedHeDrivesTo) {
    CAutomobile* car = Make();
    CarTestDriver driver;
    car->m_seatList.SetDriver(&driver);
    const float top = car->m_pHandling->m_transmission.m_maxVelocity;
    struct Case {
        float strength, speedOfTop;
        bool gas;
    } cases[] = {{0.5f, 0.6f, false}, {0.7f, 0.6f, true}, {1.0f, 0.8f, true}, {1.0f, 1.1f, false},
                 {1.3f, 1.1f, true},  {0.0f, 0.1f, false}};
    for (const Case& c : cases) {
        driver.strength = c.strength;
        car->m_vecMoveSpeed = car->GetForwardVector() * (c.speedOfTop * top);
        car->m_gasPedal = 0.0f;
        car->m_brakePedal = 0.0f;
        car->ProcessDirection(CVector(0.0f, 1.0f, 0.0f));
        EXPECT_EQ(car->m_gasPedal > 0.0f, c.gas) << c.strength << " at " << c.speedOfTop;
        EXPECT_FLOAT_EQ(car->m_brakePedal, c.gas ? 0.0f : 0.2f) << c.strength << " at " << c.speedOfTop;
    }
    car->m_seatList.RemoveDriver();
}

TEST_F(Car, EachStatusSetsItsPedals) {
    LoadTown();
    struct Case {
        int status;
        float speed;
        float brake;
        bool handbrake;
    } cases[] = {
        {VEHSTATUS_WRECKED, 0.0f, 0.05f, true},
        {VEHSTATUS_PICKED_UP, 0.0f, 0.2f, false},
        {VEHSTATUS_PICKED_UP, 0.2f, 0.0f, false},
        {6, 0.0f, 1.0f, true},
        {6, 0.2f, 0.0f, false},
    };
    for (const Case& c : cases) {
        CAutomobile* car = OnStreet();
        car->SetStatus(c.status);
        // The handbrake starts the other way round.
        if (c.handbrake) {
            car->m_vehicleFlags &= static_cast<uint8_t>(~CVehicle::kFlagHandbrake);
        } else {
            car->m_vehicleFlags |= CVehicle::kFlagHandbrake;
        }
        car->m_gasPedal = 1.0f;
        car->m_hornCounter = 5;
        car->m_steerAngle = 0.1f;
        car->m_vecMoveSpeed = CVector(c.speed, 0.0f, 0.0f);
        car->ProcessControl();
        EXPECT_FLOAT_EQ(car->m_brakePedal, c.brake) << c.status << " at " << c.speed;
        EXPECT_EQ((car->m_vehicleFlags & CVehicle::kFlagHandbrake) != 0, c.handbrake) << c.status;
        EXPECT_EQ(car->m_gasPedal, 0.0f);
        EXPECT_EQ(car->m_hornCounter, 0);
        EXPECT_LT(car->m_steerAngle, 0.1f) << "steered back";
    }
    // Abandoned and empty, the frame ends at once: nothing moves.
    CAutomobile* left = OnStreet();
    left->SetStatus(VEHSTATUS_ABANDONED);
    left->m_vecMoveSpeed = CVector(0.1f, 0.0f, 0.0f);
    left->m_gasPedal = 1.0f;
    left->ProcessControl();
    EXPECT_EQ(left->m_gasPedal, 1.0f);
    EXPECT_EQ(left->m_numWheelsOnGround, 0);
    // On rails the wheels count as down and turn with the speed.
    CAutomobile* railed = OnStreet();
    railed->SetStatus(VEHSTATUS_ON_RAILS);
    railed->m_vecMoveSpeed = railed->GetForwardVector() * 0.1f;
    railed->ProcessControl();
    EXPECT_EQ(railed->m_numWheelsOnGround, 4);
    EXPECT_NE(railed->m_wheelRotation[0], 0.0f);
    EXPECT_EQ(railed->m_wheelRotation[0], railed->m_wheelRotation[3]);
}

TEST_F(Car, ItRestsOnFourLinesThenDrivesAndTurnsDownTheStreet) {
    LoadTown();
    CAutomobile* car = OnStreet();
    car->SetStatus(1);
    for (int frame = 0; frame < 100; ++frame) Step(*car);
    EXPECT_EQ(car->m_numWheelsOnGround, 4);
    EXPECT_GT(car->GetUpVector().z, 0.99f);
    EXPECT_LT(car->m_vecMoveSpeed.Magnitude(), 0.005f) << "at rest";
    for (float c : car->m_prevSuspensionCompression) {
        EXPECT_GT(c, 0.0f);
        EXPECT_LT(c, 1.0f);
    }
    const CVector rest = car->GetPosition();
    // Gas: front-wheel drive pulls it east along the street.
    for (int frame = 0; frame < 100; ++frame) Step(*car, 1.0f);
    EXPECT_GT(car->GetPosition().x, rest.x + 5.0f);
    EXPECT_NEAR(car->GetPosition().y, rest.y, 0.5f) << "straight on";
    EXPECT_GT(car->m_vecMoveSpeed.x, 0.05f);
    EXPECT_EQ(car->m_numWheelsOnGround, 4);
    // Coasting, steering left turns it north.
    const float heading = car->GetHeading();
    for (int frame = 0; frame < 40; ++frame) Step(*car, 0.0f, 0.4f);
    EXPECT_GT(car->GetHeading(), heading + 0.15f);
    // Braking brings it to a stop, still upright.
    for (int frame = 0; frame < 200; ++frame) Step(*car, 0.0f, 0.0f, 1.0f);
    EXPECT_LT(car->m_vecMoveSpeed.Magnitude(), 0.01f);
    EXPECT_GT(car->GetUpVector().z, 0.98f);
}

// Dropped onto a ramp rising one in ten to the east, the braked car rests on
// its four lines tilted with the ground and holds where it stands.
TEST_F(Car, OnASlopeItRestsTiltedOnFourLinesHeldByItsBrakes) {
    LoadTown();
    constexpr int kRampModel = 11991;
    const CVector rampAt(-20.0f, -387.5f, 0.0f);
    coltest::ModelDesc ramp;
    const CVector sw(-10.0f, -4.0f, 0.0f), se(10.0f, -4.0f, 2.0f), ne(10.0f, 4.0f, 2.0f), nw(-10.0f, 4.0f, 0.0f);
    ramp.triangles.push_back({sw, se, ne});
    ramp.triangles.push_back({sw, ne, nw});
    models_.push_back(coltest::MakeModel(ramp));
    CModelInfo::AddSimpleModel(kRampModel, "testramp")->SetColModel(models_.back()->col, false);
    town_.StandOne(kRampModel, rampAt, 0.0f);

    CAutomobile* car = Make();
    car->SetHeading(kCarFacingEast);
    car->SetPosition(rampAt + CVector(0.0f, 0.0f, 2.5f));  // dropped onto it
    CWorld::Add(car);
    car->SetStatus(1);
    for (int frame = 0; frame < 150; ++frame) Step(*car, 0.0f, 0.0f, 1.0f);
    const CVector settled = car->GetPosition();
    for (int frame = 0; frame < 150; ++frame) Step(*car, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(car->m_numWheelsOnGround, 4);
    EXPECT_NEAR(car->GetForwardVector().z, 0.0995f, 0.02f) << "nose up the slope";
    EXPECT_NEAR(car->GetRightVector().z, 0.0f, 0.02f) << "level across it";
    EXPECT_NEAR(car->GetPosition().z, 1.0f + car->m_heightAboveRoad, 0.5f) << "on the ramp, not through it";
    // The tyres' grip holds it but for a slow creep: a few centimetres a
    // second.
    EXPECT_LT((car->GetPosition() - settled).Magnitude(), 0.3f) << "held by its brakes over three seconds";
    EXPECT_LT(car->m_vecMoveSpeed.Magnitude(), 0.005f);
}

TEST_F(Car, TheWorldsEdgeTurnsACarBack) {
    LoadTown();
    struct Case {
        CVector at, speed;
        float heading, turned;
    } cases[] = {
        {{851.0f, 0.0f, 0.0f}, {0.2f, 0.0f, 0.0f}, -1.0f, 1.0f},
        {{-851.0f, 0.0f, 0.0f}, {-0.2f, 0.0f, 0.0f}, 1.0f, -1.0f},
        {{0.0f, 851.0f, 0.0f}, {0.0f, 0.2f, 0.0f}, 0.5f, kCarPi - 0.5f},
        {{0.0f, -851.0f, 0.0f}, {0.0f, -0.2f, 0.0f}, -2.5f, -kCarPi + 2.5f},
    };
    for (const Case& c : cases) {
        CAutomobile* car = Make();
        car->SetStatus(1);
        car->SetPosition(c.at);
        car->SetHeading(c.heading);
        car->m_vecMoveSpeed = c.speed;
        car->ProcessControl();
        EXPECT_LT(DotProduct(car->m_vecMoveSpeed, c.speed), 0.0f) << c.at.x << "," << c.at.y;
        EXPECT_NEAR(car->GetHeading(), c.turned, 1e-4f) << c.at.x << "," << c.at.y;
    }
}

TEST_F(Car, PlacedWhereThereIsNoGroundItKeepsTheGivenHeightAndStaysLevel) {
    CAutomobile* car = Make();
    car->PlaceOnGround(10.0f, 20.0f, 3.0f, 0.5f + 2.0f * kCarPi);
    EXPECT_EQ(car->GetPosition(), CVector(10.0f, 20.0f, 3.0f));
    EXPECT_NEAR(car->GetHeading(), 0.5f, 1e-5f);
    EXPECT_NEAR(car->GetUpVector().z, 1.0f, 1e-6f);
}

TEST_F(Car, ASmallCarOnItsSideIsRightedAndAKartDrivesOn) {
    LoadTown();
    CAutomobile* kart = OnStreet(kKartTestModel);
    kart->SetStatus(1);
    for (int frame = 0; frame < 60; ++frame) Step(*kart);
    ASSERT_EQ(kart->m_numWheelsOnGround, 4);
    // Rolled a little, the ground's torque pushes it back level.
    kart->m_groundNormal = CVector(0.3f, 0.0f, 0.954f);
    const CVector before = kart->m_vecTurnSpeed;
    kart->UpdateStabilization();
    const float roll = DotProduct(kart->m_vecTurnSpeed - before, kart->GetRightVector());
    EXPECT_NE(roll, 0.0f);
    // The same tilt the other way turns the other way.
    kart->m_vecTurnSpeed = before;
    kart->m_groundNormal = CVector(-0.3f, 0.0f, 0.954f);
    kart->UpdateStabilization();
    EXPECT_LT(roll * DotProduct(kart->m_vecTurnSpeed - before, kart->GetRightVector()), 0.0f);
    kart->m_vecTurnSpeed = before;
    // Rear-wheel drive: driven, it goes east and stays upright.
    const float x = kart->GetPosition().x;
    for (int frame = 0; frame < 100; ++frame) Step(*kart, 1.0f);
    EXPECT_GT(kart->GetPosition().x, x + 3.0f);
    EXPECT_GT(kart->GetUpVector().z, 0.95f);
}

// Off the gas a car coasts to a stop on its wheels' rolling brake, the light
// mower as the heavy saloon. Braking hard locks the wheels, and a locked
// wheel holds no more than its grip, about what the rolling brake takes:
// the brake stops it no later, but hardly sooner.
TEST_F(Car, OffTheGasItCoastsToAStopAndItsBrakeStopsItNoLater) {
    LoadTown();
    for (int model : {kMowerTestModel, kSaloonTestModel}) {
        const auto framesToStop = [&](float brake) {
            CAutomobile* car = OnStreet(model);
            car->SetStatus(1);
            for (int frame = 0; frame < 60; ++frame) Step(*car);
            for (int frame = 0; frame < 100; ++frame) Step(*car, 1.0f);
            EXPECT_GT(DotProduct(car->m_vecMoveSpeed, car->GetForwardVector()), 0.09f) << model << " up to speed";
            int frames = 0;
            while (frames < 500 && DotProduct(car->m_vecMoveSpeed, car->GetForwardVector()) > 0.005f) {
                Step(*car, 0.0f, 0.0f, brake);
                ++frames;
            }
            CWorld::Remove(car);
            return frames;
        };
        const int coasting = framesToStop(0.0f), braking = framesToStop(1.0f);
        EXPECT_LT(coasting, 100) << model << " coasts to a stop within two seconds";
        EXPECT_LE(braking, coasting) << model;
    }
}

}  // namespace

namespace {

// The player's pad: both pedals held hard at a standstill make a burnout,
// a stick held to one side a steady steer at its share of the lock; on the
// arcade car the fire button launches a rocket ahead of it at most every
// half second, moving with the car.
TEST_F(Car, ThePadsPedalsBurnOutTheStickSteersSteadilyAndTheArcadeCarFires) {
    const int32_t arcade = MI_ARC_1, firstWeapon = MI_FIRSTWEAPON;
    MI_ARC_1 = kSaloonTestModel;
    MI_FIRSTWEAPON = 290;
    CAutomobile* car = OnStreet();
    CPed driver;
    driver.m_nPedType = PedTypeEnum::PLAYER1;
    car->m_seatList.SetDriver(&driver);
    car->SetStatus(VEHSTATUS_PLAYER);
    CWeaponModelInfo* rocketModel = CModelInfo::AddWeaponModel(290, "brocket");
    ASSERT_NE(rocketModel, nullptr);
    remote::ResetHost();
    remote::ScriptPlayer pad;
    std::string error;
    // The fire button tapped every 100 ms: a rocket at the first tap and
    // the first after half a second, not the taps between.
    std::string script = "0 0 connect nunchuk\n0 0 press A\n0 0 press UP\n0 0 stick 1 0\n";
    for (int t = 50; t < 1200; t += 100)
        script += std::to_string(t) + " 0 press B\n" + std::to_string(t + 40) + " 0 release B\n";
    ASSERT_TRUE(pad.Load(script, &error)) << error;
    pad.AdvanceTo(0);
    CPads::GetPad(0)->Init(0);

    float steady = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
        if (frame == 50) steady = car->m_steerAngle;
        pad.AdvanceBy(20);
        CPads::GetPad(0)->Update();
        CTimer::m_snTimeInMilliseconds += 20;
        car->ProcessControlInputs();
    }
    EXPECT_EQ(car->m_burnout, 1) << "both pedals held at a standstill";
    EXPECT_FLOAT_EQ(car->m_brakePedal, 1.0f);
    EXPECT_FLOAT_EQ(car->m_gasPedal, car->m_gasPedalScale);
    // The steer input has eased to the stick and holds; the angle is its
    // square's share of the lock, on the input's side.
    const float lock = car->m_pHandling->m_steeringLock * kCarPi / 180.0f;
    const float input = car->m_steerInput;
    EXPECT_GT(std::fabs(input), 0.9f);
    EXPECT_NEAR(car->m_steerAngle, steady, 1e-3f) << "a steady steer";
    EXPECT_NEAR(car->m_steerAngle, (input < 0.0f ? -1.0f : 1.0f) * input * input * lock, 1e-3f);
    int rockets = 0;
    for (int slot = 0; slot < CProjectileInfo::kNumProjectiles; ++slot) {
        CProjectile* rocket = CProjectileInfo::GetProjectile(slot);
        if (rocket == nullptr || CProjectileInfo::GetPedWhoFiredIt(slot) != &driver) continue;
        ++rockets;
        EXPECT_EQ(CProjectileInfo::GetProjectileWeaponType(slot), 290);
        EXPECT_GT(DotProduct(rocket->GetPosition() - car->GetPosition(), car->GetForwardVector()), 1.5f) << "ahead";
    }
    EXPECT_EQ(rockets, 2);
    CProjectileInfo::RemoveAllProjectiles();
    car->m_seatList.RemoveDriver();
    remote::ResetHost();
    *CPads::GetPad(0) = Pad();
    MI_ARC_1 = arcade;
    MI_FIRSTWEAPON = firstWeapon;
}

}  // namespace
