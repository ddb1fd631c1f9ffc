#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInputManager.h"
#include "game/collision/ColModel.h"
#include "game/core/CutsceneActivity.h"
#include "game/core/ModelIndices.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/tuning/PedButes.h"
#include "game/vehicles/BalanceMeter.h"
#include "game/vehicles/Bike.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/world/Building.h"
#include "game/world/ColStore.h"
#include "game/world/SurfaceTable.h"
#include "game/world/World.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"
#include "support/ColTestModels.h"
#include "support/PadPress.h"
#include "support/TestVehicle.h"
#include "support/TownBikeRide.h"
#include "support/TownStage.h"
#include "support/WorldTestSupport.h"
#include "writers/formats/SampleTown.h"
#include "writers/formats/TownPlan.h"

namespace {

BalanceMeter Configured(float strength, float rate, float maxStrength) {
    BalanceMeter m;
    m.m_balancedRange = 0.4f;
    m.m_fallStrength = strength;
    m.m_fallStrengthRate = rate;
    m.m_maxFallStrength = maxStrength;
    m.m_startKick = 0.0f;
    m.Reset();
    return m;
}

TEST(BalanceMeter, WithoutAKickItStaysUprightAndThePushIsCarriedOn) {
    CTimer::ms_fTimeStep = 1.0f;
    const float gain = PlayerButes::Current().m_fBalanceInputGain;
    BalanceMeter m = Configured(0.05f, 0.0f, 0.05f);
    for (int i = 0; i < 100; ++i) m.Update(0.0f);
    EXPECT_EQ(m.m_tiltAngle, 0.0f);
    EXPECT_EQ(m.m_fallStrength, 0.05f);  // no growth at rate 0
    m.Update(1.0f);
    EXPECT_FLOAT_EQ(m.m_tiltAngle, gain * 0.05f);
    EXPECT_FLOAT_EQ(m.m_tiltSpeed, gain * 0.05f);  // becomes next frame's speed
    const float before = m.m_tiltAngle;
    m.Update(0.0f);
    EXPECT_GT(m.m_tiltAngle - before, gain * 0.05f);  // carried, plus the fall
}

TEST(BalanceMeter, FallStrengthGrowsToItsLimit) {
    CTimer::ms_fTimeStep = 2.0f;
    BalanceMeter m = Configured(0.01f, 0.02f, 0.08f);
    m.Update(0.0f);
    EXPECT_FLOAT_EQ(m.m_fallStrength, 0.05f);
    m.Update(0.0f);
    EXPECT_FLOAT_EQ(m.m_fallStrength, 0.08f);
    CTimer::ms_fTimeStep = 1.0f;
}

TEST(BalanceMeter, BalancedStrictlyInsideHalfTheRange) {
    BalanceMeter m = Configured(0.0f, 0.0f, 0.0f);
    struct Case {
        float tilt;
        bool balanced;
    } cases[] = {{0.0f, true}, {0.1999f, true}, {0.2f, false}, {-0.2f, false}, {-0.1999f, true}};
    for (const Case& c : cases) {
        m.m_tiltAngle = c.tilt;
        EXPECT_EQ(m.GetIsBalanced(), c.balanced) << c.tilt;
    }
}

TEST(BalanceMeter, AZeroTimeStepKeepsTheTiltAndDropsTheSpeed) {
    BalanceMeter m = Configured(0.05f, 0.01f, 0.1f);
    m.m_tiltAngle = 0.1f;
    m.m_tiltSpeed = 0.02f;
    CTimer::ms_fTimeStep = 0.0f;
    m.Update(1.0f);
    EXPECT_EQ(m.m_tiltAngle, 0.1f);
    EXPECT_EQ(m.m_tiltSpeed, 0.0f);
    EXPECT_EQ(m.m_fallStrength, 0.05f);
    CTimer::ms_fTimeStep = 1.0f;
}

// Near a right angle the tangent would flip sign and pull the tilt back:
// the tilt stops at the limit, unbalanced, even with a huge range.
TEST(BalanceMeter, TheTiltStopsAtARightAngleUnbalanced) {
    CTimer::ms_fTimeStep = 1.0f;
    BalanceMeter m = Configured(0.5f, 0.0f, 0.5f);
    m.m_balancedRange = 10.0f;
    m.m_tiltAngle = 1.5f;
    for (int i = 0; i < 20; ++i) m.Update(0.0f);
    EXPECT_FLOAT_EQ(m.m_tiltAngle, BalanceMeter::kTiltLimit);
    EXPECT_FALSE(m.GetIsBalanced());
    m.m_tiltAngle = -1.5f;
    m.m_tiltSpeed = 0.0f;
    for (int i = 0; i < 20; ++i) m.Update(0.0f);
    EXPECT_FLOAT_EQ(m.m_tiltAngle, -BalanceMeter::kTiltLimit);
}

}  // namespace

// ---------------------------------------------------------------------------
// The bike, on its own and in the sample town.

namespace {

using testing::Test;

constexpr int kBikeModel = 11980;
// The road's middle, the pond's middle (its water at z = 0).
const CVector kBikeStreet(-55.0f, -387.5f, 0.0f);
const CVector kBikePond(62.5f, -337.5f, 0.0f);
constexpr float kBikeFacingEast = -1.5707964f;

// A rider whose wanted direction the test sets and who remembers the hit
// reactions played on him.
class BikeTestRider : public CPed {
public:
    CVector GetMotionIntentionDirection() const override { return wanted; }
    float GetMotionIntentionSpeed() const override { return strength; }
    bool PlayHitReaction(float damage, float, CPed*, int, CVector*, CVector*, ActionNode*, bool, const char* node,
                         bool, float, float, bool, bool, bool, int, float, CollisionType) override {
        reactions.push_back(node != nullptr ? node : "");
        lastDamage = damage;
        return true;
    }
    CVector wanted;
    float strength = 1.0f;
    std::vector<std::string> reactions;
    float lastDamage = 0.0f;
};

class Bike : public Test {
protected:
    void SetUp() override {
        test_world::StartPoolsAndWorld();
        CColStore::Initialise();
        ASSERT_TRUE(testvehicle::LoadSampleHandling());
        CTimer::ms_fTimeStep = 1.0f;
        CTimer::m_snTimeInMilliseconds = 100000;
        CModelInfo::Initialise();
        DescribeBike();
        // The grips a world has without its surface file, whatever an
        // earlier test read.
        CSurfaceTable::UseDefaultTable();
    }
    // The bike's description: the bicycle's handling, a body box.
    void DescribeBike() {
        coltest::ModelDesc body;
        body.boxes.push_back(coltest::Box({-0.25f, -0.5f, 0.0f}, {0.25f, 0.5f, 1.0f}));
        model_ = coltest::MakeModel(body);
        CVehicleModelInfo* mi = CVehicleModelInfo::GetVehicleModelInfo(kBikeModel);
        if (mi == nullptr) mi = CModelInfo::AddVehicleModel(kBikeModel, "testbike", false);
        ASSERT_NE(mi, nullptr);
        mi->m_vehicleClass = 1;
        mi->m_wheelScale = 0.6f;
        mi->m_handlingId = static_cast<int16_t>(cHandlingDataMgr::GetHandlingId("bicycle"));
        mi->SetColModel(model_->col, false);
    }
    void TearDown() override {
        for (CBike* b : bikes_) {
            b->m_seatList.RemoveDriver();  // the riders are the test's to delete
            CWorld::Remove(b);
            delete b;
        }
        for (CPed* p : riders_) delete p;
        town_.TakeDown();
        CColStore::Shutdown();
        CModelInfo::Initialise();
        MI_SCOOTER = scooter_;
        MI_BIKECOP = copBike_;
    }
    // A script's bike sleeps where the streamed collision is out: the town
    // tests make ambient ones.
    CBike* Make(unsigned char creator = CREATOR_SCRIPT) {
        auto* b = new CBike(kBikeModel, creator);
        bikes_.push_back(b);
        return b;
    }
    // The bike of a class by its model (scooter, police bike).
    CBike* MakeOfClass(int32_t& global) {
        global = kBikeModel;
        return Make();
    }
    BikeTestRider* Ride(CBike* bike) {
        auto* rider = new BikeTestRider();
        riders_.push_back(rider);
        bike->AddRider(rider);
        return rider;
    }
    void LoadTown() {
        ASSERT_TRUE(town_.Stand([](const formats::TownModelEntry& m) {
            return SampleTownStage::Tiles(m) || m.name == "town_bollard";
        })) << town_.Failure();
        DescribeBike();
    }
    void Stand(int model, const CVector& at, float heading) { town_.StandOne(model, at, heading); }
    // A frame as the world steps it; a rider left on status 1 keeps the
    // pedals the test gives.
    static void Step(CBike& bike, float gas = 0.0f, float steer = 0.0f) {
        bike.m_gasPedal = gas;
        if (steer != 0.0f || bike.m_steerAngle != 0.0f) bike.SetSteerAngle(steer);
        bike.ProcessControl();
        bike.ProcessShift(false);
        CTimer::m_snTimeInMilliseconds += 20;
    }

    std::unique_ptr<coltest::Model> model_;
    // Models of the street's stones: they outlive the buildings placed from them.
    std::vector<std::unique_ptr<coltest::Model>> streetModels_;
    std::vector<CBike*> bikes_;
    std::vector<CPed*> riders_;
    SampleTownStage town_;
    int32_t scooter_ = MI_SCOOTER, copBike_ = MI_BIKECOP;
};

TEST_F(Bike, ANewBikeStandsReadyWithoutARider) {
    CBike* b = Make();
    EXPECT_TRUE(b->IsBike());
    EXPECT_EQ(b->m_vehicleType, VEHICLE_TYPE_BIKE);
    EXPECT_EQ(b->GetVehicleClass(), VEHCLASS_BICYCLE);
    EXPECT_EQ(b->m_pedalSoundState, 1);
    EXPECT_EQ(b->m_turnSpeedMemory, 1.0f);
    EXPECT_EQ(b->m_wheelRatio[0], 1.0f);
    EXPECT_EQ(b->m_wheelRatio[1], 1.0f);
    EXPECT_EQ(b->m_sprintAmount, 0.0f);
    EXPECT_EQ(b->GetStatus(), VEHSTATUS_PHYSICS);
    ASSERT_NE(b->m_pBikeHandling, nullptr);
    // Two suspension lines and the eight spheres, five counted riderless.
    const CColModel* col = b->BikeColModel();
    EXPECT_EQ(col->m_pColData->m_numLines, 2);
    EXPECT_EQ(col->m_pColData->m_numSpheres, CBike::kNumSpheresRiderless);
    EXPECT_GT(b->m_suspensionLength[0], 0.0f);
    EXPECT_GT(b->GetHeightAboveRoad(), 0.0f);
    Ride(b);
    b->UpdateCollisionSpheres();
    EXPECT_EQ(col->m_pColData->m_numSpheres, CBike::kNumSpheres);
    // A reset lifts the bike by 1 and takes the rider off.
    b->SetPosition(CVector(1.0f, 2.0f, 3.0f));
    b->ResetBike(false);
    EXPECT_FLOAT_EQ(b->GetPosition().z, 4.0f);
    EXPECT_EQ(b->Rider(), nullptr);
}

TEST_F(Bike, SteeringSlewsAndShrinksWithSpeed) {
    CBike* b = Make();
    // 0.2 a step with the defaults, out and back alike.
    struct Case {
        float from, target, after;
    } cases[] = {{0.0f, 0.5f, 0.2f}, {0.3f, -0.3f, 0.1f}, {0.1f, 0.3f, 0.3f}, {0.3f, 0.25f, 0.25f}};
    for (const Case& c : cases) {
        b->m_steerAngle = c.from;
        b->SetSteerAngle(c.target);
        EXPECT_FLOAT_EQ(b->m_steerAngle, c.after) << c.from << " to " << c.target;
    }
    const float lock = b->m_pHandling->m_steeringLock;
    b->m_vecMoveSpeed = CVector(0.0f, -0.1f, 0.0f);  // backwards
    EXPECT_EQ(b->GetMaxTurnAngleAtCurrentSpeed(), lock);
    b->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(b->GetMaxTurnAngleAtCurrentSpeed(), lock);
    // Far past the top speed the floor of min(fraction, 0.1) holds.
    b->m_pedalSoundState = 3;
    b->m_vecMoveSpeed = CVector(0.0f, 10.0f, 0.0f);
    const float r = b->m_pBikeHandling->minTurnFraction;
    EXPECT_FLOAT_EQ(b->GetMaxTurnAngleAtCurrentSpeed(), lock * std::min(r, 0.1f));
    // Slower turns further.
    b->m_vecMoveSpeed = CVector(0.0f, 0.05f, 0.0f);
    const float slow = b->GetMaxTurnAngleAtCurrentSpeed();
    b->m_vecMoveSpeed = CVector(0.0f, 0.2f, 0.0f);
    EXPECT_GT(slow, b->GetMaxTurnAngleAtCurrentSpeed());
}

TEST_F(Bike, SprintClimbsWithQuickStrokesAndDecays) {
    CBike* b = Make();
    const BikeButes& butes = BikeButes::Current();
    b->m_sprintAmount = 1.05f;
    b->IncBoost(0.0f);
    CTimer::m_snTimeInMilliseconds += 300;
    b->IncBoost(0.1f);
    EXPECT_FLOAT_EQ(b->m_sprintAmount, 1.15f);
    b->UpdateSprintAmount();  // two recent strokes: slow decay, up to 1.1
    EXPECT_FLOAT_EQ(b->m_sprintAmount, 1.1f);
    b->UpdateSprintAmount();
    EXPECT_FLOAT_EQ(b->m_sprintAmount, 1.1f - 0.1f * butes.m_fSprintDecay);
    CTimer::m_snTimeInMilliseconds += 400;
    b->UpdateSprintAmount();  // no stroke for 400 ms: full rate, at most 1
    EXPECT_FLOAT_EQ(b->m_sprintAmount, 1.0f);
    b->UpdateSprintAmount();
    EXPECT_FLOAT_EQ(b->m_sprintAmount, 1.0f - butes.m_fSprintDecay);
    // The reachable speed follows the sprint; a player pedals for his
    // desired speed, none when it is 0.
    b->m_sprintAmount = 0.0f;
    EXPECT_FLOAT_EQ(b->GetMaxSpeed(), b->m_pHandling->m_transmission.m_maxVelocity * butes.m_fMinSprintSpeedFraction);
}

TEST_F(Bike, DamagePointsRiseInAStraightLineHeldAtBothEnds) {
    CBike* b = Make();
    CTimer::ms_fTimeStepNonClipped = 20.0f;
    b->m_vecMoveSpeed = CVector(1.0f, 0.0f, 0.0f);
    const float unit = b->GetPlanarVelocity();
    ASSERT_GT(unit, 0.0f);
    // By p = 3.6 x the planar speed: 0 up to 0, 250 from 72 on.
    struct Case {
        float p, points;
    } cases[] = {{0.0f, 0.0f}, {18.0f, 62.5f}, {36.0f, 125.0f}, {71.9f, 249.65f}, {72.0f, 250.0f}, {150.0f, 250.0f}};
    for (const Case& c : cases) {
        b->m_vecMoveSpeed = CVector(0.0f, c.p / (3.6f * unit), 0.0f);
        EXPECT_NEAR(b->GetCollisionDamagePoints(), c.points, 0.05f) << c.p;
    }
}

TEST_F(Bike, TheRiderFallsOffByTiltAndSpeedButNeverThePolice) {
    struct Case {
        float upZ, speed2;
        bool falls;
    } cases[] = {{0.05f, 0.01f, true}, {0.05f, 0.5f, false}, {-0.29f, 0.5f, false}, {-0.31f, 0.5f, true}};
    for (const Case& c : cases) {
        CBike* b = Make();
        BikeTestRider* rider = Ride(b);
        CMatrix m;
        m.SetRotateY(std::acos(c.upZ));
        m.pos = CVector(0.0f, 0.0f, 1.0f);
        b->SetMatrix(m, false);
        b->m_vecMoveSpeed = CVector(0.0f, std::sqrt(c.speed2), 0.0f);
        CVector point(0.0f, 0.0f, 0.0f);
        b->CheckForFallingOff(point);
        EXPECT_EQ(b->Rider() == nullptr, c.falls) << c.upZ << " " << c.speed2;
        EXPECT_EQ(rider->reactions.size(), c.falls ? 1u : 0u);
    }
    CBike* police = MakeOfClass(MI_BIKECOP);
    ASSERT_EQ(police->GetVehicleClass(), VEHCLASS_COP_BIKE);
    Ride(police);
    for (int reason : {CBike::kKnockSank, CBike::kKnockFell, CBike::kKnockHit}) {
        police->KnockOffRider(reason, nullptr, nullptr, false);
        EXPECT_NE(police->Rider(), nullptr);
    }
}

TEST_F(Bike, LeansIntoATurnAndStandsUprightAtRest) {
    CBike* b = Make();
    Ride(b);
    b->m_bikeFlags |= CBike::kHasRider;
    b->m_wheelContactTimer[0] = b->m_wheelContactTimer[1] = 2.0f;
    b->m_wheelsOnGround = 2;
    const float top = b->m_pHandling->m_transmission.m_maxVelocity;
    b->m_steerAngle = 0.1f;
    b->UpdateLean(b->m_vecMoveSpeed);
    EXPECT_EQ(b->m_leanAngle, 0.0f) << "at rest no lean whatever the steering";
    b->m_vecMoveSpeed = CVector(0.0f, top, 0.0f);
    b->UpdateLean(b->m_vecMoveSpeed);
    EXPECT_FLOAT_EQ(b->m_leanAngle, -0.3f) << "into the turn, clamped to MaxLean";
    b->m_powerSlideMultiplier = 0.5f;
    b->UpdateLean(b->m_vecMoveSpeed);
    EXPECT_FLOAT_EQ(b->m_leanAngle, -0.555f);
}

TEST_F(Bike, TheStandAndThePadlock) {
    // A scooter left alone at a standstill puts itself on its stand; a
    // knock that tips it past 0.35 takes it off.
    CBike* s = MakeOfClass(MI_SCOOTER);
    ASSERT_EQ(s->GetVehicleClass(), VEHCLASS_SCOOTER);
    s->UpdateStabilization();
    EXPECT_NE(s->m_bikeFlags & CBike::kParked, 0);
    s->m_vecMoveSpeed = CVector(0.1f, 0.0f, 0.0f);
    CMatrix m;
    m.SetRotateY(0.5f);
    s->SetMatrix(m, false);
    s->UpdateStabilization();
    EXPECT_EQ(s->m_bikeFlags & CBike::kParked, 0);
    // Parked, the brake is held.
    CBike* b = Make();
    b->m_bikeFlags |= CBike::kParked;
    float accel = 0.0f, brake = 0.0f;
    b->UpdatePhysics(accel, brake);
    EXPECT_EQ(b->m_brakePedal, 1.0f);
    // Padlocked: the brake is 1000 a step and the shift moves nothing.
    b->m_bikeFlags = CBike::kPadlocked;
    b->m_brakePedal = 0.0f;
    b->UpdatePhysics(accel, brake);
    EXPECT_FLOAT_EQ(brake, 1000.0f);
    b->SetPosition(CVector(0.0f, 0.0f, 5.0f));
    b->m_vecMoveSpeed = CVector(0.0f, 1.0f, 0.0f);
    b->ProcessShift(false);
    EXPECT_EQ(b->GetPosition(), CVector(0.0f, 0.0f, 5.0f));
}

TEST_F(Bike, SlideDashHopAndAirControl) {
    CBike* b = Make();
    BikeTestRider* rider = Ride(b);
    rider->m_pMyVehicle = b;
    b->m_wheelRatioPrev[0] = b->m_wheelRatioPrev[1] = 0.5f;
    // An AI request starts a slide at once, whatever the speed.
    b->m_powerSliding = 1;
    b->UpdatePowerSlide();
    EXPECT_EQ(b->m_powerSlideMultiplier, 1.0f);
    EXPECT_EQ(b->m_timeOfLastPowerSlide, CTimer::m_snTimeInMilliseconds);
    // Without the request the running slide ends at once.
    b->m_powerSliding = 0;
    b->UpdatePowerSlide();
    EXPECT_EQ(b->m_powerSlideMultiplier, 0.0f);
    // A hop at rest on level ground: hopForce x mass, mostly straight up.
    b->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
    b->SetHop(1.0f);
    b->ProcessHop();
    const float lift = b->m_pBikeHandling->hopForce;
    EXPECT_NEAR(b->m_vecMoveSpeed.z, lift, 1e-6f);
    EXPECT_EQ(b->m_hop, 0.0f);
    // Both wheels off the ground: the air-trick state makes two trails;
    // landing removes them.
    b->SetAirTrickControl(true);
    EXPECT_TRUE(b->m_airTrickControl);
    EXPECT_NE(b->m_airTrickBlur[0], -1);
    EXPECT_NE(b->m_airTrickBlur[1], -1);
    b->SetAirTrickControl(false);
    EXPECT_FALSE(b->m_airTrickControl);
    EXPECT_EQ(b->m_airTrickBlur[0], -1);
    EXPECT_EQ(b->m_airTrickBlur[1], -1);
}

TEST_F(Bike, TyresBrakeWhenRollingAndSkidWithTheRearInTheAir) {
    CBike* b = Make();
    Ride(b);  // a riderless bike lying over pushes nothing
    tWheelState state = WHEEL_STATE_NORMAL;
    const CVector forward(0.0f, 1.0f, 0.0f), right(1.0f, 0.0f, 0.0f), offset(0.0f, 0.6f, -0.3f);
    // Rolling without gas or brake: the rolling brake of 0.014 x friction
    // / (200 + mass).
    b->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
    b->m_gasPedal = 0.0f;
    b->ProcessBikeWheel(forward, right, CVector(0.0f, 0.3f, 0.0f), offset, 2, 0.0f, 0.0f, 1.0f, 1.0f, 1, nullptr,
                        &state, BIKE_WHEEL_REAR, 0);
    const float rolling = 0.014f * 0.9f / (200.0f + b->m_fMass);
    EXPECT_NEAR(b->m_vecMoveSpeed.y, -rolling, 1e-7f);
    EXPECT_EQ(state, WHEEL_STATE_NORMAL);
    // The front wheel while the rear is in the air: no side grip, skidding.
    b->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
    b->ProcessBikeWheel(forward, right, CVector(0.2f, 0.0f, 0.0f), offset, 2, 0.0f, 0.0f, 1000.0f, 1.0f, 0, nullptr,
                        &state, BIKE_WHEEL_FRONT_REAR_AIRBORNE, 0);
    EXPECT_EQ(state, WHEEL_STATE_SKIDDING);
    EXPECT_EQ(b->m_vecMoveSpeed.x, 0.0f);
    // The skid latch clears once the wheel rolls normally again.
    EXPECT_FALSE(b->m_alreadySkidding);
    b->ProcessBikeWheel(forward, right, CVector(0.0f, 0.0f, 0.0f), offset, 2, 0.0f, 0.0f, 1.0f, 1.0f, 0, nullptr,
                        &state, BIKE_WHEEL_FRONT, 0);
    EXPECT_TRUE(b->m_alreadySkidding);
    b->ProcessBikeWheel(forward, right, CVector(0.0f, 0.0f, 0.0f), offset, 2, 0.0f, 0.0f, 1.0f, 1.0f, 0, nullptr,
                        &state, BIKE_WHEEL_FRONT, 0);
    EXPECT_FALSE(b->m_alreadySkidding);
    // A burst is once only.
    b->BurstTyre(1, false);
    EXPECT_EQ(b->m_tyreState[1], 1);
    b->BurstTyre(1, false);
    EXPECT_EQ(b->m_tyreState[1], 1);
}

TEST_F(Bike, TheScootersLightsFollowTheHourAndTheFog) {
    CBike* s = MakeOfClass(MI_SCOOTER);
    s->m_nRandomSeed = 45;  // seed & 63 = 45, and 45 / 50000 of fog or wet
    struct Case {
        int hour, minute;
        float fog;
        bool on;
    } cases[] = {{20, 30, 0.0f, false}, {20, 46, 0.0f, true}, {7, 44, 0.0f, true},
                 {7, 45, 0.0f, false}, {12, 0, 0.01f, true},  {12, 0, 0.0005f, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(s->LightsWanted(c.hour, c.minute, c.fog, 0.0f), c.on) << c.hour << ":" << c.minute;
    }
    // An abandoned scooter keeps its lights while the camera is near.
    s->m_vehicleFlags |= CVehicle::kFlagLightsOn;
    s->SetStatus(VEHSTATUS_ABANDONED);
    s->SetPosition(CVector(0.0f, 0.0f, 0.0f));
    s->UpdateLightsFlag(false, CVector(50.0f, 40.0f, 0.0f));
    EXPECT_NE(s->m_vehicleFlags & CVehicle::kFlagLightsOn, 0);
    s->UpdateLightsFlag(false, CVector(60.0f, 41.0f, 0.0f));
    EXPECT_EQ(s->m_vehicleFlags & CVehicle::kFlagLightsOn, 0);
}

// Smoke from a running engine whose handling allows it (a bicycle's does
// not), from the bike itself while its model has no pipe; the shadow goes
// with a rider, or with none outside cutscenes.
TEST_F(Bike, ExhaustSmokesFromARunningEngineAndTheShadowIsCast) {
    const auto count = [](const char* point) {
        int n = 0;
        for (const std::string& call : trace::Take()) n += call.rfind(point, 0) == 0 ? 1 : 0;
        return n;
    };
    CBike* b = Make();
    tHandlingData handling = *b->m_pHandling;
    EXPECT_NE(handling.m_flags & 0x100000u, 0u) << "the bicycle's line has no exhaust";
    Ride(b);
    b->m_gasPedal = 1.0f;  // (1.1 + 1) x at least 1 always smokes
    trace::Enable(true);
    trace::Clear();
    b->AddExhaust();
    EXPECT_EQ(count("CParticle::AddParticle"), 0);
    handling.m_flags &= ~0x100000u;
    b->m_pHandling = &handling;
    b->AddExhaust();
    EXPECT_EQ(count("CParticle::AddParticle"), 1);
    b->m_vecMoveSpeed = b->GetForwardVector() * (131.0f / 180.0f);
    b->AddExhaust();
    EXPECT_EQ(count("CParticle::AddParticle"), 0) << "too fast to smoke";
    b->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
    b->m_vehicleFlags &= static_cast<uint8_t>(~CVehicle::kFlagEngineOn);
    b->AddExhaust();
    EXPECT_EQ(count("CParticle::AddParticle"), 0) << "engine off";

    b->AddShadow();
    EXPECT_EQ(count("Shadows::AddShadowVehicle"), 1);
    b->m_seatList.RemoveDriver();
    CutsceneActivity::ms_bProcessing = true;
    b->AddShadow();
    CutsceneActivity::ms_bProcessing = false;
    EXPECT_EQ(count("Shadows::AddShadowVehicle"), 0) << "a riderless bike in a cutscene";
    trace::Enable(false);
}

// Eastwards along the main street: a kerb stone across the road 5 m ahead,
// then a ramp rising 1 m over 15 m.
TEST_F(Bike, RidesTheStreetOverAKerbAndUpASlope) {
    LoadTown();
    coltest::ModelDesc kerb;
    kerb.boxes.push_back(coltest::Box({-0.15f, -4.0f, 0.0f}, {0.15f, 4.0f, 0.08f}));
    auto& kerbModel = streetModels_.emplace_back(coltest::MakeModel(kerb));
    CModelInfo::AddSimpleModel(11991, "bikekerb")->SetColModel(kerbModel->col, false);
    Stand(11991, CVector(-50.0f, kBikeStreet.y, 0.0f), 0.0f);
    coltest::ModelDesc ramp;
    const float x0 = 0.0f, x1 = 15.0f, y0 = -4.0f, y1 = 4.0f, h = 1.0f;
    ramp.triangles.push_back({{x0, y0, 0.0f}, {x0, y1, 0.0f}, {x1, y0, h}, 0});
    ramp.triangles.push_back({{x1, y0, h}, {x0, y1, 0.0f}, {x1, y1, h}, 0});
    ramp.triangles.push_back({{x1, y0, h}, {x1, y1, h}, {x1 + 20.0f, y0, h}, 0});
    ramp.triangles.push_back({{x1 + 20.0f, y0, h}, {x1, y1, h}, {x1 + 20.0f, y1, h}, 0});
    auto& rampModel = streetModels_.emplace_back(coltest::MakeModel(ramp));
    CModelInfo::AddSimpleModel(11992, "bikeramp")->SetColModel(rampModel->col, false);
    Stand(11992, CVector(-44.0f, kBikeStreet.y, 0.0f), 0.0f);

    CBike* b = Make(CREATOR_AMBIENT);
    b->PlaceOnGround(kBikeStreet.x, kBikeStreet.y, kBikeStreet.z, kBikeFacingEast);
    CWorld::Add(b);
    // Alone it settles on both wheels, upright.
    for (int frame = 0; frame < 60; ++frame) Step(*b);
    EXPECT_EQ(b->m_wheelsOnGround, 2);
    EXPECT_GT(b->GetUpVector().z, 0.95f);
    const float restZ = b->GetPosition().z;
    // Ridden on status 1 the rider's pedals drive it east.
    Ride(b);
    b->SetStatus(1);
    float lowestUp = 1.0f, highest = restZ;
    bool pitchedUp = false;
    for (int frame = 0; frame < 300 && b->GetPosition().x < -32.0f; ++frame) {
        Step(*b, 1.0f);
        lowestUp = std::min(lowestUp, b->GetUpVector().z);
        highest = std::max(highest, b->GetPosition().z);
        pitchedUp = pitchedUp || (b->GetPosition().x > -42.0f && b->GetForwardVector().z > 0.03f);
    }
    EXPECT_GT(b->GetPosition().x, -40.0f) << "over the kerb and onto the ramp";
    EXPECT_NEAR(b->GetPosition().y, kBikeStreet.y, 1.0f) << "straight on";
    EXPECT_GT(lowestUp, 0.9f) << "upright all the way";
    EXPECT_TRUE(pitchedUp) << "nose up on the slope";
    EXPECT_GT(highest, restZ + 0.3f) << "it climbed";
    EXPECT_NE(b->Rider(), nullptr);
    // Let go, it rolls to a stop.
    for (int frame = 0; frame < 600; ++frame) Step(*b);
    EXPECT_LT(b->m_vecMoveSpeed.Magnitude(), 0.01f);
}

// Left on both wheels in the street, an abandoned bike goes static and the
// world's step leaves it alone; a rider wakes it, and the world steps it
// again: pedalled, it rides off.
TEST_F(Bike, AStaticBikeIsSteppedAgainOnceARiderMounts) {
    LoadTown();
    CBike* b = Make(CREATOR_AMBIENT);
    b->PlaceOnGround(kBikeStreet.x, kBikeStreet.y, kBikeStreet.z, kBikeFacingEast);
    b->SetStatus(VEHSTATUS_ABANDONED);
    CWorld::Add(b);
    const auto worldStep = [b](float gas) {
        b->m_gasPedal = gas;
        ++CTimer::m_FrameCounter;
        CTimer::m_snTimeInMilliseconds += 20;
        CWorld::Process();
    };
    for (int frame = 0; frame < 100 && !b->GetFlag(EF_STATIC); ++frame) worldStep(0.0f);
    ASSERT_TRUE(b->GetFlag(EF_STATIC)) << "at rest, abandoned";
    worldStep(0.0f);
    Ride(b);
    EXPECT_FALSE(b->GetFlag(EF_STATIC));
    b->SetStatus(1);  // the rider's pedals are the test's
    const CVector parked = b->GetPosition();
    for (int frame = 0; frame < 100; ++frame) worldStep(1.0f);
    EXPECT_FALSE(b->GetFlag(EF_STATIC));
    EXPECT_GT((b->GetPosition() - parked).Magnitude(), 1.0f) << "stepped by the world again";
}

// The player for as long as the test needs him.
class ThePlayer {
public:
    explicit ThePlayer(CPed* ped) : saved_(CWorld::Player.m_pPed) {
        ped->m_nPedType = PedTypeEnum::PLAYER1;
        CWorld::Player.m_pPed = ped;
    }
    ~ThePlayer() { CWorld::Player.m_pPed = saved_; }

private:
    CPed* saved_;
};

// The town's bicycle stands on its stand on the main street. The player,
// warped onto it, pushes the stick forward and pedals as the riding tracks
// do (the desired speed from the stick, a stroke every half second), leans
// right through the middle crossing and rides into the bollard on its far
// corner, which throws him off.
TEST_F(Bike, ThePlayerRidesTheTownsBicycleThroughTheCrossingIntoABollard) {
    LoadTown();
    const formats::DatPoint& stand = SampleTownPoint("TownBikeStand");
    CBike* b = Make(CREATOR_AMBIENT);
    b->PlaceOnGround(stand.position[0], stand.position[1], stand.position[2], stand.yaw * 3.1415927f / 180.0f);
    b->m_bikeFlags |= CBike::kParked;
    CWorld::Add(b);
    for (int frame = 0; frame < 60; ++frame) Step(*b);
    EXPECT_NE(b->m_bikeFlags & CBike::kParked, 0) << "still on its stand";
    EXPECT_NEAR(b->GetPosition().x, stand.position[0], 0.05f);
    EXPECT_GT(b->GetForwardVector().x, 0.99f) << "facing east";

    auto* player = new BikeTestRider();
    riders_.push_back(player);
    ThePlayer playing(player);
    player->WarpPedOnBike(b);
    ASSERT_EQ(b->Rider(), player);
    EXPECT_EQ(b->GetStatus(), VEHSTATUS_PLAYER);

    padpress::Stick stick;
    float leanThroughTurn = 0.0f;
    bool aimed = false, thrown = false;
    for (int frame = 0; frame < 1500 && !thrown; ++frame) {
        stick.Push(townbikeride::SidePush(*b, aimed), 1.0f);
        townbikeride::PedalAsTheRidingTracks(*b, frame);
        b->ProcessControl();
        b->ProcessShift(false);
        CTimer::m_snTimeInMilliseconds += 20;
        if (b->GetPosition().x > townbikeride::kTurnFromX) leanThroughTurn = std::max(leanThroughTurn, b->m_leanAngle);
        thrown = b->Rider() == nullptr;
    }
    EXPECT_EQ(b->m_bikeFlags & CBike::kParked, 0) << "off its stand once ridden";
    EXPECT_GT(leanThroughTurn, 0.1f) << "leaned right through the turn";
    EXPECT_TRUE(thrown) << "thrown off at " << b->GetPosition().x << " " << b->GetPosition().y;
    EXPECT_LT((b->GetPosition() - townbikeride::kBollard).Magnitude(), 3.0f) << "against the bollard";
    ASSERT_FALSE(player->reactions.empty());
    EXPECT_EQ(player->reactions.back(), "bikecrash");
}

// The player's stick counts only past its dead zone, and not at all while
// the game has taken input away: then the bike brakes and is held to a
// crawl.
TEST_F(Bike, TheStickHasADeadZoneAndIsIgnoredWhileInputIsLockedOut) {
    CBike* b = Make();
    auto* player = new BikeTestRider();
    riders_.push_back(player);
    ThePlayer playing(player);
    b->AddRider(player);
    padpress::Stick stick;
    // The pad takes its own dead zone first (a stick of length l reads
    // (l - 0.4) / 0.6); the bike's then drops what is below a half.
    struct Case {
        float x, y;
        float side, forward;
    } cases[] = {{0.0f, 0.65f, 0.0f, 0.0f},   {0.0f, 0.85f, 0.0f, 0.75f}, {0.0f, -1.0f, 0.0f, -1.0f},
                 {0.9f, 0.0f, -0.8333f, 0.0f}, {-1.0f, 0.0f, 1.0f, 0.0f},  {0.5f, 0.5f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        // Held for two frames: the pad reads a frame behind.
        stick.Push(c.x, c.y);
        stick.Push(c.x, c.y);
        b->ProcessControlInputs();
        EXPECT_NEAR(b->m_sideInput, c.side, 0.02f) << c.x << " " << c.y;
        EXPECT_NEAR(b->m_forwardInput, c.forward, 0.02f) << c.x << " " << c.y;
        EXPECT_EQ(b->m_brakePedal, 0.0f);
    }
    b->m_vecMoveSpeed = CVector(0.0f, 0.5f, 0.0f);
    g_UserInputManager.SetInputEnabledFromScripts(false);
    b->m_gasPedal = 1.0f;
    b->ProcessControlInputs();
    g_UserInputManager.SetInputEnabledFromScripts(true);
    EXPECT_EQ(b->m_brakePedal, 1.0f);
    EXPECT_EQ(b->m_gasPedal, 0.0f);
    EXPECT_NE(b->m_vehicleFlags & CVehicle::kFlagHandbrake, 0);
    EXPECT_FLOAT_EQ(b->m_vecMoveSpeed.Magnitude(), 0.28f);
}

// An AI rider's pedals follow his intention's throttle, not the length of
// his (unit) direction: a race's slow and catch-up factors hold him below or
// let him past the bike's top speed.
TEST_F(Bike, TheRidersThrottleSetsTheTopSpeedHePedalsTo) {
    struct Case {
        float strength, speedOfTop;
        bool pedals;
    } cases[] = {{0.7f, 0.8f, false}, {1.0f, 0.8f, true}, {1.0f, 1.1f, false}, {1.3f, 1.1f, true}, {0.0f, 0.1f, false}};
    for (const Case& c : cases) {
        CBike* b = Make();
        BikeTestRider* rider = Ride(b);
        rider->wanted = CVector(0.0f, 1.0f, 0.0f);
        rider->strength = c.strength;
        const float top = b->m_pHandling->m_transmission.m_maxVelocity;
        b->m_vecMoveSpeed = b->GetForwardVector() * (c.speedOfTop * top);
        b->ProcessDirection(CVector(0.0f, 1.0f, 0.0f));
        EXPECT_EQ(b->m_gasPedal > 0.0f, c.pedals) << c.strength << " at " << c.speedOfTop;
    }
}

// What a hit does, by the closing speed along the contact normal: a wall
// taken faster than the crash speed throws the rider; a ped on foot is run
// over hard or softly, or, by the player, shoved; a ped riding a bike is
// knocked off it.
TEST_F(Bike, CrashesThrowTheRiderRunOverPedsAndKnockOtherRidersOff) {
    const float crash = BikeButes::Current().m_fCrashImpactSpeed;
    CBike* b = Make();
    BikeTestRider* rider = Ride(b);
    CBuilding wall;
    CColPoint contact;
    contact.m_pEntity = &wall;
    contact.m_normal = CVector(0.0f, -1.0f, 0.0f);
    b->EvaluateCollisionHitReaction(CVector(0.0f, 0.9f * crash, 0.0f), &contact, true);
    EXPECT_EQ(b->Rider(), rider) << "slower than the crash speed";
    b->EvaluateCollisionHitReaction(CVector(0.0f, 1.5f * crash, 0.0f), &contact, true);
    EXPECT_EQ(b->Rider(), nullptr);
    ASSERT_EQ(rider->reactions.size(), 1u);
    EXPECT_EQ(rider->reactions[0], "bikecrash");

    struct Case {
        float closing;  // of the crash speed
        bool player;
        const char* node;  // null: nothing
        float damage;
    } cases[] = {{1.5f, false, "carrunover", 20.0f}, {0.95f, false, "carrunover", 12.0f},
                 {0.5f, false, nullptr, 0.0f},       {0.5f, true, "BUMPSHOVE", 0.0f},
                 {0.8f, true, "carrunover", 12.0f}};
    for (const Case& c : cases) {
        CBike* bike = Make();
        BikeTestRider* who = Ride(bike);
        std::unique_ptr<ThePlayer> playing;
        if (c.player) playing = std::make_unique<ThePlayer>(who);
        auto* ped = new BikeTestRider();
        riders_.push_back(ped);
        ped->SetPosition(CVector(0.0f, 2.0f, 0.0f));
        ped->SetHeading(3.1415927f);  // facing the bike
        contact.m_pEntity = ped;
        contact.m_point = CVector(0.0f, 1.6f, 0.0f);
        bike->m_gasPedal = 1.0f;
        bike->EvaluateCollisionHitReaction(CVector(0.0f, c.closing * crash, 0.0f), &contact, true);
        SCOPED_TRACE(c.closing);
        if (c.node == nullptr) {
            EXPECT_TRUE(ped->reactions.empty());
        } else {
            ASSERT_EQ(ped->reactions.size(), 1u);
            EXPECT_EQ(ped->reactions[0], c.node);
            EXPECT_EQ(ped->lastDamage, c.damage);
        }
        EXPECT_EQ(bike->Rider(), who) << "a ped does not throw the rider";
    }

    CBike* other = Make();
    auto* otherRider = new BikeTestRider();
    riders_.push_back(otherRider);
    otherRider->WarpPedOnBike(other);
    contact.m_pEntity = otherRider;
    CBike* hitter = Make();
    Ride(hitter);
    hitter->EvaluateCollisionHitReaction(CVector(0.0f, 1.5f * crash, 0.0f), &contact, true);
    EXPECT_EQ(other->Rider(), nullptr) << "knocked off his bike";
    ASSERT_FALSE(otherRider->reactions.empty());
    EXPECT_EQ(otherRider->reactions.back(), "bikecrash");
    EXPECT_NE(hitter->Rider(), nullptr);
}

TEST_F(Bike, SinksInThePondAndTheRiderSwimsOut) {
    LoadTown();
    CBike* b = Make(CREATOR_AMBIENT);
    BikeTestRider* rider = Ride(b);
    b->SetStatus(1);
    b->SetPosition(kBikePond + CVector(0.0f, 0.0f, -1.5f));
    CWorld::Add(b);
    for (int frame = 0; frame < 40 && b->Rider() != nullptr; ++frame) Step(*b);
    EXPECT_EQ(b->Rider(), nullptr) << "thrown off as it sank";
    EXPECT_TRUE(b->m_sinking);
    EXPECT_FALSE(rider->reactions.empty());
    EXPECT_TRUE(rider->GetFlag(EF_IN_WATER));
}

}  // namespace
