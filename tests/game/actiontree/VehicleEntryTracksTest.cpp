// The vehicle entry and exit tracks: mounting a bike (and refusing a
// padlocked one or a full car), the exit contacts held while a get-off
// runs, a bike left falling or rolling on, a car left stopping dead, the
// first-person ride ending on a vehicle without its socket, readying a
// vehicle for entry, and the vehicle animation's rate by mode.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/registry/TrackRegistry.h"
#include "game/actiontree/tracks/VehicleEntryTracks.h"
#include "game/camera/CameraManager.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PlayerPed.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Bike.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/world/WorldQueryFixture.h"
#include "support/TestSupport.h"
#include "support/VehicleClasses.h"

namespace {

using query_fixture::QueryWorld;
using query_fixture::SphereModel;

constexpr int kEntryRiderModel = 2661;
constexpr int kEntryBikeModel = 2662;

// The fixture sets up one ped with its own action tree and a clock fixed at 80000 ms. The tests
// drive a track through Begin, Update and End by hand and look at the ped and the vehicle after
// each call, because part of the work is done at Begin and part at End.
class VehicleEntry : public QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        AddModel(kEntryRiderModel, MODELINFO_PED, SphereModel({0, 0, 0}, 0.4f));
        AddModel(kEntryBikeModel, MODELINFO_VEHICLE, SphereModel({0, 0, 0.5f}, 0.5f));
        ped_ = Place<CPed>(kEntryRiderModel, CVector(0, 0, 0));
        ped_->m_nPedType = PedTypeEnum::TOWNPERSON;
        ped_->m_pPedActionTree = &tree_;
        context_.m_Ped = ped_;
        savedTime_ = CTimer::m_snTimeInMilliseconds;
        // A fixed time makes expected end times exact: a wait of 500 ms has to end at 80500. The
        // old value is put back in TearDown, as the clock is static.
        CTimer::m_snTimeInMilliseconds = 80000;
    }
    void TearDown() override {
        context_.m_Ped = nullptr;
        // The ped's links are cut before the vehicles are deleted, so that it does not keep a
        // pointer to a vehicle that is gone.
        ped_->m_pMyVehicle = nullptr;
        ped_->m_PedMemory.m_pRememberedVehicle = nullptr;
        ped_->m_pPedActionTree = nullptr;
        for (CVehicle* v : rides_) {
            // The seat would take the fixture's ped with the vehicle.
            for (int seat = 0; seat < VehicleSeatList::kNumSeats; ++seat) {
                if (VehicleSeat* record = v->m_seatList.GetSeat(seat)) record->m_pOccupant = nullptr;
            }
            // One test adds its bike to the world, so each vehicle is taken out before it is
            // deleted; the world would otherwise keep a dangling entry.
            CWorld::Remove(v);
            delete v;
        }
        rides_.clear();
        CTimer::m_snTimeInMilliseconds = savedTime_;
        QueryWorld::TearDown();
    }
    CBike* Bike() {
        auto* b = new CBike(kEntryBikeModel, CREATOR_AMBIENT);
        rides_.push_back(b);
        b->SetPosition(CVector(0, 0, 0));
        b->SetHeading(0.0f);
        testvehicles::SetVehicleClass(*b, VEHCLASS_BICYCLE);
        // The seats are set up after the class is chosen. The car helper keeps the same order.
        b->m_seatList.InitSeatList(b);
        return b;
    }
    CAutomobile* Car() {
        auto* car = new CAutomobile;
        rides_.push_back(car);
        car->SetHeading(0.0f);
        testvehicles::SetVehicleClass(*car, VEHCLASS_CAR);
        car->m_seatList.InitSeatList(car);
        return car;
    }
    // The ped seated as the vehicle's driver.
    void Seat(CVehicle* vehicle) {
        // The link has two sides, the seat's occupant and the ped's vehicle, and both are set so
        // that a get-off finds a consistent state.
        vehicle->m_seatList.SetDriver(ped_);
        ped_->SetVehicle(vehicle);
    }

    CPed* ped_ = nullptr;
    CPedActionTree tree_;
    ActionContext context_;
    std::vector<CVehicle*> rides_;
    uint32_t savedTime_ = 0;
};

TEST_F(VehicleEntry, AGetOnMountsAFreeBikeAndLeavesAPadlockedOneAlone) {
    CBike* bike = Bike();
    ped_->m_PedMemory.m_pRememberedVehicle = bike;
    // The padlocked round comes first because it leaves the ped on foot. The other order would
    // start the second round with the ped already on the bike.
    for (const bool locked : {true, false}) {
        SCOPED_TRACE(locked);
        // Plain assignment also drops any flag left from the round before, so each round starts
        // with the padlock bit or with none.
        bike->m_bikeFlags = locked ? CBike::kPadlocked : 0;
        bike->SetStatus(VEHSTATUS_ABANDONED);
        bike->m_desiredSpeed = 0.2f;
        GetOnVehicleTrack on;
        on.Reset();
        on.Begin(&context_);
        // The mounting flag marks the time between Begin and End: a free bike has it now and no
        // longer has it after End. A padlocked one does not get it at all.
        EXPECT_EQ((bike->m_bikeFlags & CBike::kMounting) != 0, !locked) << "being mounted";
        on.End();
        EXPECT_EQ(bike->Rider() == GetPedAsEntity(ped_), !locked);
        EXPECT_EQ(ped_->GetMyVehicle() == bike, !locked);
        EXPECT_EQ(bike->m_bikeFlags & CBike::kMounting, 0);
        if (!locked) {
            // A completed mounting cancels the desired speed of 0.2 set above, so the bike does
            // not ride off by itself under its new rider.
            EXPECT_EQ(bike->m_desiredSpeed, 0.0f);
            EXPECT_EQ(bike->m_holdSpeed, 1.0f);
            EXPECT_TRUE(ped_->IsInVehicle());
        }
    }
}

TEST_F(VehicleEntry, AGetOnIntoAFullCarSeatsNobody) {
    CAutomobile* car = Car();
    ped_->m_PedMemory.m_pRememberedVehicle = car;
    CPed* rider = Place<CPed>(kEntryRiderModel, CVector(3, 0, 0));
    car->m_seatList.SetOccupant(1, rider);  // the one seat beside the driver is taken
    GetOnVehicleTrack on;
    on.Reset();
    // The track is asked for the very seat that is taken. It does not move the ped to the driver's
    // seat instead, although nobody was put there.
    on.m_nSeat = 1;
    on.Begin(&context_);
    on.End();
    EXPECT_EQ(ped_->GetMyVehicle(), nullptr);
    EXPECT_FALSE(car->m_seatList.IsOccupant(ped_));
}

TEST_F(VehicleEntry, ExitContactsAreHeldAtThreeWhileTheGetOffRunsAndClearedAtItsEnd) {
    CAutomobile* car = Car();
    Seat(car);
    GetOffVehicleTrack off;
    off.Reset();
    // With -2 the contact count is held by the track: Begin sets it to 3, Update lifts a lower
    // count back to 3, and End clears it to 0.
    off.m_nExitContacts = -2;
    off.m_bToGround = 0;
    off.Begin(&context_);
    EXPECT_EQ(car->m_pIgnorePed.Get(), ped_);
    EXPECT_EQ(car->m_ignorePedFrames, 3);
    car->m_ignorePedFrames = 1;
    EXPECT_TRUE(off.Update(0.02f));
    EXPECT_EQ(car->m_ignorePedFrames, 3) << "raised back";
    // A count above 3 is left as it is, so holding never shortens a longer one.
    car->m_ignorePedFrames = 7;
    off.Update(0.02f);
    EXPECT_EQ(car->m_ignorePedFrames, 7) << "only ever raised";
    off.End();
    EXPECT_EQ(car->m_ignorePedFrames, 0);
    EXPECT_EQ(ped_->GetMyVehicle(), nullptr);
    EXPECT_FALSE(ped_->m_bInVehicle);

    CAutomobile* other = Car();
    Seat(other);
    GetOffVehicleTrack counted;
    counted.Reset();
    // A positive number is used as it stands. Begin writes 5, and End does not clear it as it does
    // in the held case.
    counted.m_nExitContacts = 5;
    counted.m_bToGround = 0;
    counted.Begin(&context_);
    EXPECT_EQ(other->m_ignorePedFrames, 5);
    counted.End();
    EXPECT_EQ(other->m_ignorePedFrames, 5) << "a stored count is left to the collisions";
}

TEST_F(VehicleEntry, TheShiftCountsEveryContactWithTheExitingPedAndNoOther) {
    CBike* bike = Bike();
    CWorld::Add(bike);
    CPed* stranger = Place<CPed>(kEntryRiderModel, CVector(20, 0, 0));
    struct Case {
        const char* name;
        CPed* exiting;
        CVector pedAt;
        bool counted;
    };
    // Two things must hold for a contact to count: the ped is the one in m_pIgnorePed, and it
    // touches the bike. At the same spot the two spheres have centres 0.5 apart and radii of 0.4
    // and 0.5, so they overlap; at 10 metres they are clear.
    const Case cases[] = {
        {"the exiting ped against the bike", ped_, CVector(0, 0, 0), true},
        {"the exiting ped clear of it", ped_, CVector(10, 0, 0), false},
        {"another ped against the bike", stranger, CVector(0, 0, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ped is taken out before it moves and added again afterwards, so that the world lists
        // it where it now stands.
        CWorld::Remove(ped_);
        ped_->SetPosition(c.pedAt);
        CWorld::Add(ped_);
        bike->m_pIgnorePed = c.exiting;
        // Starting each case from zero means that a positive count can come only from this shift.
        bike->m_ignorePedFrames = 0;
        CMatrix from;
        // The starting matrix is the bike's own, so contacts are looked for where it stands and
        // depend on the ped's place alone.
        bike->GetTransform(&from);
        float dz = 0.0f;
        bike->ProcessHorizontalShift(from, 0.0f, dz, nullptr, 0, false, nullptr);
        EXPECT_EQ(bike->m_ignorePedFrames > 0, c.counted) << int(bike->m_ignorePedFrames);
    }
}

TEST_F(VehicleEntry, ABikeLeftFallsOverOrRollsOnAtHalfItsSpeed) {
    for (const int rollOn : {0, 1}) {
        SCOPED_TRACE(rollOn);
        CBike* bike = Bike();
        bike->AddRider(ped_);
        ped_->PutOnBike(bike);
        bike->m_vecMoveSpeed = CVector(0.0f, 0.3f, 0.0f);
        GetOffVehicleTrack off;
        off.Reset();
        off.m_bRollOn = rollOn;
        off.m_bToGround = 0;
        off.Begin(&context_);
        // The rider is off as soon as Begin returns. End is not needed for that, and the checks
        // after it show that the ped stays off.
        EXPECT_EQ(bike->Rider(), nullptr);
        EXPECT_EQ(ped_->GetMyVehicle(), nullptr);
        EXPECT_EQ((bike->m_bikeFlags & CBike::kParked) != 0, rollOn == 0) << "left to fall";
        // Rolling on halves the speed, 0.3 to 0.15. The falling bike keeps its 0.3 and is marked
        // parked instead.
        EXPECT_FLOAT_EQ(bike->m_vecMoveSpeed.y, rollOn == 0 ? 0.3f : 0.15f);
        off.End();
        EXPECT_EQ(bike->m_pRider.Get(), nullptr);
        EXPECT_FALSE(ped_->m_bInVehicle);
    }
}

TEST_F(VehicleEntry, ACarLeftBelowWalkingPaceStopsDead) {
    struct Case {
        float speed;
        bool stops;
    };
    // The two speeds lie on either side of the limit. At 0.03 the move and turn speeds are both
    // zeroed and the car is abandoned; at 0.05 all three stay as they were.
    for (const Case& c : {Case{0.03f, true}, Case{0.05f, false}}) {
        SCOPED_TRACE(c.speed);
        CAutomobile* car = Car();
        Seat(car);
        car->SetStatus(VEHSTATUS_PHYSICS);
        car->m_vecMoveSpeed = CVector(c.speed, 0.0f, 0.0f);
        car->m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.01f);
        GetOffVehicleTrack off;
        off.Reset();
        off.m_bToGround = 0;
        off.Begin(&context_);
        EXPECT_FALSE(car->m_seatList.IsOccupant(ped_));
        EXPECT_EQ(car->m_vecMoveSpeed.x, c.stops ? 0.0f : c.speed);
        EXPECT_EQ(car->m_vecTurnSpeed.z, c.stops ? 0.0f : 0.01f);
        EXPECT_EQ(car->GetStatus(), c.stops ? VEHSTATUS_ABANDONED : VEHSTATUS_PHYSICS);
        EXPECT_EQ(car->m_autoPilot.m_nTempAction, TEMPACT_WAIT) << "an AI driver's car waits";
        // The wait runs 500 ms from the fixture's clock, 80000 + 500. It is given in both cases,
        // whether or not the car was stopped.
        EXPECT_EQ(car->m_autoPilot.m_nTempActionEndTime, 80500u);
        off.End();
    }
}

TEST_F(VehicleEntry, TheFirstPersonRideOnAVehicleWithoutItsSocketLeavesThePlayerWhereHeIs) {
    ped_->m_nPedType = PedTypeEnum::PLAYER1;
    CAutomobile* car = Car();
    car->SetPosition(CVector(10.0f, 0.0f, 0.0f));
    ped_->m_PedMemory.m_pRememberedVehicle = car;
    // The camera manager is a global, so its wanted change and current type are saved here and put
    // back at the end of the test.
    const CameraManager::CameraDesiredChange savedChange = g_CameraManager.m_DesiredChange;
    const int savedType = g_CameraManager.m_CurrentCameraType;
    g_CameraManager.m_CurrentCameraType = CAMERA_FIRST_PERSON;

    FPPassengerGetOnTrack on;
    on.Reset();
    EXPECT_EQ(on.m_bKeepNodeAlive, 1);
    on.Begin(&context_);
    EXPECT_EQ(ped_->m_pFPPassengerVehicle.Get(), car);
    EXPECT_FALSE(ped_->GetFlag(EF_USES_COLLISION));
    EXPECT_TRUE(on.Update(0.02f)) << "riding on";
    // The ride lasts as long as the ped has a first-person vehicle. Once that is cleared, the next
    // Update reports the end.
    ped_->m_pFPPassengerVehicle = nullptr;
    EXPECT_FALSE(on.Update(0.02f)) << "the ride over";

    // This spot is well away from the car at x = 10, so a ped moved to the vehicle by End would
    // show at once.
    ped_->SetPosition(CVector(3.0f, 4.0f, 5.0f));
    // The wanted camera is emptied first, so that the follow camera seen below must have been
    // asked for by End.
    g_CameraManager.m_DesiredChange.m_Type = CAMERA_NONE;
    on.End();
    EXPECT_EQ(ped_->GetPosition().x, 3.0f);
    EXPECT_EQ(ped_->GetPosition().z, 5.0f);
    EXPECT_EQ(g_CameraManager.m_DesiredChange.m_Type, CAMERA_FOLLOW) << "the follow camera asked for";
    EXPECT_TRUE(g_CameraManager.m_bEnabled);

    g_CameraManager.m_CurrentCameraType = savedType;
    g_CameraManager.m_DesiredChange = savedChange;
    ped_->m_flags.Set(EF_USES_COLLISION, true);
}

TEST_F(VehicleEntry, FlaggingABikeForEntryStopsItAndFlaggingAnExitTakesThePedOut) {
    CBike* bike = Bike();
    bike->m_vecMoveSpeed = CVector(0.0f, 0.2f, 0.0f);
    // The bike starts out static and moving, so that the checks show entry clearing both states.
    bike->SetIsStatic(true);
    ped_->m_PedMemory.m_pRememberedVehicle = bike;
    VehicleFlagForActionTrack enter;
    enter.Reset();
    enter.m_Which = VehicleFlagForActionTrack::kObjectiveVehicle;
    enter.m_Action = VehicleFlagForActionTrack::kEnter;
    enter.Begin(&context_);
    EXPECT_EQ(bike->GetStatus(), VEHSTATUS_PICKED_UP);
    EXPECT_FALSE(bike->GetFlag(EF_STATIC));
    EXPECT_EQ(bike->m_vecMoveSpeed.Magnitude(), 0.0f);
    EXPECT_EQ(bike->m_brakePedal, 1.0f);
    EXPECT_EQ(bike->m_autoPilot.m_nMission, 11);

    ped_->m_bInVehicle = true;
    // Collision is switched off beforehand, as it would be for a ped riding, so that the exit can
    // be seen to switch it on again.
    ped_->m_flags.Set(EF_USES_COLLISION, false);
    VehicleFlagForActionTrack exit;
    exit.Reset();
    exit.m_Which = VehicleFlagForActionTrack::kObjectiveVehicle;
    exit.m_Action = VehicleFlagForActionTrack::kExit;
    exit.Begin(&context_);
    EXPECT_FALSE(ped_->m_bInVehicle);
    EXPECT_TRUE(ped_->GetFlag(EF_USES_COLLISION));
}

TEST(VehicleEntryRates, TheAnimationRateFollowsTheBikesSpeedsByMode) {
    struct Case {
        int mode;
        float rate;
    };
    // Forward 0.1, desired 0.2, top 0.4.
    for (const Case& c : {Case{0, 1.0f}, Case{1, 0.25f}, Case{2, 0.5f}, Case{3, 0.05f}, Case{9, 1.0f}}) {
        SCOPED_TRACE(c.mode);
        EXPECT_FLOAT_EQ(VehicleAnimationTrack::RateFactor(c.mode, 0.1f, 0.2f, 0.4f), c.rate);
    }
    // A top speed of zero cannot be divided by, so the factor falls back to 1.
    EXPECT_EQ(VehicleAnimationTrack::RateFactor(1, 0.1f, 0.2f, 0.0f), 1.0f) << "no top speed, no rate";
    // The registries must be filled before a track can be created by name. The object made is then
    // checked for its type before it is cast to it.
    EnsureRegistries();
    std::unique_ptr<TrackOrCondition> made(Track::m_TrackRegistry.Create(ActionTreeName("VehicleAnimation")));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsType(VehicleAnimationTrack::GetVehicleAnimationTrack()));
    EXPECT_EQ(static_cast<VehicleAnimationTrack*>(made.get())->m_bRateOnPed, 1);
}

}  // namespace
