// The bike riding tracks: the player's steering dead zone, the pedal's
// brakes and its latched speed, braking bikes and cars, a zero desired
// speed, the hop and sprint acting only on a bike, blending a bike to a
// position, a bike gone while frozen, and picking up a padlocked bike.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/registry/TrackRegistry.h"
#include "game/actiontree/tracks/BikeRidingTracks.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/PedEnums.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Bike.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/world/WorldQueryFixture.h"
#include "support/PadPress.h"
#include "support/TestSupport.h"
#include "support/VehicleClasses.h"

namespace {

using query_fixture::QueryWorld;
using query_fixture::SphereModel;

constexpr int kRidingRiderModel = 2651;
constexpr int kRidingBikeModel = 2652;
constexpr float kRidingTop = 0.3f;
// Negative because speeds are measured along the bike's facing direction.
constexpr float kRidingReverse = -0.1f;

// Gives each test a ped at the origin with an action tree of its own and a context pointing at
// him. A test then seats him with RiddenBike or DrivenCar, sets what he wants with Push, and runs
// a track through Reset, Begin and Update. Fields of a track are set after Reset, which writes the
// defaults.
class BikeRiding : public QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        AddModel(kRidingRiderModel, MODELINFO_PED, SphereModel({0, 0, 0}, 0.4f));
        AddModel(kRidingBikeModel, MODELINFO_VEHICLE, SphereModel({0, 0, 0.5f}, 0.5f));
        rider_ = Place<CPed>(kRidingRiderModel, CVector(0, 0, 0));
        rider_->m_nPedType = PedTypeEnum::TOWNPERSON;
        rider_->m_pPedActionTree = &tree_;
        context_.m_Ped = rider_;
        // Tracks report their progress through this pointer; the steering tests read it back from
        // param_.
        context_.m_pParametricValue = &param_;
        savedStep_ = CTimer::ms_fTimeStep;
        savedTime_ = CTimer::m_snTimeInMilliseconds;
        // A step of exactly one and a fixed clock make speeds and end times exact, such as the
        // 50050 in the braking test. Both are globals, hence the saved values.
        CTimer::ms_fTimeStep = 1.0f;
        CTimer::m_snTimeInMilliseconds = 50000;
    }
    void TearDown() override {
        // The context and the tree are members of the fixture, so the links to and from the ped
        // are cut before the base class takes the world down.
        context_.m_Ped = nullptr;
        rider_->m_pMyVehicle = nullptr;
        rider_->m_pPedActionTree = nullptr;
        for (CVehicle* v : rides_) {
            // Seats are emptied before the delete, since the ped is still listed as driver.
            EmptySeats(v);
            CWorld::Remove(v);
            delete v;
        }
        rides_.clear();
        CTimer::ms_fTimeStep = savedStep_;
        CTimer::m_snTimeInMilliseconds = savedTime_;
        QueryWorld::TearDown();
    }
    // A vehicle deleted with the fixture's ped in a seat would take him.
    static void EmptySeats(CVehicle* v) {
        for (int seat = 0; seat < VehicleSeatList::kNumSeats; ++seat) {
            if (VehicleSeat* record = v->m_seatList.GetSeat(seat)) record->m_pOccupant = nullptr;
        }
    }
    // A bike facing +y ridden by the rider, with a top speed of its own.
    CBike* RiddenBike() {
        auto* b = new CBike(kRidingBikeModel, CREATOR_AMBIENT);
        rides_.push_back(b);
        b->SetPosition(CVector(0, 0, 0));
        b->SetHeading(0.0f);
        testvehicles::SetVehicleClass(*b, VEHCLASS_BICYCLE);
        // Works on a copy, so that the limits set below do not leak into the handling data other
        // vehicles use. There is one copy per fixture, so two bikes in one test would share it.
        handling_ = *b->m_pHandling;
        handling_.m_steeringLock = 40.0f;
        handling_.m_transmission.m_maxVelocity = kRidingTop;
        handling_.m_transmission.m_maxReverseVelocity = kRidingReverse;
        b->m_pHandling = &handling_;
        b->m_seatList.InitSeatList(b);
        // The seat and the ped's vehicle pointer are two separate links; both are set so that
        // vehicle and rider agree.
        b->m_seatList.SetDriver(rider_);
        rider_->m_pMyVehicle = b;
        return b;
    }
    // Moves the rider's vehicle pointer to the car but does not clear his seat on an earlier bike,
    // so both vehicles can name him as driver.
    CAutomobile* DrivenCar() {
        auto* car = new CAutomobile;
        rides_.push_back(car);
        car->m_seatList.SetDriver(rider_);
        rider_->m_pMyVehicle = car;
        return car;
    }
    // The rider's intention: a direction in the world and its strength.
    void Push(const CVector& direction, float strength) {
        tree_.m_IntentionVectors[0] = direction;
        tree_.m_fThrottle = strength;
    }

    CPed* rider_ = nullptr;
    CPedActionTree tree_;
    ActionContext context_;
    float param_ = 0.0f;
    // Owns the vehicles: TearDown deletes whatever is still listed, so a test that deletes one
    // itself must take it out first.
    std::vector<CVehicle*> rides_;
    // The bike points at this, so it has to outlive the bike; TearDown deletes the vehicles before
    // the members go.
    tHandlingData handling_;
    float savedStep_ = 1.0f;
    uint32_t savedTime_ = 0;
};

TEST_F(BikeRiding, ThePlayersSteeringInsideTheDeadZoneIsZeroWhateverTheStick) {
    CBike* bike = RiddenBike();
    // The ped type decides where the steering comes from: as a player he is steered by the stick,
    // as a townsperson by his intention.
    rider_->m_nPedType = PedTypeEnum::PLAYER1;
    padpress::Stick stick;
    stick.Push(1.0f, 0.0f);
    SteerTrack steer;
    steer.Reset();
    steer.Begin(&context_);

    // A slight push to the right, meant weakly: 0.1 x 0.25 is inside.
    Push(CVector(0.1f, 1.0f, 0.0f), 0.25f);
    EXPECT_TRUE(steer.Update(0.02f));
    EXPECT_EQ(bike->m_sideInput, 0.0f);
    EXPECT_EQ(bike->m_steerInput, 0.0f);
    EXPECT_EQ(bike->m_steerAngle, 0.0f);

    // Meant harder it steers, by the stick, against the stick's side.
    Push(CVector(0.1f, 1.0f, 0.0f), 1.0f);
    EXPECT_TRUE(steer.Update(0.02f));
    // The full stick gives the size, 1, although the sideways part of the intention is only 0.1.
    // The intention merely decides whether the dead zone applies.
    EXPECT_NEAR(std::fabs(bike->m_sideInput), 1.0f, 1e-5f);
    EXPECT_EQ(bike->m_steerInput, -bike->m_sideInput);
    EXPECT_NE(bike->m_steerAngle, 0.0f);
    EXPECT_GE(param_, 0.01f);
    EXPECT_LE(param_, 1.0f);
    // The pad is shared by all tests, so a stick left pushed would steer the next one.
    padpress::ReleasePad0();
}

TEST_F(BikeRiding, AnAIRiderSteersTowardsItsIntentionWithinTheLock) {
    CBike* bike = RiddenBike();
    Push(CVector(-1.0f, 0.0f, 0.0f), 1.0f);  // hard left
    SteerTrack steer;
    steer.Reset();
    steer.Begin(&context_);
    // The angle is eased over many updates, so one call would not reach the lock.
    for (int i = 0; i < 60; ++i) steer.Update(0.02f);
    // The limit is given in degrees and the steering angle is in radians: 40 degrees would be
    // about 0.698.
    const float lock = bike->GetMaxTurnAngleAtCurrentSpeed() * 3.1415927f / 180.0f;
    EXPECT_NEAR(bike->m_steerAngle, lock, 1e-3f) << "eased to the lock, no further";
    EXPECT_NEAR(param_, 1.0f, 1e-3f);
    EXPECT_GT(bike->m_gasPedal, 0.0f) << "a standing AI rider pushes off into the turn";
}

TEST_F(BikeRiding, ThePedalBrakesAgainstTheMotionAndAlwaysBelowTheSpeedScale) {
    struct Case {
        const char* what;
        CVector push;
        float speed;  // along the bike
        float scale;
        float gas, brake, desired;
    };
    // A push against the motion gives brake 1 and gas 0. A push along it, or from standing, gives
    // gas in its own direction. In the last row the scale makes the desired speed 0.3 x 0 = 0, so
    // the bike rolling at 0.1 is braked while the gas stays on.
    const Case cases[] = {
        {"forward, rolling forward", {0, 1, 0}, 0.1f, 1.0f, 1.0f, 0.0f, kRidingTop},
        {"forward, rolling back", {0, 1, 0}, -0.2f, 1.0f, 0.0f, 1.0f, kRidingTop},
        {"back, rolling forward", {0, -1, 0}, 0.2f, 1.0f, 0.0f, 1.0f, kRidingReverse},
        {"back, standing", {0, -1, 0}, 0.0f, 1.0f, -1.0f, 0.0f, kRidingReverse},
        {"forward, scale off", {0, 1, 0}, 0.1f, 0.0f, 1.0f, 1.0f, 0.0f},
    };
    CBike* bike = RiddenBike();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The bike faces +y, so the y part is its speed along itself, and a negative value means
        // rolling back.
        bike->m_vecMoveSpeed = CVector(0.0f, c.speed, 0.0f);
        // One bike serves all the rows, so the brake of the row before is cleared; the track is
        // built anew for the same reason.
        bike->m_brakePedal = 0.0f;
        Push(c.push, 1.0f);
        PedalTrack pedal;
        pedal.Reset();
        pedal.m_fMaxSpeedScale = c.scale;
        pedal.Begin(&context_);
        EXPECT_TRUE(pedal.Update(0.02f));
        EXPECT_FLOAT_EQ(bike->m_gasPedal, c.gas);
        EXPECT_FLOAT_EQ(bike->m_brakePedal, c.brake);
        EXPECT_FLOAT_EQ(bike->m_desiredSpeed, c.desired);
    }
}

TEST_F(BikeRiding, PushingSidewaysLatchesTheSpeedOnlyOnce) {
    CBike* bike = RiddenBike();
    PedalTrack pedal;
    pedal.Reset();
    pedal.Begin(&context_);
    Push(CVector(0, 1, 0), 1.0f);
    pedal.Update(0.02f);
    // Set by hand, as nothing in this test moves the bike. The value differs from the top speed,
    // so the latch can be told apart from the earlier target.
    bike->m_forwardSpeed = 0.12f;
    Push(CVector(1, 0, 0), 1.0f);
    pedal.Update(0.02f);
    EXPECT_FLOAT_EQ(bike->m_desiredSpeed, 0.12f) << "the speed the push stopped at";
    EXPECT_FLOAT_EQ(bike->m_gasPedal, 1.0f) << "pedalling on as before";
    // A second latch would show up as 0.05 below.
    bike->m_forwardSpeed = 0.05f;
    pedal.Update(0.02f);
    Push(CVector(0, 0, 0), 0.0f);
    pedal.Update(0.02f);
    EXPECT_FLOAT_EQ(bike->m_desiredSpeed, 0.12f) << "kept, not latched again";
    Push(CVector(0, 1, 0), 1.0f);
    pedal.Update(0.02f);
    EXPECT_FLOAT_EQ(bike->m_desiredSpeed, kRidingTop) << "a new push lets go";
}

TEST_F(BikeRiding, FullThrottleSendsAnAIRiderAtTopSpeedOnlyWithItsFrontWheelDown) {
    CBike* bike = RiddenBike();
    PedalTrack pedal;
    pedal.Reset();
    pedal.m_bFullThrottle = 1;
    pedal.Begin(&context_);
    bike->m_wheelRatio[BIKE_WHEEL_FRONT] = 1.0f;  // in the air
    pedal.Update(0.02f);
    // The gas is pressed even with the wheel in the air; only the velocity waits for contact.
    EXPECT_FLOAT_EQ(bike->m_gasPedal, 1.0f);
    EXPECT_EQ(bike->m_vecMoveSpeed.Magnitude(), 0.0f);
    bike->m_wheelRatio[BIKE_WHEEL_FRONT] = 0.5f;
    pedal.Update(0.02f);
    // The velocity jumps to the top speed in a single update instead of building up to it.
    EXPECT_FLOAT_EQ(bike->m_vecMoveSpeed.y, kRidingTop);
    EXPECT_FLOAT_EQ(bike->m_desiredSpeed, kRidingTop);
}

TEST_F(BikeRiding, BrakingStopsAnAIRidersBikeAndHoldsACarHard) {
    CBike* bike = RiddenBike();
    bike->m_desiredSpeed = 0.2f;
    Push(CVector(0, 1, 0), 1.0f);
    BrakeTrack half;
    half.Reset();
    half.m_fAmount = 0.5f;
    half.Begin(&context_);
    half.Update(0.02f);
    // Half a brake takes the desired speed from 0.2 to 0.1.
    EXPECT_FLOAT_EQ(bike->m_desiredSpeed, 0.1f);
    EXPECT_FLOAT_EQ(tree_.m_fThrottle, 1.0f) << "a partial brake leaves the intention";
    BrakeTrack full;
    full.Reset();
    // The amount is left at its default, which is a full brake.
    full.Begin(&context_);
    full.Update(0.02f);
    EXPECT_EQ(bike->m_desiredSpeed, 0.0f);
    EXPECT_EQ(bike->m_brakePedal, 1.0f);
    EXPECT_EQ(tree_.m_fThrottle, 0.0f) << "the AI rider no longer wants to go on";
    EXPECT_EQ(tree_.m_IntentionVectors[0].Magnitude(), 0.0f);

    CAutomobile* car = DrivenCar();
    // The track began on the bike and now acts on the car, so it looks up the rider's vehicle at
    // each update instead of keeping the one from Begin.
    full.Update(0.02f);
    EXPECT_EQ(car->m_autoPilot.m_nTempAction, TEMPACT_EMERGENCY_STOP);
    // The stop ends 50 ms after the clock's 50000, so it lapses soon after the track stops
    // renewing it.
    EXPECT_EQ(car->m_autoPilot.m_nTempActionEndTime, 50050u);
    EXPECT_EQ(car->m_timeOfLastBrakeTrack, 50000u);
    EXPECT_EQ(car->m_brakePedal, 1.0f);
}

TEST_F(BikeRiding, AZeroDesiredSpeedPedalsBackward) {
    CBike* bike = RiddenBike();
    // Only a speed above zero pedals forward; zero falls on the backward side together with the
    // negative speeds.
    for (const auto& [speed, gas] : {std::pair{0.2f, 1.0f}, std::pair{0.0f, -1.0f}, std::pair{-0.1f, -1.0f}}) {
        SCOPED_TRACE(speed);
        SetDesiredSpeedTrack t;
        t.Reset();
        t.m_fSpeed = speed;
        t.Begin(&context_);
        t.Update(0.02f);
        EXPECT_EQ(bike->m_desiredSpeed, speed);
        EXPECT_EQ(bike->m_gasPedal, gas);
    }
}

TEST_F(BikeRiding, TheHopAndTheSprintActOnlyOnABike) {
    CBike* bike = RiddenBike();
    HopTrack hop;
    hop.Reset();
    hop.m_fHop = 0.4f;
    hop.Begin(&context_);
    EXPECT_EQ(bike->m_hop, 0.4f);
    EXPECT_TRUE(hop.Update(0.02f)) << "held until its node ends";
    SprintTrack sprint;
    sprint.Reset();
    sprint.m_fBoost = 0.25f;
    // The boost is added to whatever the bike already has, so the check is made against the
    // earlier amount.
    const float before = bike->m_sprintAmount;
    sprint.Begin(&context_);
    EXPECT_FLOAT_EQ(bike->m_sprintAmount, before + 0.25f);
    EXPECT_FALSE(sprint.Update(0.02f)) << "acts once";

    CAutomobile* car = DrivenCar();
    // With a car the tracks still run and return as usual, but must leave its pedals as they were.
    const float gas = car->m_gasPedal, brake = car->m_brakePedal;
    HopTrack carHop;
    carHop.Reset();
    carHop.Begin(&context_);
    EXPECT_TRUE(carHop.Update(0.02f));
    SprintTrack carSprint;
    carSprint.Reset();
    carSprint.Begin(&context_);
    EXPECT_EQ(car->m_gasPedal, gas);
    EXPECT_EQ(car->m_brakePedal, brake);
    EXPECT_EQ(bike->m_hop, 0.4f) << "the bike left behind is not touched";
}

TEST_F(BikeRiding, ABlendReachesItsTargetAtItsLastUpdateAndLetsGoAfter) {
    CBike* bike = RiddenBike();
    CWorld::Add(bike);
    BlendBikeToPosTrack blend;
    blend.Reset();
    // Four updates split the way evenly: (4, 8) / 4 is a step of (1, 2), and the heading turns 0.4
    // / 4 = 0.1 each time.
    blend.m_nUpdates = 4;
    blend.m_vecTarget = CVector(4.0f, 8.0f, 0.0f);
    blend.m_fHeadingChange = 0.4f;
    ASSERT_TRUE(blend.Begin(&context_));
    EXPECT_EQ(bike->GetPosition().x, 0.0f) << "not placed at once";
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(blend.Update(0.02f));
        EXPECT_NEAR(bike->GetPosition().x, static_cast<float>(n), 1e-5f);
        EXPECT_NEAR(bike->GetPosition().y, 2.0f * static_cast<float>(n), 1e-5f);
        EXPECT_NEAR(bike->GetHeading(), 0.1f * static_cast<float>(n), 1e-4f);
        EXPECT_TRUE(bike->GetFlag(EF_STATIC));
    }
    // Compared exactly, unlike the steps before it: the last update has to land on the target
    // without rounding left over.
    EXPECT_EQ(bike->GetPosition().x, 4.0f);
    EXPECT_EQ(bike->GetPosition().y, 8.0f);
    EXPECT_TRUE(blend.Update(0.02f));
    EXPECT_FALSE(bike->GetFlag(EF_STATIC)) << "released at update n + 1";
    // Moves the bike away so that any further placing by the track would show.
    bike->SetPosition(CVector(9.0f, 9.0f, 0.0f));
    blend.Update(0.02f);
    EXPECT_EQ(bike->GetPosition().x, 9.0f) << "and no longer moved";

    BlendBikeToPosTrack now;
    // With the default number of updates there is nothing to blend over, so Begin places the bike,
    // stops it and clears the rider's throttle.
    now.Reset();
    now.m_vecTarget = CVector(-3.0f, 1.0f, 0.0f);
    Push(CVector(0, 1, 0), 1.0f);
    bike->m_vecMoveSpeed = CVector(0.0f, 0.2f, 0.0f);
    ASSERT_TRUE(now.Begin(&context_));
    EXPECT_EQ(bike->GetPosition().x, -3.0f) << "placed in Begin";
    EXPECT_EQ(bike->m_vecMoveSpeed.Magnitude(), 0.0f);
    EXPECT_EQ(tree_.m_fThrottle, 0.0f);
    bike->SetPosition(CVector(5.0f, 5.0f, 0.0f));
    now.Update(0.02f);
    now.End();
    EXPECT_EQ(bike->GetPosition().x, 5.0f) << "never moved again";
}

TEST_F(BikeRiding, AFrozenBikeDeletedMidTrackLeavesTheTrackIdle) {
    CBike* bike = RiddenBike();
    FreezeBikeTrack freeze;
    freeze.Reset();
    freeze.Begin(&context_);
    EXPECT_TRUE(bike->GetFlag(EF_STATIC));
    // Speed given to a frozen bike is removed again at the next update, so the track must act on
    // every update and not just in Begin.
    bike->m_vecMoveSpeed = CVector(0.1f, 0.0f, 0.0f);
    EXPECT_TRUE(freeze.Update(0.02f));
    EXPECT_EQ(bike->m_vecMoveSpeed.Magnitude(), 0.0f);
    freeze.End();
    EXPECT_FALSE(bike->GetFlag(EF_STATIC)) << "never left frozen";

    // Freezes the same bike again, so the track holds it at the moment it is deleted.
    freeze.Begin(&context_);
    rider_->m_pMyVehicle = nullptr;
    // Without this TearDown would delete the bike a second time.
    rides_.clear();
    EmptySeats(bike);
    delete bike;
    // The track has to notice that its bike is gone before touching it; Update and End still
    // answer true.
    EXPECT_TRUE(freeze.Update(0.02f));
    EXPECT_TRUE(freeze.End());
}

TEST_F(BikeRiding, PickingUpAPadlockedBikeChangesNothingAndEndsOnceUpright) {
    CBike* bike = RiddenBike();
    rider_->m_pMyVehicle = nullptr;
    bike->m_seatList.RemoveDriver();
    // With nobody in the seat and no vehicle of his own, the ped's memory is the only way the
    // track can find the bike.
    rider_->m_PedMemory.m_pRememberedVehicle = bike;
    for (const bool locked : {true, false}) {
        SCOPED_TRACE(locked);
        bike->m_bikeFlags = locked ? CBike::kPadlocked : 0;
        bike->SetStatus(VEHSTATUS_ABANDONED);
        CMatrix lying;
        lying.SetRotateY(1.2f);  // on its side
        lying.pos = bike->GetPosition();
        // Laid on its side again for each pass, because the pass before left it upright.
        bike->SetMatrix(lying, true);
        PickUpBikeTrack pick;
        pick.Reset();
        pick.Begin(&context_);
        // A padlocked bike gets neither the mounting flag nor the new status; an unlocked one gets
        // both.
        EXPECT_EQ((bike->m_bikeFlags & CBike::kMounting) != 0, !locked);
        EXPECT_EQ(bike->GetStatus(), locked ? VEHSTATUS_ABANDONED : VEHSTATUS_PICKED_UP);
        EXPECT_TRUE(pick.Update(0.02f)) << "still lying";
        // Setting the heading also stands the bike up, which is what the track waits for before it
        // answers false, locked or not.
        bike->SetHeading(0.0f, true);
        EXPECT_FALSE(pick.Update(0.02f)) << "upright";
        pick.End();
        // End clears the mounting flag, so it does not outlast the track.
        EXPECT_EQ(bike->m_bikeFlags & CBike::kMounting, 0);
    }
    // Cleared because the bike is deleted in TearDown, and also to set up the case below.
    rider_->m_PedMemory.m_pRememberedVehicle = nullptr;
    PickUpBikeTrack none;
    none.Reset();
    none.Begin(&context_);
    EXPECT_FALSE(none.Update(0.02f)) << "no bike to pick up";
}

TEST(BikeRidingLayouts, TheRegistryBuildsEachTrackWithItsDefaults) {
    EnsureRegistries();
    std::unique_ptr<TrackOrCondition> made(Track::m_TrackRegistry.Create(ActionTreeName("Pedal")));
    ASSERT_NE(made, nullptr);
    // The cast is unchecked; it holds because the name given to the registry fixes the type that
    // is built.
    auto* pedal = static_cast<PedalTrack*>(made.get());
    // 30 degrees in radians, pi / 6.
    EXPECT_FLOAT_EQ(pedal->m_fForwardCone, 0.5235988f);
    EXPECT_FLOAT_EQ(pedal->m_fBrakeStrength, 0.8f);
    EXPECT_EQ(pedal->m_bKeepNodeAlive, 0);
    // Frees the pedal track, so the pointer taken from it above is no longer valid.
    made.reset(Track::m_TrackRegistry.Create(ActionTreeName("SetDesiredSpeed")));
    ASSERT_NE(made, nullptr);
    EXPECT_FLOAT_EQ(static_cast<SetDesiredSpeedTrack*>(made.get())->m_fSpeed, 0.2f);
}

}  // namespace
