// The vehicle conditions: their stored sizes and defaults, the hit angle's
// wrapped range, wheels on the ground, the pool-wide range search, the line
// to the vehicle, and the vehicle pickers' side effects on the objective
// vehicle, the bike's claimer and the grapple pair.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/registry/StoredLayout.h"
#include "engine/actiontree/registry/TrackRegistry.h"
#include "game/actiontree/ConditionStoredSizes.h"
#include "game/actiontree/conditions/VehicleConditions.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/PedEnums.h"
#include "game/world/WorldQueryFixture.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Bike.h"
#include "support/StandIns.h"
#include "support/TestSupport.h"
#include "support/VehicleClasses.h"

namespace {

using query_fixture::BoxModel;
using query_fixture::QueryWorld;
using query_fixture::SphereModel;

// These ids link AddModel to Place and to CBike's constructor. SetUp registers the rider and bike
// models, while a test that needs a wall registers kWallModel with its own box.
constexpr int kRiderModel = 2641;
constexpr int kWallModel = 2642;
constexpr int kBikeModel = 2643;
constexpr float kVehPi = 3.1415927f;

// The fixture keeps one ped at the origin, facing +y, as the context's ped. Tests give that ped
// vehicles through Ride or Bike, set fields directly and then call Match, which may write back to
// the ped and the vehicle. Vehicles belong to rides_, not to the test that made them.
class VehicleConditions : public QueryWorld {
protected:
    void SetUp() override {
        // The base set-up runs first because the models and the ped are added to the world it
        // prepares.
        QueryWorld::SetUp();
        AddModel(kRiderModel, MODELINFO_PED, SphereModel({0, 0, 0}, 0.4f));
        AddModel(kBikeModel, MODELINFO_VEHICLE, SphereModel({0, 0, 0.5f}, 0.5f));
        me_ = PedAt(CVector(0, 0, 0));
        context_.m_Ped = me_;
    }
    void TearDown() override {
        context_.m_Ped = nullptr;
        // The vehicles go before the base tear-down, while what it prepared still stands. A test
        // must not delete a vehicle it got from Ride or Bike, or it would be deleted twice here.
        for (CVehicle* v : rides_) delete v;
        rides_.clear();
        QueryWorld::TearDown();
    }
    CPed* PedAt(const CVector& at) {
        CPed* ped = Place<CPed>(kRiderModel, at);
        // Each ped made here starts with the same type, which the faction test relies on: an owner
        // made by PedAt counts as one of the ped's own side.
        ped->m_nPedType = PedTypeEnum::TOWNPERSON;
        ped->SetHeading(0.0f);  // faces +y
        return ped;
    }
    // A kind equal to VEHICLE_TYPE_BIKE goes to Bike. Another kind makes a plain automobile with
    // that kind written over its type, so the cast back to CAutomobile holds for kind 0. Neither
    // path calls CWorld::Add.
    CVehicle* Ride(const CVector& at, int kind, int vehicleClass = 1) {
        if (kind == VEHICLE_TYPE_BIKE) return Bike(at, vehicleClass);
        CVehicle* v = new CAutomobile;
        rides_.push_back(v);
        v->SetPosition(at);
        v->m_vehicleType = static_cast<VehicleType>(kind);
        testvehicles::SetVehicleClass(*v, vehicleClass);
        return v;
    }
    // A bike of a class (its handling record's steering lock is 45).
    CBike* Bike(const CVector& at, int vehicleClass) {
        auto* b = new CBike(kBikeModel, CREATOR_AMBIENT);
        rides_.push_back(b);
        b->SetPosition(at);
        testvehicles::SetVehicleClass(*b, vehicleClass);
        // The record is copied so that the 45 degree lock changes this bike alone and not the
        // record it pointed to. There is a single handling_ for the fixture, so a second bike in
        // the same test would overwrite the first one's record.
        handling_ = *b->m_pHandling;
        handling_.m_steeringLock = 45.0f;
        b->m_pHandling = &handling_;
        b->m_seatList.InitSeatList(b);  // the seat its handling gives it
        return b;
    }
    // The pickers leave their result in the ped's remembered vehicle, so this reads back what
    // Match chose, kept or dropped. Null means that no objective is left.
    CVehicle* Objective() const { return GetEntityAsVehicle(me_->m_PedMemory.m_pRememberedVehicle.Get()); }
    // The type is all that changes. It matters to the pickers: a player's refused vehicle stays as
    // the objective, while a townsperson's refused police bike is dropped.
    void MakePlayer() { me_->m_nPedType = PedTypeEnum::PLAYER1; }

    CPed* me_ = nullptr;
    ActionContext context_;
    std::vector<CVehicle*> rides_;
    tHandlingData handling_;
};

// The names and byte sizes are checked as a table first. Two conditions are then created by name,
// to see the defaults that creation gives, and one is read from an image, to see that stored
// values win over defaults.
TEST(VehicleConditionLayouts, StoredSizesAndCreateDefaults) {
    ExpectConditionStoredSizes({{"CanGetOnVehicleRightSide", 4}, {"AttemptAnchorToVehicle", 4}, {"VehicleHitOrientation", 20},
                        {"SteeringFraction", 12},        {"Steering", 12},              {"IsVehicleInRange", 20},
                        {"DriveForce", 12},              {"RangeToObjectiveVehicle", 12}, {"BikeSprintAmount", 12},
                        {"TimeSincePedalling", 12},      {"OnVehicleOfClass", 8},       {"TargetVehicleIs", 8},
                        {"VehicleWheelsOnGround", 8},    {"TargetVehicleIsPlaying", 8}, {"TargetVehicleCar", 16},
                        {"TargetVehicleBike", 28},       {"TargetVehicle", 28}});

    // The registry hands back the base type and the unique_ptr owns it. The reset further down
    // destroys this object, so hit must not be used after that.
    std::unique_ptr<TrackOrCondition> made(Condition::m_ConditionRegistry.Create(ActionTreeName("VehicleHitOrientation")));
    auto* hit = static_cast<ConditionVehicleHitOrientation*>(made.get());
    // The default range is a quarter turn to each side of straight ahead: heading 0 lies inside it
    // and heading 3.0 outside.
    EXPECT_FLOAT_EQ(hit->m_fLower, -kVehPi / 2);
    EXPECT_FLOAT_EQ(hit->m_fUpper, kVehPi / 2);
    EXPECT_EQ(hit->m_bVertical, 1);
    EXPECT_EQ(hit->m_bBikeFrame, 1);
    made.reset(Condition::m_ConditionRegistry.Create(ActionTreeName("TargetVehicle")));
    auto* pick = static_cast<ConditionTargetVehicle*>(made.get());
    EXPECT_EQ(pick->m_fRange, 2.0f);
    EXPECT_EQ(pick->m_bClaim, 0);
    EXPECT_EQ(pick->m_bRefuseMission, 0);

    // An image keeps its own values: TimeSincePedalling with 250 ms and ">".
    const uint8_t image[12] = {0, 0, 0, 0, 0, 0, 0, 250, 0, 0, 0, 3};
    ConditionTimeSincePedalling loaded;
    ASSERT_TRUE(ReadStoredImage(ConditionTimeSincePedalling::s_StoredLayout, &loaded, image, sizeof image, 0,
                                sizeof image, nullptr));
    // The value's last stored byte is the 250, so the field is read high byte first. Read the
    // other way round it would not come out as 250.
    EXPECT_EQ(loaded.m_Value, 250);
    EXPECT_EQ(loaded.m_Operator, 3);
}

TEST_F(VehicleConditions, HitOrientationWrapsWhenTheLowerEndIsAboveTheUpper) {
    CPedActionTree tree;
    // The condition takes the hit from the ped's action tree, here a local one. The pointer is
    // therefore cleared at the end of the test, since the ped outlives the tree.
    me_->m_pPedActionTree = &tree;
    CVehicle* car = Ride(CVector(0, 0, 0), 0);
    me_->m_pMyVehicle = car;
    ConditionVehicleHitOrientation c;
    // With the lower end at 1 and the upper at -1 the range runs through the back of the circle: a
    // heading passes if it is at least 1 or at most -1. So 3.0 and -2.0 match, and 0.0 falls in
    // the gap.
    c.m_fLower = 1.0f;
    c.m_fUpper = -1.0f;
    c.m_bVertical = 0;
    // Heading h is the direction (-sin h, cos h) from the car's centre.
    for (const auto& [heading, expected] : {std::pair{3.0f, true}, std::pair{0.0f, false}, std::pair{-2.0f, true}}) {
        SCOPED_TRACE(heading);
        // The car is at the origin, so the hit lies two metres from its centre along the heading.
        // Heading -2.0, for example, gives about (1.82, -0.83), behind the car and to its right.
        tree.m_HitRecord.m_HitPosition = CVector(-std::sin(heading), std::cos(heading), 0.0f) * 2.0f;
        EXPECT_EQ(c.Match(&context_), expected);
    }
    // With the ends in ascending order the same numbers mean the front part of the circle, and the
    // hit straight ahead that was refused before is accepted.
    c.m_fLower = -1.0f;
    c.m_fUpper = 1.0f;
    tree.m_HitRecord.m_HitPosition = CVector(0.0f, 2.0f, 0.0f);
    EXPECT_TRUE(c.Match(&context_));
    me_->m_pMyVehicle = nullptr;
    // Without a current vehicle there is no centre to measure from, and the result is false even
    // though the hit record is still filled in.
    EXPECT_FALSE(c.Match(&context_));
    me_->m_pPedActionTree = nullptr;
}

TEST_F(VehicleConditions, WheelsOnGroundCountsByKindAndTheLooseBikeFlag) {
    CBike* bike = Bike(CVector(0, 0, 0), 2);
    me_->m_pMyVehicle = bike;
    ConditionVehicleWheelsOnGround c;
    // The ratio 0.9 lies between the two limits, 0.8 for a bike without a rider and 1.0 for a
    // ridden one. The rider flag alone therefore turns the count from 0 to 2.
    bike->m_wheelRatio[0] = bike->m_wheelRatio[1] = 0.9f;
    bike->m_bikeFlags &= static_cast<uint8_t>(~CBike::kHasRider);
    c.m_nCount = 0;
    EXPECT_TRUE(c.Match(&context_));  // 0.9 is not below 0.8: no wheel counts
    bike->m_bikeFlags |= CBike::kHasRider;
    EXPECT_FALSE(c.Match(&context_));  // ridden, below 1.0 is enough: both count
    // The count must be equal, not merely reached: with both wheels down 2 matches, while 0, 3 and
    // 5 do not.
    c.m_nCount = 2;
    EXPECT_TRUE(c.Match(&context_));
    c.m_nCount = 3;
    EXPECT_FALSE(c.Match(&context_));
    c.m_nCount = 5;
    EXPECT_FALSE(c.Match(&context_));

    CVehicle* car = Ride(CVector(0, 0, 0), 0);
    me_->m_pMyVehicle = nullptr;
    me_->m_PedMemory.m_pRememberedVehicle = car;  // no current vehicle: the objective one
    auto* automobile = static_cast<CAutomobile*>(car);
    // Three wheels are given a compression of 0.5 and the fourth keeps what the constructor gave
    // it. Asking for 3 matches and asking for 4 does not, so the fourth is not counted.
    for (int i = 0; i < 3; ++i) automobile->m_prevSuspensionCompression[i] = 0.5f;
    c.m_nCount = 3;
    EXPECT_TRUE(c.Match(&context_));
    c.m_nCount = 4;
    EXPECT_FALSE(c.Match(&context_));
    me_->m_PedMemory.m_pRememberedVehicle = nullptr;
    // With neither a current nor a remembered vehicle there are no wheels to count, and the result
    // is false.
    EXPECT_FALSE(c.Match(&context_));
}

TEST_F(VehicleConditions, VehicleInRangeIsInclusiveAndTheLowerSlotWinsATie) {
    CVehicle* far = Ride(CVector(20.0f, 0, 0), 0);
    ConditionIsVehicleInRange c;
    c.Reset();
    // The car stands exactly at the default range of 20, so this match shows that the limit itself
    // is included. The vehicle found is also stored as the ped's target.
    EXPECT_TRUE(c.Match(&context_));
    EXPECT_EQ(me_->GetTarget(), far);
    // The twin ties only because height is left out of the distance: it is 20 away on the ground,
    // but about 20.22 with its three metres of height.
    CVehicle* twin = Ride(CVector(0, -20.0f, 3.0f), 0);
    // The pool indices are compared rather than assuming that the vehicle made first has the lower
    // slot.
    const CVehicle* lower = CPools::ms_pVehiclePool->GetIndexFromPool(far) < CPools::ms_pVehiclePool->GetIndexFromPool(twin) ? far : twin;
    EXPECT_TRUE(c.Match(&context_));
    EXPECT_EQ(me_->GetTarget(), lower);
    // Both vehicles are cars, so with cars switched off there is no candidate left.
    c.m_bCars = 0;
    EXPECT_FALSE(c.Match(&context_));
    c.m_bCars = 1;
    c.m_fRange = 19.9f;
    EXPECT_FALSE(c.Match(&context_));
}

TEST_F(VehicleConditions, GettingOnHereNeedsAClearLineAndHoldsWithoutAVehicle) {
    ConditionCanGetOnVehicleHere c;
    EXPECT_TRUE(c.Match(&context_));
    // Without a ped there is nobody to get on: every boarding and dismount
    // test is false then.
    ActionContext nobody;
    ConditionCanGetOnVehicleLeftSide leftSide;
    ConditionCanGetOffVehicleHere off;
    ConditionTargetVehicleOwnerDifferentFaction faction;
    EXPECT_FALSE(c.Match(&nobody));
    EXPECT_FALSE(leftSide.Match(&nobody));
    EXPECT_FALSE(off.Match(&nobody));
    EXPECT_FALSE(faction.Match(&nobody));
    me_->m_PedMemory.m_pRememberedVehicle = Ride(CVector(0, 6.0f, 0), 0);
    // The car is six metres ahead with nothing between, so the line to it is clear.
    EXPECT_TRUE(c.Match(&context_));
    // Placed at y = 3, this box covers x from -2 to 2 and y from 2.8 to 3.2, squarely across the
    // line from the ped to the car at y = 6.
    AddModel(kWallModel, MODELINFO_SIMPLE, BoxModel({-2, -0.2f, -1}, {2, 0.2f, 3}));
    Place<CBuilding>(kWallModel, CVector(0, 3.0f, 0));
    EXPECT_FALSE(c.Match(&context_));
    me_->m_PedMemory.m_pRememberedVehicle = nullptr;
}

TEST_F(VehicleConditions, ThePlayersCarPickLeavesAnOrdinaryCarAsObjectiveButRefusesIt) {
    MakePlayer();
    CVehicle* car = Ride(CVector(0, 1.5f, 0), 0, 1);
    ConditionTargetVehicleCar c;
    c.Reset();
    // Refusal and choice are separate results: Match is false, yet the car it found has become the
    // objective.
    EXPECT_FALSE(c.Match(&context_));
    EXPECT_EQ(Objective(), car);
    // Ped flag 42 lifts the refusal for the player. It is cleared again before the next step, so
    // that the go-kart passes by its class alone.
    me_->m_PedFlags.Set(42, true);
    EXPECT_TRUE(c.Match(&context_));
    me_->m_PedFlags.Set(42, false);
    testvehicles::SetVehicleClass(*car, 7);  // a go-kart is for anyone
    EXPECT_TRUE(c.Match(&context_));
    car->m_seatList.SetDriver(PedAt(CVector(9, 9, 0)));
    // The objective is emptied so that the pick has to search afresh. The near car now has a
    // driver and is passed over, which leaves no objective at all.
    me_->m_PedMemory.m_pRememberedVehicle = nullptr;
    EXPECT_FALSE(c.Match(&context_));
    EXPECT_EQ(Objective(), nullptr);
}

TEST_F(VehicleConditions, ABikePickClaimsAndPairsOrIsBarred) {
    CBike* bike = Bike(CVector(0, 1.5f, 0), 2);
    CPed* rider = PedAt(CVector(5, 5, 0));
    bike->m_seatList.SetDriver(rider);
    ConditionTargetVehicleBike c;
    c.Reset();
    // The bike already has a driver, so it can be picked only with taken bikes accepted. The claim
    // and pairing flags then ask for the side effects checked after the match.
    c.m_bAcceptTaken = 1;
    c.m_bClaim = 1;
    c.m_bPairWithRider = 1;  // forces the search whatever the frame
    EXPECT_TRUE(c.Match(&context_));
    EXPECT_EQ(Objective(), bike);
    EXPECT_EQ(bike->m_pClaimer.Get(), me_);
    // Pairing is written on both peds, so each has the other as grapple target.
    EXPECT_EQ(me_->GetGrappleTarget(), rider);
    EXPECT_EQ(rider->GetGrappleTarget(), me_);

    // A police bike is not for a ped without authority; a mission bike not
    // for an ambient ped; and the refusal flag turns mission bikes away.
    bike->m_pClaimer = nullptr;
    testvehicles::SetVehicleClass(*bike, 3);
    EXPECT_FALSE(c.Match(&context_));
    EXPECT_EQ(Objective(), nullptr);
    testvehicles::SetVehicleClass(*bike, 2);
    bike->m_createdBy = CREATOR_SCRIPT;
    me_->m_nCreatedBy = 1;
    EXPECT_FALSE(c.Match(&context_));
    // The ped is no longer marked as in the previous step, so the refusal that follows comes from
    // m_bRefuseMission alone.
    me_->m_nCreatedBy = 0;
    c.m_bRefuseMission = 1;
    EXPECT_FALSE(c.Match(&context_));
    EXPECT_EQ(bike->m_pClaimer.Get(), nullptr);
    bike->m_seatList.SetDriver(nullptr);
}

TEST_F(VehicleConditions, TheCombinedPickKeepsItsOwnClaimedBikeAndMovesOnFromATakenCar) {
    CBike* bike = Bike(CVector(0, 30.0f, 0), 2);
    bike->m_pClaimer = me_;
    me_->m_PedMemory.m_pRememberedVehicle = bike;
    ConditionTargetVehicle c;
    c.Reset();
    EXPECT_TRUE(c.Match(&context_));  // claimed by the ped: no range needed
    // Without the claim the range counts again, and 30 metres is far beyond the default of 2. The
    // bike still stays as the objective.
    bike->m_pClaimer = nullptr;
    EXPECT_FALSE(c.Match(&context_));  // kept, but too far
    EXPECT_EQ(Objective(), bike);

    CVehicle* car = Ride(CVector(0, 1.0f, 0), 0);
    CPed* driver = PedAt(CVector(-5, 0, 0));
    car->m_seatList.SetDriver(driver);
    me_->m_PedMemory.m_pRememberedVehicle = car;
    c.m_bPairWithRider = 1;
    // Here the old objective is dropped: the car has a driver, and the only bike is still 30
    // metres away.
    EXPECT_FALSE(c.Match(&context_));  // the car is taken and nothing else is near
    EXPECT_EQ(Objective(), nullptr);
    car->m_seatList.SetDriver(nullptr);
}

TEST_F(VehicleConditions, RidingStateReadsTheCurrentVehicle) {
    CBike* bike = Bike(CVector(0, 0, 0), 2);
    ConditionOnBike onBike;
    ConditionInCar inCar;
    ConditionSteering steering;
    steering.Reset();
    EXPECT_FALSE(onBike.Match(&context_));
    EXPECT_FALSE(steering.Match(&context_));
    me_->m_pMyVehicle = bike;
    EXPECT_TRUE(onBike.Match(&context_));
    EXPECT_FALSE(inCar.Match(&context_));

    // The sign is ignored: -0.5 radians is compared as 28.6 degrees, which is above 28. The
    // fraction below likewise divides 0.5 by the bike's lock.
    bike->m_steerAngle = -0.5f;  // 28.6 degrees the other way
    steering.m_Value = 28.0f;
    steering.m_Operator = 3;
    EXPECT_TRUE(steering.Match(&context_));
    ConditionSteeringFraction fraction;
    fraction.m_Value = 0.5f;
    fraction.m_Operator = 3;  // 0.5 / (45 degrees) = 0.64
    EXPECT_TRUE(fraction.Match(&context_));

    ConditionIsPowerSliding sliding;
    CTimer::m_snTimeInMilliseconds = 10000;
    // A slide 200 ms old still counts on a bike and one 300 ms old does not, so the limit lies
    // between the two.
    bike->m_timeOfLastPowerSlide = 9800;
    EXPECT_TRUE(sliding.Match(&context_));
    bike->m_timeOfLastPowerSlide = 9700;
    EXPECT_FALSE(sliding.Match(&context_));
    me_->m_pMyVehicle = nullptr;
    me_->m_nPowerSlideStartTime = 9700;
    EXPECT_FALSE(sliding.Match(&context_));  // on foot only under a locomotion track
    // The address of a plain int will do, because the condition needs the pointer to be set and
    // not a real track. With it set, the ped's own slide time of 300 ms ago matches, although that
    // age failed on the bike.
    int track = 0;
    me_->m_pActiveLocomotionTrack = &track;
    EXPECT_TRUE(sliding.Match(&context_));
    me_->m_pActiveLocomotionTrack = nullptr;
    CTimer::m_snTimeInMilliseconds = 0;
}

TEST_F(VehicleConditions, OwnerFactionAndOccupancyOfTheObjectiveVehicle) {
    ConditionTargetVehicleOwnerDifferentFaction faction;
    ConditionTargetVehicleIsAlreadyOccupied occupied;
    // A missing vehicle counts as belonging to a different faction, but not as occupied.
    EXPECT_TRUE(faction.Match(&context_));  // no vehicle
    EXPECT_FALSE(occupied.Match(&context_));
    CVehicle* car = Ride(CVector(0, 3, 0), 0);
    me_->m_PedMemory.m_pRememberedVehicle = car;
    CPed* mate = PedAt(CVector(4, 0, 0));  // same ped type
    car->m_pOwner = mate;
    EXPECT_FALSE(faction.Match(&context_));
    car->m_seatList.SetDriver(mate);
    EXPECT_FALSE(faction.Match(&context_));
    EXPECT_TRUE(occupied.Match(&context_));
    // The ped's own presence in the driver's seat does not make the vehicle occupied; another
    // ped's does.
    car->m_seatList.SetDriver(me_);
    EXPECT_FALSE(occupied.Match(&context_));
    car->m_seatList.SetDriver(nullptr);
    me_->m_PedMemory.m_pRememberedVehicle = nullptr;
}

TEST_F(VehicleConditions, ThePlayersBikePickRefusesAPoliceBikeButKeepsItAsObjective) {
    MakePlayer();
    CBike* bike = Bike(CVector(0, 1.5f, 0), 3);
    ConditionTargetVehicleBike c;
    c.Reset();
    c.m_bClaim = 1;
    EXPECT_FALSE(c.Match(&context_));
    EXPECT_EQ(Objective(), bike);
    // A refused bike is not claimed even with m_bClaim set. Once flag 42 lifts the refusal, the
    // same pick claims it.
    EXPECT_EQ(bike->m_pClaimer.Get(), nullptr);
    me_->m_PedFlags.Set(42, true);
    EXPECT_TRUE(c.Match(&context_));
    EXPECT_EQ(bike->m_pClaimer.Get(), me_);
    me_->m_PedFlags.Set(42, false);

    // Claimed by someone else: refused unless taken bikes are accepted.
    CPed* other = PedAt(CVector(6, 6, 0));
    testvehicles::SetVehicleClass(*bike, 2);
    bike->m_pClaimer = other;
    me_->m_PedMemory.m_pRememberedVehicle = nullptr;
    EXPECT_FALSE(c.Match(&context_));
    EXPECT_EQ(Objective(), nullptr);

    // The combined pick falls back to a car only when no bike is found.
    ConditionTargetVehicle any;
    any.Reset();
    EXPECT_FALSE(any.Match(&context_));  // the claimed bike is found and refused
    // At 40 metres the bike is out of the default range of 2, so no bike is found and the car
    // search gets its turn. The kart is about 1.58 metres away, within that range.
    bike->SetPosition(CVector(0, 40.0f, 0));
    CVehicle* kart = Ride(CVector(0.5f, 1.5f, 0), 0, 7);
    EXPECT_TRUE(any.Match(&context_));
    EXPECT_EQ(Objective(), kart);
    kart->m_createdBy = CREATOR_SCRIPT;
    any.m_bRefuseMission = 1;
    EXPECT_FALSE(any.Match(&context_));
}

TEST_F(VehicleConditions, DismountSweepsLookToTheirOwnSide) {
    // The sweeps look in the sector where they start: the middle of one.
    const CVector at(25.0f, 25.0f, 0.0f);
    me_->SetPosition(at);
    CVehicle* bike = Ride(at, 1, 2);
    ConditionCanGetOffVehicleHere right;
    ConditionCanGetOffVehicleHereLeft left;
    EXPECT_TRUE(right.Match(&context_));  // on foot
    me_->m_pMyVehicle = bike;
    // The ped is now on the bike with nothing beside it, so both sweeps are free. The bike itself
    // does not block them.
    EXPECT_TRUE(right.Match(&context_));
    EXPECT_TRUE(left.Match(&context_));
    AddModel(kWallModel, MODELINFO_SIMPLE, BoxModel({-0.2f, -2, -1}, {0.2f, 2, 3}));
    // The wall's near face is at x = 25.8, only 0.8 metres to the right of the ped. It closes the
    // right side and leaves the left one open.
    Place<CBuilding>(kWallModel, at + CVector(1.0f, 0, 0));  // to the ped's right (+x)
    EXPECT_FALSE(right.Match(&context_));
    EXPECT_TRUE(left.Match(&context_));
    // A sweep must leave the world's ignored entity null again, also when it ends on an obstacle.
    // Otherwise later world queries would go on skipping that entity.
    EXPECT_EQ(CWorld::pIgnoreEntity, nullptr);
    // A ped standing on the left blocks that side.
    PedAt(at + CVector(-1.0f, 0, 0));
    EXPECT_FALSE(left.Match(&context_));
    EXPECT_EQ(CWorld::pIgnoreEntity, nullptr);
    me_->m_pMyVehicle = nullptr;
}

TEST_F(VehicleConditions, PedallingBoostAndDriveForceCompareWithTheirOperators) {
    CBike* bike = Bike(CVector(0, 0, 0), 2);
    ConditionTimeSincePedalling pedalling;
    pedalling.m_Value = 500;
    // Operator 5 includes the limit: 3000 - 2500 gives 500 and matches, while 2501 gives 499 and
    // does not.
    pedalling.m_Operator = 5;
    EXPECT_FALSE(pedalling.Match(&context_));  // no vehicle
    me_->m_pMyVehicle = bike;
    CTimer::m_snTimeInMilliseconds = 3000;
    bike->m_lastPedalTime = 2500;
    EXPECT_TRUE(pedalling.Match(&context_));
    bike->m_lastPedalTime = 2501;
    EXPECT_FALSE(pedalling.Match(&context_));
    ConditionBikeSprintAmount boost;
    boost.Reset();
    bike->m_sprintAmount = 0.000005f;
    boost.m_Operator = 0;
    EXPECT_TRUE(boost.Match(&context_));  // equal within the tolerance
    ConditionDriveForce force;
    force.m_Value = 1.0f;
    // The force equals the value exactly, so a false result can come only from the unknown
    // operator.
    force.m_Operator = 7;  // no such operator
    bike->m_driveAccel = 1.0f;
    EXPECT_FALSE(force.Match(&context_));
    me_->m_pMyVehicle = nullptr;
    // The clock is static and shared by the tests, so it is put back to 0.
    CTimer::m_snTimeInMilliseconds = 0;
}

}  // namespace
